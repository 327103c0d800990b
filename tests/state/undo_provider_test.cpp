#include "app/state/undo_provider.h"
#include "tests/support/await.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace quorvel {
namespace {

class UndoHistoryTest : public ::testing::Test {
protected:
  // An entry whose undo writes its label to the log, or fails when told to.
  UndoEntry entry(const QString& label, bool fails = false) {
    return UndoEntry(label, [this, label, fails]() -> QCoro::Task<void> {
      ran << label;
      if (fails) throw std::runtime_error("mislukt");
      co_return;
    });
  }
  std::shared_ptr<UndoNotifier> undo() { return container.notifier(undoProvider); }
  QStringList labels() {
    QStringList result;
    for (const auto& e : container.read(undoProvider)) result << e.label();
    return result;
  }

  ProviderContainer container;
  QStringList ran;
};

TEST_F(UndoHistoryTest, KeepsTheThirtyNewestEntries) {
  std::vector<UndoEntry> pushed;
  for (int i = 1; i <= 31; ++i) {
    pushed.push_back(entry(QString::number(i)));
    undo()->push(pushed.back());
  }
  const auto history = container.read(undoProvider);
  ASSERT_EQ(history.size(), 30);
  EXPECT_EQ(history.first().label(), QStringLiteral("2"));
  EXPECT_TRUE(history.last() == pushed.back());

  test::await(undo()->undoEntry(pushed.front()));
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_EQ(container.read(undoProvider).size(), 30);
}

TEST_F(UndoHistoryTest, UndoLastTakesTheNewestFirst) {
  EXPECT_EQ(test::await(undo()->undoLast()), std::nullopt);
  EXPECT_TRUE(ran.isEmpty());

  undo()->push(entry(QStringLiteral("a")));
  undo()->push(entry(QStringLiteral("b")));
  undo()->push(entry(QStringLiteral("c")));
  EXPECT_EQ(test::await(undo()->undoLast())->label(), QStringLiteral("c"));
  EXPECT_EQ(test::await(undo()->undoLast())->label(), QStringLiteral("b"));
  EXPECT_EQ(ran, (QStringList{QStringLiteral("c"), QStringLiteral("b")}));
  EXPECT_EQ(labels(), QStringList{QStringLiteral("a")});
}

// Entries compare by identity: an entry made alike is not in the history, an older one is removed
// with the newer ones left in order.
TEST_F(UndoHistoryTest, UndoesOneEntryByIdentity) {
  const UndoEntry b = entry(QStringLiteral("b"));
  undo()->push(entry(QStringLiteral("a")));
  undo()->push(b);
  undo()->push(entry(QStringLiteral("c")));
  undo()->push(entry(QStringLiteral("d")));
  test::await(undo()->undoEntry(entry(QStringLiteral("b"))));
  EXPECT_TRUE(ran.isEmpty());
  test::await(undo()->undoEntry(b));
  EXPECT_EQ(ran, QStringList{QStringLiteral("b")});
  EXPECT_EQ(labels(), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
}

TEST_F(UndoHistoryTest, AFailedUndoIsGoneAndRaises) {
  undo()->push(entry(QStringLiteral("a")));
  undo()->push(entry(QStringLiteral("b"), true));
  EXPECT_THROW(test::await(undo()->undoLast()), std::runtime_error);
  EXPECT_EQ(labels(), QStringList{QStringLiteral("a")});
  EXPECT_EQ(test::await(undo()->undoLast())->label(), QStringLiteral("a"));
}

// The entry leaves before its action runs: a second request while it runs does nothing, and
// entries pushed meanwhile stay.
TEST_F(UndoHistoryTest, OverlappingUndosRunTheActionOnce) {
  SharedResult<> gate;
  QStringList seenWhileRunning;
  const UndoEntry slow(QStringLiteral("traag"), [&]() -> QCoro::Task<void> {
    seenWhileRunning = labels();
    ran << QStringLiteral("traag");
    co_await gate;
  });
  undo()->push(entry(QStringLiteral("a")));
  undo()->push(slow);
  auto first = undo()->undoEntry(slow);
  test::await(undo()->undoEntry(slow));
  undo()->push(entry(QStringLiteral("later")));
  gate.setValue();
  test::await(std::move(first));
  EXPECT_EQ(seenWhileRunning, QStringList{QStringLiteral("a")});
  EXPECT_EQ(ran, QStringList{QStringLiteral("traag")});
  EXPECT_EQ(labels(), (QStringList{QStringLiteral("a"), QStringLiteral("later")}));
}

// After a sign-in change the history is empty, and an earlier entry's undo button does nothing,
// also through the old holder.
TEST_F(UndoHistoryTest, ADiscardedHistoryUndoesNothing) {
  const UndoEntry earlier = entry(QStringLiteral("a"));
  undo()->push(earlier);
  const auto old = undo();
  Subscription observed = container.listen(undoProvider, [](const QList<UndoEntry>&) {});
  container.invalidate(undoProvider);
  test::await(old->undoEntry(earlier));
  EXPECT_EQ(test::await(old->undoLast()), std::nullopt);
  test::await(undo()->undoEntry(earlier));
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_TRUE(container.read(undoProvider).isEmpty());
}

}  // namespace
}  // namespace quorvel
