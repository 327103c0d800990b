#include "app/screens/board/list_column.h"
#include "app/screens/board/insert_slot.h"
#include "app/widgets/frame/navigator.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widgets.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quorvel {
namespace {

QList<QuorvelCard> listColumnTestCards(int count) {
  QList<QuorvelCard> cards;
  for (int i = 0; i < count; ++i) {
    cards.append(QuorvelCard({.id = QStringLiteral("c%1").arg(i),
                              .listId = QStringLiteral("l1"),
                              .title = QStringLiteral("Kaart %1").arg(i),
                              .position = double(i)}));
  }
  return cards;
}

// The tiles of the column that stand, top to bottom.
QStringList listColumnTestTiles(ListColumn& column, const QList<QuorvelCard>& cards) {
  QStringList ids;
  for (const QuorvelCard& card : cards) {
    if (column.tile(card.id())) ids.append(card.id());
  }
  return ids;
}

// A long list makes the tiles that fill the first view at once and the rest when asked, in order;
// the count and the end area count every card meanwhile, so a drop there lands after the last.
TEST(ListColumnTiles, TheFirstFillTheViewTheRestComeWhenAskedAndTheEndAreaCountsEveryCard) {
  Navigator navigator;
  std::vector<std::pair<QString, int>> moves;
  ListColumn column(
      BoardList({.id = QStringLiteral("l1"), .boardId = QStringLiteral("b1"), .name = QStringLiteral("Lijst")}),
      navigator, {.moveCard = [&](const QString& id, int slot) { moves.emplace_back(id, slot); }});
  column.resize(280, 600);
  column.show();
  const QList<QuorvelCard> cards = listColumnTestCards(30);
  const QDateTime now(QDate(2026, 3, 11), QTime(10, 0));
  column.setFirstHeight(300);
  column.setCards(cards, {}, now);
  const QStringList first = listColumnTestTiles(column, cards);
  ASSERT_GT(first.size(), 1);
  ASSERT_LT(first.size(), 30);
  EXPECT_EQ(first, listColumnTestTiles(column, cards.mid(0, first.size())));
  EXPECT_FALSE(column.isComplete());
  EXPECT_EQ(test::byKey<QLabel>(&column, QStringLiteral("list-count"))->text(), QStringLiteral("30"));

  const auto drop = [&](const QString& slot) {
    test::byKey<InsertSlot>(&column, slot)->accept(DragItem{QStringLiteral("card"), std::any(QStringLiteral("c2"))});
  };
  drop(QStringLiteral("card-end-slot"));
  drop(QStringLiteral("card-slot-1"));
  EXPECT_EQ(moves, (std::vector<std::pair<QString, int>>{{"c2", 30}, {"c2", 1}}));

  // A new value of the board keeps what stands and makes no more than fills the view.
  CardTile* top = column.tile(QStringLiteral("c0"));
  column.setCards(cards, {}, now);
  EXPECT_EQ(listColumnTestTiles(column, cards), first);
  EXPECT_EQ(column.tile(QStringLiteral("c0")), top);

  EXPECT_EQ(column.grow(10), 10);
  EXPECT_EQ(listColumnTestTiles(column, cards).size(), first.size() + 10);
  column.grow(100);
  EXPECT_TRUE(column.isComplete());
  EXPECT_EQ(listColumnTestTiles(column, cards).size(), 30);
  EXPECT_EQ(column.grow(5), 0);
  // In the order of the cards, between their slots.
  for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
  for (int i = 1; i < 30; ++i) {
    EXPECT_LT(column.tile(cards[i - 1].id())->geometry().top(), column.tile(cards[i].id())->geometry().top()) << i;
  }
}

}  // namespace
}  // namespace quorvel
