/*
 * Tests what RootRules does for the whole program when the session, the undo history or the update
 * check changes. The fixture puts a scripted session in the container, a frame with one page on
 * the screen, the root shortcuts on the page area, and the rules over all of it. A test changes a
 * provider or presses a key, lets the event loop run, and reads the outcome from the frame's
 * routes and messages, the history and the server's request count. The container is the shared
 * state through which everything meets. What the rules read when they start, such as the product
 * version and the scripted answers, has to be set before open().
 */
#include "app/root/root_rules.h"
#include "app/auth/auth_notifier.h"
#include "app/auth/auth_providers.h"
#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/root/app_actions.h"
#include "app/root/root_frame.h"
#include "app/state/agenda_provider.h"
#include "app/state/availability_provider.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/boards_notifier.h"
#include "app/state/calendar_cards_provider.h"
#include "app/state/calendars_provider.h"
#include "app/state/checklist_notifier.h"
#include "app/state/feed_url_provider.h"
#include "app/state/focus_session_provider.h"
#include "app/state/in_app_reminders_provider.h"
#include "app/state/inbox_provider.h"
#include "app/state/templates_provider.h"
#include "app/state/theme_mode_provider.h"
#include "app/state/undo_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/state/update_providers.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen_context.h"
#include "tests/support/test_server.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorvel {
namespace {

using test::ScriptedReply;
using test::TestServer;

// The session as the test sets it.
class ScriptedAuth final : public AuthNotifier {
public:
  // Starts from a default state; a test moves on from there with to().
  AuthState build() override { return {}; }
  // Replaces the whole state, with fields other than the status at their defaults, so listeners
  // see a change of status without any sign-in running.
  void to(AuthStatus status) { setState({.status = status}); }
};

// A holder that counts its living builds, as the reminder and digest controllers would run timers.
struct Alive {
  // Goes up with each build and never down, so it tells a fresh build from one that was kept.
  int builds = 0;
  // Goes down again when a build is disposed.
  int living = 0;
};
// Global because the provider's factory below captures nothing. The fixture's constructor resets
// it, so counts do not leak from one test to the next.
Alive g_alive;
class CountedController final : public Notifier<int> {
public:
  int build() override {
    ++g_alive.builds;
    ++g_alive.living;
    // Called when the container drops this build; without it a stopped controller could not be
    // told from a running one.
    ref().onDispose([] { --g_alive.living; });
    return 0;
  }
};
// With autoDispose the build lasts as long as someone listens, so the living count follows the
// subscription that RootRules holds.
const NotifierProvider<CountedController> countedControllerProvider(
    [] { return std::make_shared<CountedController>(); }, Lifetime::autoDispose);

class RootRulesTest : public ::testing::Test {
protected:
  RootRulesTest() {
    motion::setDurationScale(0);
    // A route no test scripted gets an immediate 404, so the many providers watched here end in an
    // error and not in a wait.
    server.setFallback([](const test::RecordedRequest&) { return ScriptedReply::json(404, R"({"error":"x"})"); });
    container.overrideWith(authProvider, [] { return std::make_shared<ScriptedAuth>(); });
    // The base URL is asked for through a function when the client needs it, and the last callback
    // answers false without sending anything.
    container.overrideWith(apiClientProvider, [this](Ref&) {
      return std::make_shared<ApiClient>([this] { return server.baseUrl(); }, [] { return std::optional<QString>(); },
                                         []() -> QCoro::Task<bool> { co_return false; });
    });
    container.overrideWith(preferenceStoreProvider, [this](Ref&) -> std::shared_ptr<PreferenceStore> { return prefs; });
    // No version information: the update check sends nothing unless a test asks for it.
    container.overrideWith(appVersionInfoProvider, [this](Ref&) { return parseProductVersion(productVersion); });
    container.overrideWith(updateServerUrlProvider, [this](Ref&) { return server.baseUrl(); });
    g_alive = {};
    // Stand-ins for the search page and quick add, so the keys' rules show alone.
    openers.search = [](ScreenContext& context) {
      if (!test::hasKey(&context.navigator, QStringLiteral("search-screen"))) {
        detach(context.navigator.pushPage(test::namedPage(QStringLiteral("search-screen"))));
      }
    };
    // Counts calls and finishes at once, so no dialog covers the page and takes the next key.
    openers.quickAdd = [this](ScreenContext&) -> QCoro::Task<void> {
      ++quickAdds;
      co_return;
    };
  }
  // The rules go first because they listen to the container and act on the frame; then the frame,
  // and last the deletes still queued, all while the container is alive.
  ~RootRulesTest() override {
    rules.reset();
    frame.reset();
    test::flushDeletes();
  }

  void open(RootRules::UpdateCheck updateCheck = RootRules::UpdateCheck::atOnce) {
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(640, 480);
    auto* first = new QWidget;
    first->setObjectName(QStringLiteral("first-page"));
    detach(frame->navigator().pushPage(first));
    context.emplace(test::screenContext(container, *frame, theme, timers, lifecycle, pickers));
    // A pointer to the fixture's member, set before the bindings are made from this context.
    context->screenOpeners = &openers;
    // Owned by the page area, so it disappears with the frame.
    new GlobalShortcuts(&frame->pageArea(), rootShortcutBindings(*context), false);
    rules = std::make_unique<RootRules>(
        container,
        [](ProviderContainer& state) {
          // The function the rules call to start the controllers. The subscriptions it returns are
          // what keeps them alive; once the rules let go of the vector, the autoDispose holder is
          // dropped.
          std::vector<Subscription> keep;
          keep.push_back(state.listen(countedControllerProvider, [](int) {}));
          return keep;
        },
        updateCheck);
    test::showActive(frame.get());
  }
  // Sets the status and runs the event loop once, so that work the rules have put off is done when
  // it returns.
  void to(AuthStatus status) {
    // The static cast holds because the constructor's override makes a ScriptedAuth for this
    // provider.
    std::static_pointer_cast<ScriptedAuth>(container.notifier(authProvider))->to(status);
    QCoreApplication::processEvents();
  }
  std::shared_ptr<UndoNotifier> undo() { return container.notifier(undoProvider); }
  // An undo entry whose action notes its label in `undone`. With `fails` it throws after that, so
  // a failed attempt is listed too; the exception reaches whoever awaits the action.
  UndoEntry entry(const QString& label, bool announce, bool fails = false) {
    return UndoEntry(
        label,
        [this, label, fails]() -> QCoro::Task<void> {
          undone << label;
          if (fails) throw std::runtime_error("mislukt");
          co_return;
        },
        announce);
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sent to the top route, as if the focus were there, so the key reaches the root shortcuts
    // from inside the page area.
    QTest::keyClick(frame->navigator().top(), key, modifiers);
    QCoreApplication::processEvents();
  }
  void character(char c) {
    QTest::keyClick(frame->navigator().top(), c);
    QCoreApplication::processEvents();
  }
  MessageBar& messages() { return frame->messages(); }

  // Members are destroyed from the bottom up, so the rules, the context and the frame would go
  // before the container and the server they use.
  TestServer server;
  std::shared_ptr<MemoryPreferenceStore> prefs = std::make_shared<MemoryPreferenceStore>();
  // Has no build number after a plus sign, so there is nothing to compare and no update check is
  // sent. Update tests set 1.0.0+1 before open(), since the override reads the value when the
  // provider is built.
  QString productVersion = QStringLiteral("1.0.0");
  ProviderContainer container;
  test::ManualTimers timers;
  ThemeManager theme;
  AppLifecycle lifecycle;
  Pickers pickers;
  ScreenOpeners openers;
  std::unique_ptr<RootFrame> frame;
  // Optional because it can be made only once open() has a frame. It stays a member, as the
  // openers and the shortcuts work with it after open() has returned.
  std::optional<ScreenContext> context;
  std::unique_ptr<RootRules> rules;
  QStringList undone;
  int quickAdds = 0;
};

TEST_F(RootRulesTest, EveryChangeOfTheStatusDropsTheUsersDataInOrder) {
  const QDateTime day(QDate(2026, 3, 2), QTime(0, 0));
  QStringList rebuilt;
  std::vector<Subscription> watching;
  // Listens to a provider and notes its name the first time it reports after a clear, so `rebuilt`
  // ends up as the order in which the holders were dropped.
  auto watch = [&](const auto& handle, const char* name) {
    watching.push_back(container.listen(handle, [&rebuilt, name](const auto& value) {
      // A rebuilt asynchronous holder starts loading; a late answer of an earlier load is no discard.
      if constexpr (requires { value.isLoading(); }) {
        // Holders without isLoading() skip this test at compile time and have any report counted.
        if (!value.isLoading()) return;
      }
      // A holder may report more than once in a round; later reports must not disturb the order.
      if (!rebuilt.contains(QLatin1String(name))) rebuilt << QLatin1String(name);
    }));
  };
  watch(boardsProvider, "boards");
  watch(inboxProvider, "inbox");
  watch(boardWorkspaceProvider(QStringLiteral("b1")), "workspace");
  watch(checklistItemsProvider(QStringLiteral("c1")), "checklist");
  watch(upcomingCardsProvider, "upcoming");
  watch(calendarCardsProvider, "calendar cards");
  watch(agendaProvider(day), "agenda");
  watch(availabilityProvider, "availability");
  watch(calendarsProvider, "calendars");
  watch(feedUrlProvider, "feed");
  watch(templatesProvider, "templates");
  watch(inAppRemindersProvider, "in-app reminders");
  watch(undoProvider, "undo");
  // This one and the focus session are watched but missing from `order`: a change of status must
  // leave them alone, and a rebuild would make the lists differ.
  watch(themeModeProvider, "theme mode");
  watch(focusSessionProvider, "focus session");
  open();
  const QStringList order = {
      QStringLiteral("boards"),    QStringLiteral("inbox"),        QStringLiteral("workspace"),
      QStringLiteral("checklist"), QStringLiteral("upcoming"),     QStringLiteral("calendar cards"),
      QStringLiteral("agenda"),    QStringLiteral("availability"), QStringLiteral("calendars"),
      QStringLiteral("feed"),      QStringLiteral("templates"),    QStringLiteral("in-app reminders"),
      QStringLiteral("undo")};

  // Signed in, out and in again: the data is dropped on the way in as well as on the way out.
  for (AuthStatus next : {AuthStatus::signedIn, AuthStatus::signedOut, AuthStatus::signedIn}) {
    SCOPED_TRACE(toString(next).toStdString());
    // Gives the history something to lose. The push reports a change of its own, which is why the
    // list is cleared only after the event loop has run.
    undo()->push(entry(QStringLiteral("Kaart verplaatst"), false));
    QCoreApplication::processEvents();
    rebuilt.clear();
    to(next);
    QCoreApplication::processEvents();
    // Compares the sequence and not just the set, so dropping the holders in another order fails.
    EXPECT_EQ(rebuilt, order);
    EXPECT_TRUE(container.read(undoProvider).isEmpty());
  }
  // The same status again is no change.
  rebuilt.clear();
  to(AuthStatus::signedIn);
  EXPECT_TRUE(rebuilt.isEmpty());
}

TEST_F(RootRulesTest, SigningOutFromThreePagesDeepReturnsToTheFirstPage) {
  open();
  to(AuthStatus::signedIn);
  // Three pages on top of the first make four routes.
  for (int i = 0; i < 3; ++i) detach(frame->navigator().pushPage(new QWidget));
  ASSERT_EQ(frame->navigator().routes().size(), 4);
  to(AuthStatus::signedOut);
  // The pages that were taken off are deleted later; this lets that happen before the remaining
  // route is checked.
  test::flushDeletes();
  ASSERT_EQ(frame->navigator().routes().size(), 1);
  EXPECT_TRUE(test::hasKey(frame->navigator().top(), QStringLiteral("first-page")));
}

TEST_F(RootRulesTest, TheControllersLiveExactlyWhileSignedIn) {
  open();
  // Before any sign-in the rules have not started the controllers, although the rules themselves
  // exist.
  EXPECT_EQ(g_alive.living, 0);
  to(AuthStatus::signedIn);
  EXPECT_EQ(g_alive.living, 1);
  to(AuthStatus::signedOut);
  test::flushDeletes();
  EXPECT_EQ(g_alive.living, 0);
  to(AuthStatus::signedIn);
  EXPECT_EQ(g_alive.living, 1);
  // Two sign-ins, two builds: the second session gets a new controller and not the state of the
  // first.
  EXPECT_EQ(g_alive.builds, 2);
  // Destroying the rules while signed in must let go of the controllers too.
  rules.reset();
  test::flushDeletes();
  EXPECT_EQ(g_alive.living, 0);
}

TEST_F(RootRulesTest, AnnouncesEachNewAnnouncedEntryOnce) {
  open();
  to(AuthStatus::signedIn);
  // One change to the history and the message it must lead to. The steps share one history and run
  // in this order, so a later step builds on what earlier ones left.
  struct Step {
    const char* name;
    std::function<void()> change;
    QString shown;  // "" = no message
  };
  const Step steps[] = {
      {"growth without announce", [&] { undo()->push(entry(QStringLiteral("Stil"), false)); }, QString()},
      {"growth with announce", [&] { undo()->push(entry(QStringLiteral("Kaart gearchiveerd"), true)); },
       QStringLiteral("Kaart gearchiveerd")},
      {"a second one replaces the first", [&] { undo()->push(entry(QStringLiteral("Lijst verwijderd"), true)); },
       QStringLiteral("Lijst verwijderd")},
      {"shrink by an undo", [&] { detach(undo()->undoLast()); }, QString()},
      {"equal length in a full history",
       [&] {
         // Fills the history to its limit. The next push then drops the oldest entry and the
         // length stays the same, so a rule that looked only for growth would miss the
         // announcement.
         for (int i = 0; i < UndoNotifier::maxEntries; ++i) undo()->push(entry(QString::number(i), false));
         // Inside a lambda an assertion leaves just the lambda; the step's own checks still run.
         ASSERT_EQ(container.read(undoProvider).size(), UndoNotifier::maxEntries);
         messages().clearMessages();
         undo()->push(entry(QStringLiteral("Vol en toch gemeld"), true));
       },
       QStringLiteral("Vol en toch gemeld")},
      {"a full history without announce", [&] { undo()->push(entry(QStringLiteral("Vol en stil"), false)); },
       QString()},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Any text found afterwards comes from this step.
    messages().clearMessages();
    step.change();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages().currentText(), step.shown);
    // Nothing may be left in the queue, where it would appear later as an outdated message.
    EXPECT_EQ(messages().waitingCount(), 0);
  }
  // The shrinking step undid the newest entry at that point, and nothing else was undone by
  // announcing.
  EXPECT_EQ(undone, QStringList{QStringLiteral("Lijst verwijderd")});
}

TEST_F(RootRulesTest, TheAnnouncementsActionUndoesItsOwnEntryOnly) {
  open();
  to(AuthStatus::signedIn);
  // A silent entry below the announced one, to show that the message's button leaves it alone.
  undo()->push(entry(QStringLiteral("Eerste"), false));
  undo()->push(entry(QStringLiteral("Gemeld"), true));
  QTest::mouseClick(test::byKey<QAbstractButton>(frame.get(), QStringLiteral("message-action")), Qt::LeftButton);
  test::waitUntil([&] { return undone.size() == 1; });
  EXPECT_EQ(undone, QStringList{QStringLiteral("Gemeld")});
  // \"Eerste\" is left; \"Gemeld\" was taken out when it was undone.
  EXPECT_EQ(container.read(undoProvider).size(), 1);

  // Its entry undone otherwise first: the message goes with it.
  const UndoEntry gone = entry(QStringLiteral("Weg"), true);
  undo()->push(gone);
  QCoreApplication::processEvents();
  ASSERT_EQ(messages().currentText(), QStringLiteral("Weg"));
  detach(undo()->undoEntry(gone));
  QCoreApplication::processEvents();
  // The button of a message that stayed would offer to undo something already undone.
  EXPECT_FALSE(messages().hasMessage());
  EXPECT_EQ(undone, (QStringList{QStringLiteral("Gemeld"), QStringLiteral("Weg")}));
  // \"Weg\" has come and gone, so the history is back to the one silent entry.
  EXPECT_EQ(container.read(undoProvider).size(), 1);

  // A failing undo says so.
  undo()->push(entry(QStringLiteral("Faalt"), true, true));
  QCoreApplication::processEvents();
  QTest::mouseClick(test::byKey<QAbstractButton>(frame.get(), QStringLiteral("message-action")), Qt::LeftButton);
  test::waitUntil([&] { return messages().currentText() == QStringLiteral("Ongedaan maken is niet gelukt."); });
}

TEST_F(RootRulesTest, CtrlZUndoesTheNewestEntryAndSaysSo) {
  open();
  to(AuthStatus::signedOut);
  // Put in while signed out, so the missing reaction below is due to the status and not to an
  // empty history.
  undo()->push(entry(QStringLiteral("Afgemeld"), false));
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(messages().hasMessage());
  EXPECT_TRUE(undone.isEmpty());

  // The change of status empties the history, which is why the next Ctrl+Z finds nothing although
  // \"Afgemeld\" was not undone.
  to(AuthStatus::signedIn);
  key(Qt::Key_Z, Qt::ControlModifier);
  test::waitUntil([&] { return messages().hasMessage(); });
  EXPECT_EQ(messages().currentText(), QStringLiteral("Niets om ongedaan te maken."));

  undo()->push(entry(QStringLiteral("Oud"), false));
  undo()->push(entry(QStringLiteral("Kaart verplaatst"), true));
  QCoreApplication::processEvents();
  ASSERT_EQ(messages().currentText(), QStringLiteral("Kaart verplaatst"));
  key(Qt::Key_Z, Qt::ControlModifier);
  test::waitUntil([&] { return messages().currentText() == QStringLiteral("Ongedaan gemaakt: Kaart verplaatst"); });
  // The confirmation took the place of the announcement and did not line up behind it.
  EXPECT_EQ(messages().waitingCount(), 0);

  // Not announced, so the failure message that follows can come only from the key.
  undo()->push(entry(QStringLiteral("Faalt"), false, true));
  key(Qt::Key_Z, Qt::ControlModifier);
  test::waitUntil([&] { return messages().currentText() == QStringLiteral("Ongedaan maken is niet gelukt."); });
  EXPECT_EQ(undone, (QStringList{QStringLiteral("Kaart verplaatst"), QStringLiteral("Faalt")}));
  // A failed entry is not put back. After \"Kaart verplaatst\" the history held \"Oud\"; \"Faalt\"
  // made it two, and its failed undo leaves one.
  EXPECT_EQ(container.read(undoProvider).size(), 1);
}

TEST_F(RootRulesTest, TheKeysOpenOneSearchPageQuickAddAndTheShortcutsOnlyWhenSignedIn) {
  open();
  to(AuthStatus::signedOut);
  // Signed out, the three characters must do nothing at all, so the first page stays the sole
  // route.
  character('/');
  character('i');
  character('?');
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  EXPECT_EQ(quickAdds, 0);

  to(AuthStatus::signedIn);
  character('/');
  ASSERT_EQ(frame->navigator().routes().size(), 2);
  // Both keys for search are pressed again with the page already open, and the number of routes
  // must not grow.
  character('/');
  key(Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(frame->navigator().routes().size(), 2);

  // Pressed with the search page on top: the shortcuts work from there too, not just on the first
  // page.
  character('i');
  EXPECT_EQ(quickAdds, 1);
  key(Qt::Key_F1);
  EXPECT_TRUE(test::hasKey(frame.get(), QStringLiteral("shortcuts-help")));

  // Signing out takes away the help along with the search page, as both belonged to the session.
  to(AuthStatus::signedOut);
  test::flushDeletes();
  EXPECT_FALSE(test::hasKey(frame.get(), QStringLiteral("search-screen")));
  EXPECT_EQ(frame->navigator().routes().size(), 1);
}

TEST_F(RootRulesTest, EachCheckThatFindsANewerBuildOpensTheDialogOnce) {
  // Build 1 here against build 2 from the server. Version and answer are both in place before
  // open(), because this check starts at once.
  productVersion = QStringLiteral("1.0.0+1");
  server.on("GET", "/downloads/version.json", ScriptedReply::json(200, R"({"build":2,"linux":"q.zip"})"));
  open();
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("update-dialog")); });
  EXPECT_EQ(frame->findChildren<QWidget*>(QStringLiteral("update-dialog")).size(), 1);
  QTest::mouseClick(test::byKey<QAbstractButton>(frame.get(), QStringLiteral("update-later")), Qt::LeftButton);
  test::flushDeletes();
  EXPECT_FALSE(test::hasKey(frame.get(), QStringLiteral("update-dialog")));

  // Makes the provider run its check again, as a later check in the program would. Having chosen
  // \"later\" does not silence the next result.
  container.invalidate(updateCheckProvider);
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("update-dialog")); });
  // One request for each check, so the first result was not fetched twice.
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(RootRulesTest, ALaterCheckWaitsForItsCallAndRunsOnce) {
  productVersion = QStringLiteral("1.0.0+1");
  server.on("GET", "/downloads/version.json", ScriptedReply::json(200, R"({"build":2,"linux":"q.zip"})"));
  open(RootRules::UpdateCheck::later);
  QCoreApplication::processEvents();
  // With the later setting, starting the rules sends nothing by itself.
  EXPECT_EQ(server.requestCount(), 0u);

  rules->checkForUpdates();
  // The second call comes before the first has its answer, and must add neither a request nor a
  // second dialog.
  rules->checkForUpdates();
  test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("update-dialog")); });
  EXPECT_EQ(frame->findChildren<QWidget*>(QStringLiteral("update-dialog")).size(), 1);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RootRulesTest, AFailedCheckOpensNothing) {
  productVersion = QStringLiteral("1.0.0+1");
  server.on("GET", "/downloads/version.json", ScriptedReply::json(500, "{}"));
  open();
  test::waitUntil([&] { return server.requestCount() == 1; });
  // The request count rises before the client has handled the answer, so the provider's error is
  // waited for as well.
  test::waitUntil([&] { return container.read(updateCheckProvider).isError(); });
  // Lets the rules see the error first; a dialog or message that was going to come would then be
  // there.
  QCoreApplication::processEvents();
  EXPECT_FALSE(test::hasKey(frame.get(), QStringLiteral("update-dialog")));
  EXPECT_FALSE(messages().hasMessage());
}

// An announcement goes after its 6 seconds, and Ctrl+Z still undoes its entry after that; one
// whose entry leaves the history (pushed out of a full one) goes at once.
TEST_F(RootRulesTest, AnAnnouncementGoesAfterItsTimeOrWithItsEntryAndCtrlZOutlastsIt) {
  open();
  to(AuthStatus::signedIn);
  undo()->push(entry(QStringLiteral("Kaart gearchiveerd"), true));
  QCoreApplication::processEvents();
  // The limit lies at 6000 ms: the text is still there at 5999 and gone one later.
  timers.advance(std::chrono::milliseconds(5999));
  EXPECT_EQ(messages().currentText(), QStringLiteral("Kaart gearchiveerd"));
  timers.advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(messages().hasMessage());
  key(Qt::Key_Z, Qt::ControlModifier);
  test::waitUntil([&] { return undone.size() == 1; });
  EXPECT_EQ(undone, QStringList{QStringLiteral("Kaart gearchiveerd")});
  // The history is empty again, and the counting below depends on that.
  EXPECT_TRUE(container.read(undoProvider).isEmpty());

  undo()->push(entry(QStringLiteral("Oud"), true));
  QCoreApplication::processEvents();
  ASSERT_EQ(messages().currentText(), QStringLiteral("Oud"));
  // Together with \"Oud\" this makes exactly the maximum, so \"Oud\" is the oldest entry but still
  // in the history, and its message stays.
  for (int i = 0; i < UndoNotifier::maxEntries - 1; ++i) undo()->push(entry(QString::number(i), false));
  QCoreApplication::processEvents();
  EXPECT_EQ(messages().currentText(), QStringLiteral("Oud"));
  // One more pushes \"Oud\" out. The new entry is silent, so the message goes because its own
  // entry left and not because another text replaced it.
  undo()->push(entry(QStringLiteral("Nieuw"), false));
  QCoreApplication::processEvents();
  EXPECT_FALSE(messages().hasMessage());
}

}  // namespace
}  // namespace quorvel
