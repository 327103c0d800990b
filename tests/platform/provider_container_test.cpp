#include "platform/provider_container.h"
#include "platform/date_window.h"
#include "tests/support/await.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <vector>

namespace quorvel {
namespace {

// One event loop turn: deferred rebuilds and auto-dispose checks run.
void nextTurn() { QCoreApplication::processEvents(); }

struct CustomError : std::runtime_error {
  CustomError() : std::runtime_error("eigen fout") {}
};

// What the holders of one test did, and the gates their builds wait on.
struct Journal {
  std::vector<QString> events;
  std::vector<SharedResult<int>> gates;
  int builds = 0;
};
Journal* journal = nullptr;

class Counter : public Notifier<int> {
public:
  int build() override {
    journal->events.push_back(QStringLiteral("build counter"));
    ref().onDispose([] { journal->events.push_back(QStringLiteral("dispose counter")); });
    return 0;
  }
  void increment() { setState(state() + 1); }
};
const NotifierProvider<Counter> counterProvider;

// Loads the value its gate gives, or fails with CustomError when asked to.
class GatedLoader : public AsyncNotifier<int> {
public:
  QCoro::Task<int> build() override {
    ++journal->builds;
    ref().onDispose([] { journal->events.push_back(QStringLiteral("dispose loader")); });
    journal->gates.emplace_back();
    const SharedResult<int> gate = journal->gates.back();
    const int value = co_await gate;
    if (value < 0) throw CustomError();
    journal->events.push_back(QStringLiteral("loaded %1").arg(value));
    co_return value;
  }
};
const NotifierProvider<GatedLoader> loaderProvider;

const FutureProviderFamily<QString, QString> echoFamily(
    [](Ref&, const QString& key) -> QCoro::Task<QString> {
      ++journal->builds;
      co_return key.toUpper();
    },
    Lifetime::autoDispose);

const ProviderFamily<int, QString> lengthFamily([](Ref&, const QString& key) {
  ++journal->builds;
  return static_cast<int>(key.size());
});
const ProviderFamily<qint64, QDateTime> dayFamily([](Ref&, const QDateTime& key) { return key.toMSecsSinceEpoch(); });
const ProviderFamily<int, int> doubleFamily([](Ref&, const int& key) { return key * 2; });
const ProviderFamily<QString, DateWindow> windowFamily([](Ref&, const DateWindow& key) {
  return key.from.toString(Qt::ISODate);
});

struct Pair {
  int a = 0;
  int b = 0;
  bool operator==(const Pair&) const = default;
};
const StateProvider<Pair> pairProvider([](Ref&) { return Pair{}; });

// A holder whose load ends within its own build.
class EagerLoader : public Notifier<QString> {
public:
  QString build() override {
    detach(load());
    return QStringLiteral("standaard");
  }
  QCoro::Task<void> load() {
    setState(QStringLiteral("geladen"));
    co_return;
  }
};
const NotifierProvider<EagerLoader> eagerProvider;

const Provider<QString> greetingProvider([](Ref& ref) {
  return QStringLiteral("hallo %1").arg(ref.read(counterProvider));
});

// Listens to the counter for as long as it lives.
const Provider<int> echoListenerProvider([](Ref& ref) {
  ref.listen(counterProvider, [](int next) { journal->events.push_back(QStringLiteral("heard %1").arg(next)); });
  return 0;
});

bool failBuilds = false;
const Provider<int> fragileProvider([](Ref&) {
  if (failBuilds) throw CustomError();
  return 1;
});

class ProviderContainerTest : public ::testing::Test {
protected:
  void SetUp() override { journal = &_journal; }
  void TearDown() override {
    container.reset();
    // Builds that still wait end now, so no coroutine outlives the test.
    for (auto& gate : _journal.gates) gate.setValue(0);
    journal = nullptr;
  }
  Journal& log() { return _journal; }

  std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();

private:
  Journal _journal;
};

// A build that is suspended when its holder is discarded neither crashes nor writes into the holder
// that replaced it; the dispose hook of the old build has run.
TEST_F(ProviderContainerTest, DiscardDuringASuspendedBuildDropsItsResult) {
  EXPECT_TRUE(container->read(loaderProvider).isLoading());
  container->invalidate(loaderProvider);
  EXPECT_FALSE(container->contains(loaderProvider));
  EXPECT_EQ(log().events, std::vector<QString>{QStringLiteral("dispose loader")});

  EXPECT_TRUE(container->read(loaderProvider).isLoading());
  ASSERT_EQ(log().gates.size(), 2u);
  log().gates[0].setValue(1);  // the stale build ends
  EXPECT_TRUE(container->read(loaderProvider).isLoading());
  log().gates[1].setValue(2);
  EXPECT_EQ(container->read(loaderProvider).currentValue(), 2);
}

TEST_F(ProviderContainerTest, AContainerEndingDuringASuspendedBuildIsSafe) {
  const auto notifier = container->notifier(loaderProvider);
  container.reset();
  EXPECT_FALSE(notifier->mounted());
  log().gates[0].setValue(5);
  EXPECT_EQ(log().events, (std::vector<QString>{QStringLiteral("dispose loader"), QStringLiteral("loaded 5")}));
  EXPECT_THROW(notifier->ref().container(), ScopeEndedError);
}

// An auto-dispose holder goes at the event loop turn after its last subscription ended, not
// before, and not when a new subscription came in time.
TEST_F(ProviderContainerTest, AutoDisposeWaitsForTheNextTurn) {
  const auto handle = echoFamily(QStringLiteral("a"));
  {
    Subscription subscription = container->listen(handle, [](const AsyncValue<QString>&) {});
    EXPECT_EQ(container->read(handle).currentValue(), QStringLiteral("A"));
  }
  EXPECT_TRUE(container->contains(handle));
  Subscription again = container->listen(handle, [](const AsyncValue<QString>&) {});
  nextTurn();
  EXPECT_TRUE(container->contains(handle));
  again.close();
  nextTurn();
  EXPECT_FALSE(container->contains(handle));
  EXPECT_EQ(log().builds, 1);

  // A read that nobody follows up lasts one turn too.
  EXPECT_EQ(test::await(container->future(echoFamily(QStringLiteral("b")))), QStringLiteral("B"));
  nextTurn();
  EXPECT_FALSE(container->contains(echoFamily(QStringLiteral("b"))));
}

// A controller made while observed stops its timer at the turn after its last observer left.
TEST_F(ProviderContainerTest, AnUnobservedControllerStopsItsTimer) {
  const Provider<std::shared_ptr<QTimer>> controllerProvider(
      [](Ref& ref) {
        auto timer = std::make_shared<QTimer>();
        timer->start(60'000);
        ref.onDispose([timer] { timer->stop(); });
        return timer;
      },
      Lifetime::autoDispose);
  auto observer = std::make_unique<Subscription>(container->listen(controllerProvider, [](const auto&) {}));
  const auto timer = container->read(controllerProvider);
  nextTurn();
  EXPECT_TRUE(timer->isActive());
  observer.reset();
  EXPECT_TRUE(timer->isActive());
  nextTurn();
  EXPECT_FALSE(timer->isActive());
  EXPECT_FALSE(container->contains(controllerProvider));
}

// An observed holder keeps its listeners over an invalidation: the old build ends at once, the
// new one starts at the next turn, loading with the earlier data, then delivers its own.
TEST_F(ProviderContainerTest, InvalidatingAWatchedHolderRebuildsAtTheNextTurn) {
  std::vector<QString> seen;
  Subscription subscription = container->listen(
      loaderProvider,
      [&](const AsyncValue<int>& next) {
        const auto value = next.currentValueOrNone();
        seen.push_back(QStringLiteral("%1 %2")
                           .arg(next.isLoading() ? QStringLiteral("loading") : QStringLiteral("data"))
                           .arg(value ? *value : -1));
      },
      Fire::immediately);
  log().gates[0].setValue(1);
  container->invalidate(loaderProvider);
  EXPECT_EQ(log().events.back(), QStringLiteral("dispose loader"));
  EXPECT_EQ(log().builds, 1);
  nextTurn();
  EXPECT_EQ(log().builds, 2);
  log().gates[1].setValue(2);
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("loading -1"), QStringLiteral("data 1"),
                                        QStringLiteral("loading 1"), QStringLiteral("data 2")}));
}

TEST_F(ProviderContainerTest, InvalidatedHoldersRebuildInTheCallersOrderOrAtARead) {
  Subscription counter = container->listen(counterProvider, [](int) {});
  Subscription loader = container->listen(loaderProvider, [](const AsyncValue<int>&) {});
  log().events.clear();
  container->invalidate(loaderProvider);
  container->invalidate(counterProvider);
  nextTurn();
  EXPECT_EQ(log().events, (std::vector<QString>{QStringLiteral("dispose loader"), QStringLiteral("dispose counter"),
                                                QStringLiteral("build counter")}));
  EXPECT_EQ(log().builds, 2);

  container->invalidate(counterProvider);
  EXPECT_EQ(container->read(counterProvider), 0);  // rebuilt by the read, not later again
  nextTurn();
  EXPECT_EQ(std::count(log().events.begin(), log().events.end(), QStringLiteral("build counter")), 2);
}

// Only a selector compares; a plain listener hears every replacement, also of an equal value.
TEST_F(ProviderContainerTest, SelectorsCompareAndPlainListenersHearEveryReplacement) {
  std::vector<int> selected;
  std::vector<int> whole;
  Subscription a = container->listen(pairProvider, &Pair::a, [&](const int* previous, const int& next) {
    selected.push_back(previous ? *previous * 100 + next : next);
  });
  Subscription all = container->listen(pairProvider, [&](const Pair& next) { whole.push_back(next.b); });
  const auto state = container->notifier(pairProvider);
  state->set({0, 1});
  state->set({0, 1});
  state->set({2, 1});
  EXPECT_EQ(selected, std::vector<int>{2});
  EXPECT_EQ(whole, (std::vector<int>{1, 1, 1}));
}

TEST_F(ProviderContainerTest, TheImmediateFirstCallHasNoPreviousValue) {
  container->notifier(pairProvider)->set({7, 8});
  std::vector<QString> calls;
  Subscription a = container->listen(
      pairProvider, [](const Pair& pair) { return pair.b; },
      [&](const int* previous, const int& next) {
        calls.push_back(
            QStringLiteral("%1>%2").arg(previous ? QString::number(*previous) : QStringLiteral("-")).arg(next));
      },
      Fire::immediately);
  container->notifier(pairProvider)->set({7, 9});
  EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("->8"), QStringLiteral("8>9")}));
}

// A stored failure is raised as the very exception the build threw; after earlier data, the
// current value is that data.
TEST_F(ProviderContainerTest, AStoredFailureIsRethrownAsItself) {
  const auto loading = container->read(loaderProvider);
  EXPECT_EQ(loading.currentValue(), std::nullopt);
  log().gates[0].setValue(-1);
  const auto failed = container->read(loaderProvider);
  EXPECT_TRUE(failed.isError());
  EXPECT_THROW(failed.currentValue(), CustomError);
  EXPECT_EQ(failed.currentValueOrNone(), std::nullopt);
  EXPECT_THROW(container->notifier(loaderProvider)->currentValue(), CustomError);
  EXPECT_THROW(test::await(container->future(loaderProvider)), CustomError);

  container->notifier(loaderProvider)->setData(4);
  Subscription keep = container->listen(loaderProvider, [](const AsyncValue<int>&) {});
  container->invalidate(loaderProvider);
  nextTurn();
  EXPECT_EQ(container->read(loaderProvider).currentValue(), 4);  // reloading
  log().gates[1].setValue(-1);
  const auto later = container->read(loaderProvider);
  EXPECT_TRUE(later.isError());
  EXPECT_EQ(later.currentValue(), 4);
}

TEST_F(ProviderContainerTest, FutureWaitsForTheNextSettledValue) {
  auto pending = container->future(loaderProvider);
  log().gates[0].setValue(3);
  EXPECT_EQ(test::await(std::move(pending)), 3);
  EXPECT_EQ(test::await(container->future(loaderProvider)), 3);
}

// Discarding a family drops its unobserved members and rebuilds the observed ones; other holders
// stay.
TEST_F(ProviderContainerTest, AFamilyIsDiscardedWhole) {
  EXPECT_EQ(container->read(lengthFamily(QStringLiteral("ab"))), 2);
  EXPECT_EQ(container->read(lengthFamily(QStringLiteral("abc"))), 3);
  std::vector<int> seen;
  Subscription watched =
      container->listen(lengthFamily(QStringLiteral("abcd")), [&](int next) { seen.push_back(next); });
  container->read(counterProvider);
  EXPECT_EQ(log().builds, 3);

  container->invalidate(lengthFamily);
  EXPECT_FALSE(container->contains(lengthFamily(QStringLiteral("ab"))));
  EXPECT_FALSE(container->contains(lengthFamily(QStringLiteral("abc"))));
  EXPECT_TRUE(container->contains(lengthFamily(QStringLiteral("abcd"))));
  EXPECT_TRUE(container->contains(counterProvider));
  nextTurn();
  EXPECT_EQ(log().builds, 4);
  EXPECT_EQ(seen, std::vector<int>{4});
}

TEST_F(ProviderContainerTest, KeysCompareByValue) {
  const QDateTime local(QDate(2025, 3, 7), QTime(14, 0));
  const QDateTime utc = local.toUTC();
  const auto prefs = container->notifier(dayFamily(local));
  EXPECT_EQ(container->notifier(dayFamily(QDateTime(QDate(2025, 3, 7), QTime(14, 0)))), prefs);
  EXPECT_NE(container->notifier(dayFamily(utc)), prefs);  // same instant, other time spec
  EXPECT_EQ(container->notifier(dayFamily(QDateTime::fromMSecsSinceEpoch(utc.toMSecsSinceEpoch(), Qt::LocalTime))),
            prefs);  // the same local time made from its instant
  EXPECT_NE(container->notifier(dayFamily(local.addSecs(1))), prefs);

  EXPECT_EQ(container->read(doubleFamily(21)), 42);
  EXPECT_EQ(container->notifier(doubleFamily(21)), container->notifier(doubleFamily(21)));

  const DateWindow window{local, local.addDays(1)};
  const auto events = container->notifier(windowFamily(window));
  EXPECT_EQ(container->notifier(windowFamily(DateWindow{local, local.addDays(1)})), events);
  EXPECT_NE(container->notifier(windowFamily(DateWindow{local, local.addDays(2)})), events);
}

TEST_F(ProviderContainerTest, ListenerFailuresStayInsideTheContainer) {
  int later = 0;
  Subscription failing = container->listen(counterProvider, [](int) { throw CustomError(); });
  Subscription counting = container->listen(counterProvider, [&](int) { ++later; });
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(container->notifier(counterProvider)->increment());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("eigen fout"), std::string::npos);
  EXPECT_EQ(later, 1);
}

TEST_F(ProviderContainerTest, FactoriesAreReplacedBeforeFirstUseOnly) {
  container->overrideWith(greetingProvider, [](Ref&) { return QStringLiteral("anders"); });
  container->overrideWith(lengthFamily, [](Ref&, const QString&) { return 99; });
  EXPECT_EQ(container->read(greetingProvider), QStringLiteral("anders"));
  EXPECT_EQ(container->read(lengthFamily(QStringLiteral("x"))), 99);
  EXPECT_THROW(container->overrideWith(greetingProvider, [](Ref&) { return QString(); }), std::logic_error);

  ProviderContainer other;  // each scope has its own holders
  EXPECT_EQ(other.read(greetingProvider), QStringLiteral("hallo 0"));
}

// A subscription kept in a child object would end after the owner's own members, so a change
// during the owner's teardown would reach a half-destroyed owner; the container offers no such
// helper, and a member subscription ends before the children go.
template <typename C>
constexpr bool offersOwnedWatch = requires(C& c, QObject* owner, void (*onChange)(int)) {
  c.watch(counterProvider, owner, onChange);
};
static_assert(!offersOwnedWatch<ProviderContainer>);

// Increments the counter when it is destroyed.
class Bumper : public QObject {
public:
  Bumper(QObject* parent, ProviderContainer& container) : QObject(parent), _container(container) {}
  ~Bumper() override { _container.notifier(counterProvider)->increment(); }

private:
  ProviderContainer& _container;
};

class Screen : public QObject {
public:
  explicit Screen(ProviderContainer& container)
      : _seen(std::make_unique<std::vector<int>>()),
        _counter(container.listen(counterProvider, [this](int next) { _seen->push_back(next); })) {
    new Bumper(this, container);
  }
  const std::vector<int>& seen() const { return *_seen; }

private:
  std::unique_ptr<std::vector<int>> _seen;
  Subscription _counter;  // after what it touches, so it ends first
};

TEST_F(ProviderContainerTest, AMemberSubscriptionEndsBeforeItsOwnersChildren) {
  auto screen = std::make_unique<Screen>(*container);
  container->notifier(counterProvider)->increment();
  EXPECT_EQ(screen->seen(), std::vector<int>{1});
  screen.reset();  // its child changes the counter while the screen is torn down
  EXPECT_EQ(container->read(counterProvider), 2);
}

// Awaits the loader's next value, then discards it, all inside the notification of that value.
QCoro::Task<void> awaitThenDiscard(ProviderContainer* container, std::vector<QString>* seen) {
  const int value = co_await container->future(loaderProvider);
  container->invalidate(loaderProvider);
  seen->push_back(QStringLiteral("%1 %2").arg(value).arg(container->contains(loaderProvider)));
}

// A discard that comes while the holder tells its listeners waits for the end of that round, so
// the holder is not freed under its own notification.
TEST_F(ProviderContainerTest, ADiscardDuringANotificationTakesEffectAfterIt) {
  std::vector<QString> seen;
  auto waiting = awaitThenDiscard(container.get(), &seen);
  log().gates[0].setValue(7);
  EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("7 1")});
  EXPECT_FALSE(container->contains(loaderProvider));
  EXPECT_EQ(log().events.back(), QStringLiteral("dispose loader"));
  test::await(std::move(waiting));

  // A one-shot listener that ends itself and discards its holder.
  Subscription once;
  once = container->listen(counterProvider, [&](int next) {
    once.close();
    container->invalidate(counterProvider);
    seen.push_back(QStringLiteral("%1 %2").arg(next).arg(container->contains(counterProvider)));
  });
  container->notifier(counterProvider)->increment();
  EXPECT_EQ(seen.back(), QStringLiteral("1 1"));
  EXPECT_FALSE(container->contains(counterProvider));
  EXPECT_EQ(log().events.back(), QStringLiteral("dispose counter"));
  EXPECT_EQ(container->read(counterProvider), 0);
}

// A listener that sets the holder again delays that change until everyone heard the first, so a
// later listener's selector sees 10 to 30 and then nothing more.
TEST_F(ProviderContainerTest, EveryListenerHearsEveryChangeInOrder) {
  const auto state = container->notifier(pairProvider);
  state->set({10, 0});
  std::vector<QString> first;
  std::vector<QString> whole;
  std::vector<QString> leads;
  auto text = [](const Pair* p) { return p ? QStringLiteral("%1/%2").arg(p->a).arg(p->b) : QStringLiteral("-"); };
  Subscription marking = container->listen(pairProvider, [&](const Pair* previous, const Pair& next) {
    first.push_back(text(previous) + ">" + text(&next));
    if (next.b == 0) state->set({next.a, 1});
  });
  Subscription all = container->listen(pairProvider, [&](const Pair* previous, const Pair& next) {
    whole.push_back(text(previous) + ">" + text(&next));
  });
  Subscription lead = container->listen(pairProvider, &Pair::a, [&](const int* previous, const int& next) {
    leads.push_back(QStringLiteral("%1>%2").arg(previous ? *previous : -1).arg(next));
  });
  state->set({30, 0});
  const std::vector<QString> changes{QStringLiteral("10/0>30/0"), QStringLiteral("30/0>30/1")};
  EXPECT_EQ(first, changes);
  EXPECT_EQ(whole, changes);
  EXPECT_EQ(leads, std::vector<QString>{QStringLiteral("10>30")});
  EXPECT_EQ(container->read(pairProvider), (Pair{30, 1}));
}

TEST_F(ProviderContainerTest, AValueSetDuringTheBuildFollowsTheFirstValue) {
  std::vector<QString> seen;
  Subscription subscription = container->listen(
      eagerProvider, [&](const QString& next) { seen.push_back(next); }, Fire::immediately);
  EXPECT_EQ(container->read(eagerProvider), QStringLiteral("geladen"));
  EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("geladen")});
}

// A holder's listeners on others end with its build; a discarded holder's writes are ignored.
TEST_F(ProviderContainerTest, ABuildsListenersEndWithIt) {
  container->read(echoListenerProvider);
  container->notifier(counterProvider)->increment();
  container->invalidate(echoListenerProvider);
  container->notifier(counterProvider)->increment();
  EXPECT_EQ(log().events.back(), QStringLiteral("heard 1"));

  const auto stale = container->notifier(counterProvider);
  container->invalidate(counterProvider);
  stale->increment();
  EXPECT_EQ(container->read(counterProvider), 0);
  EXPECT_EQ(stale->state(), 2);
}

// A synchronous build that raises leaves no holder behind, also when it rebuilds an observed one.
TEST_F(ProviderContainerTest, ARaisingBuildIsTriedAgainAtTheNextRead) {
  failBuilds = true;
  EXPECT_THROW(container->read(fragileProvider), CustomError);
  EXPECT_FALSE(container->contains(fragileProvider));
  failBuilds = false;
  Subscription subscription = container->listen(fragileProvider, [](int) {});
  failBuilds = true;
  container->invalidate(fragileProvider);
  testing::internal::CaptureStderr();
  nextTurn();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("eigen fout"), std::string::npos);
  EXPECT_THROW(container->notifier(fragileProvider), CustomError);
  failBuilds = false;
  EXPECT_EQ(container->read(fragileProvider), 1);
}

TEST(SharedResult, ManyAwaitersShareOneOutcome) {
  SharedResult<int> result;
  auto first = result.task();
  auto second = result.task();
  result.setValue(5);
  result.setValue(6);
  EXPECT_EQ(test::await(std::move(first)), 5);
  EXPECT_EQ(test::await(std::move(second)), 5);

  SharedResult<> failed = SharedResult<>::of([]() -> QCoro::Task<void> {
    throw CustomError();
    co_return;
  }());
  EXPECT_THROW(test::await(failed.task()), CustomError);
  EXPECT_THROW(test::await(failed.task()), CustomError);  // remembered
}

TEST(Detach, WritesAFailureToStandardError) {
  testing::internal::CaptureStderr();
  detach(
      []() -> QCoro::Task<int> {
        throw CustomError();
        co_return 1;
      }(),
      "een taak");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("een taak failed: eigen fout"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
