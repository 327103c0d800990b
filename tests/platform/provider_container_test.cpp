#include "platform/provider_container.h"
#include "tests/support/await.h"

#include <gtest/gtest.h>

#include <QString>

namespace quorvel {
namespace {

class Counter : public Notifier<int> {
public:
  int build() override { return 0; }
  void increment() { setState(state() + 1); }
};

const NotifierProvider<Counter> counterProvider;
const Provider<QString> greetingProvider([](Ref& ref) { return QStringLiteral("hallo %1").arg(ref.read(counterProvider)); });

class Loader : public AsyncNotifier<QString> {
public:
  QCoro::Task<QString> build() override { co_return QStringLiteral("geladen"); }
};
const NotifierProvider<Loader> loaderProvider;

TEST(ProviderContainerBasics, ReadListenAndOverride) {
  ProviderContainer container;
  EXPECT_EQ(container.read(greetingProvider), QStringLiteral("hallo 0"));
  std::vector<std::pair<int, int>> seen;
  Subscription subscription = container.listen(counterProvider, [&](const int* previous, const int& next) {
    seen.emplace_back(previous ? *previous : -1, next);
  });
  container.notifier(counterProvider)->increment();
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}}));

  ProviderContainer other;
  other.overrideWith(greetingProvider, [](Ref&) { return QStringLiteral("anders"); });
  EXPECT_EQ(other.read(greetingProvider), QStringLiteral("anders"));
}

TEST(ProviderContainerBasics, AwaitsAnAsyncHolder) {
  ProviderContainer container;
  EXPECT_EQ(test::await(container.future(loaderProvider)), QStringLiteral("geladen"));
  EXPECT_TRUE(container.read(loaderProvider).isData());
}

}  // namespace
}  // namespace quorvel
