#include "app/screens/board/list_column.h"
#include "app/screens/board/insert_slot.h"
#include "app/widgets/frame/navigator.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

const QDateTime kListColumnTestNow(QDate(2026, 3, 11), QTime(10, 0));

// Cards of several heights: every third with a colour band, every seventh with a title of
// several lines, every fifth with a due date.
QList<QuorvelCard> listColumnTestCards(int count) {
  QList<QuorvelCard> cards;
  for (int i = 0; i < count; ++i) {
    QuorvelCard::Fields card{.id = QStringLiteral("c%1").arg(i),
                             .listId = QStringLiteral("l1"),
                             .title = QStringLiteral("Kaart %1").arg(i),
                             .position = double(i)};
    if (i % 7 == 3) card.title += QStringLiteral(" met een titel die over meer dan een regel doorloopt");
    if (i % 3 == 0) card.coverColor = QStringLiteral("#3fa66b");
    if (i % 5 == 1) card.dueDate = kListColumnTestNow.addDays(2).toUTC();
    cards.append(QuorvelCard(card));
  }
  return cards;
}

class ListColumnTest : public ::testing::Test {
protected:
  explicit ListColumnTest(ListColumnActions actions = {})
      : column(
            BoardList({.id = QStringLiteral("l1"), .boardId = QStringLiteral("b1"), .name = QStringLiteral("Lijst")}),
            navigator, std::move(actions)) {
    column.resize(280, 600);
    column.show();
    QCoreApplication::processEvents();
  }

  void show(const QList<QuorvelCard>& shown) {
    cards = shown;
    column.setCards(cards, {}, kListColumnTestNow);
  }
  // Until every card's height is known.
  void measureAll() {
    for (int turn = 0; turn < 1000 && !column.isMeasured(); ++turn) QCoreApplication::processEvents();
    ASSERT_TRUE(column.isMeasured());
  }

  QScrollArea* area() { return test::byKey<QScrollArea>(&column, QStringLiteral("list-cards")); }
  QScrollBar* bar() { return area()->verticalScrollBar(); }
  QRect view() { return {0, bar()->value(), area()->viewport()->width(), area()->viewport()->height()}; }
  // The tiles that stand where the view is, top to bottom.
  QList<CardTile*> tilesInView() {
    QList<CardTile*> tiles;
    for (CardTile* tile : area()->widget()->findChildren<CardTile*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (tile->isVisibleTo(&column) && tile->geometry().intersects(view())) tiles.append(tile);
    }
    std::sort(tiles.begin(), tiles.end(), [](CardTile* a, CardTile* b) { return a->y() < b->y(); });
    return tiles;
  }
  int standingTiles() {
    int count = 0;
    for (CardTile* tile : area()->widget()->findChildren<CardTile*>(QString(), Qt::FindDirectChildrenOnly))
      count += tile->isVisibleTo(&column);
    return count;
  }

  // What the view shows is the run of cards at its place, each on its own tile with its own title,
  // one slot apart, from the view's top to its bottom.
  void expectViewShowsItsCards() {
    const QList<CardTile*> tiles = tilesInView();
    ASSERT_FALSE(tiles.isEmpty());
    const QString prefix = QStringLiteral("card-tile-");
    qsizetype first = -1;
    for (qsizetype i = 0; i < cards.size(); ++i) {
      if (prefix + cards[i].id() == tiles.first()->objectName()) first = i;
    }
    ASSERT_GE(first, 0) << tiles.first()->objectName().toStdString();
    const int gap = InsertSlotMetrics{}.idleExtent + ListColumnMetrics{}.tileGap;
    for (qsizetype k = 0; k < tiles.size(); ++k) {
      ASSERT_LT(first + k, cards.size());
      const QuorvelCard& card = cards[first + k];
      EXPECT_EQ(tiles[k]->objectName(), prefix + card.id());
      EXPECT_EQ(tiles[k]->shown().title, card.title());
      EXPECT_EQ(tiles[k]->height(), tiles[k]->heightForWidth(tiles[k]->width())) << card.id().toStdString();
      if (k > 0) EXPECT_EQ(tiles[k]->y() - tiles[k - 1]->geometry().bottom() - 1, gap) << card.id().toStdString();
    }
    if (first > 0) EXPECT_LE(tiles.first()->y(), view().top() + gap);
    if (first + tiles.size() < cards.size()) EXPECT_GE(tiles.last()->geometry().bottom(), view().bottom() - gap);
  }

  Navigator navigator;
  ListColumn column;
  QList<QuorvelCard> cards;
};

// Scrolled to the end and back, in steps with and without turns of the event loop between them
// (while heights out of view are still being measured), the view shows the right cards at each
// step, and only the tiles near it stand.
TEST_F(ListColumnTest, ScrolledToTheEndAndBackTheViewShowsTheRightCardsAtEveryStep) {
  show(listColumnTestCards(2500));
  EXPECT_EQ(test::byKey<QLabel>(&column, QStringLiteral("list-count"))->text(), QStringLiteral("2500"));
  expectViewShowsItsCards();
  const int step = area()->viewport()->height() / 3 + 7;
  int steps = 0;
  const auto check = [&](int value) {
    SCOPED_TRACE(value);
    bar()->setValue(value);
    if (++steps % 4 == 0) QCoreApplication::processEvents();
    expectViewShowsItsCards();
    EXPECT_LT(standingTiles(), 60);
  };
  for (int value = 0; value < bar()->maximum(); value += step) check(value);
  check(bar()->maximum());
  EXPECT_EQ(tilesInView().last()->objectName(), QStringLiteral("card-tile-c2499"));
  for (int value = bar()->maximum(); value > 0; value -= step) check(value);
  check(0);
  EXPECT_EQ(tilesInView().first()->objectName(), QStringLiteral("card-tile-c0"));
}

// A refresh in which one card out of view changed rebuilds no tile that stands and measures only
// that card; scrolled to, it shows its new title. A card above the view that grew leaves the view
// where it was.
TEST_F(ListColumnTest, ARefreshThatChangesOneCardOutOfViewTouchesThatCardOnly) {
  show(listColumnTestCards(2500));
  measureAll();
  bar()->setValue(bar()->maximum() / 2);
  const QList<CardTile*> before = tilesInView();
  std::vector<int> tops;
  for (CardTile* tile : before) tops.push_back(tile->y() - bar()->value());

  QList<QuorvelCard> next = cards;
  const auto retitle = [&](int index, const QString& title) {
    QuorvelCard::Fields fields = next[index].fields();
    fields.title = title;
    next[index] = QuorvelCard(fields);
  };
  // Above the view, one line to three; below it, a new title.
  retitle(10, QStringLiteral("Kaart 10 nu met een titel die over meer dan een regel doorloopt, tot drie"));
  retitle(2000, QStringLiteral("Kaart 2000, hernoemd"));
  const int renders = CardTile::renderCount();
  const int layouts = CardTile::layoutCount();
  show(next);
  measureAll();
  EXPECT_EQ(CardTile::renderCount(), renders);
  EXPECT_EQ(CardTile::layoutCount() - layouts, 2);
  const QList<CardTile*> after = tilesInView();
  EXPECT_EQ(after, before);
  for (qsizetype k = 0; k < after.size(); ++k) EXPECT_EQ(after[k]->y() - bar()->value(), tops[size_t(k)]);
  expectViewShowsItsCards();

  for (int value = bar()->value(); value < bar()->maximum() && !column.tile(QStringLiteral("c2000")); value += 200)
    bar()->setValue(value);
  ASSERT_NE(column.tile(QStringLiteral("c2000")), nullptr);
  EXPECT_EQ(column.tile(QStringLiteral("c2000"))->shown().title, QStringLiteral("Kaart 2000, hernoemd"));
  expectViewShowsItsCards();
}

// A card's height measured without a tile is the height its tile takes, whatever its title holds
// (one line to more than three, a link, marks the quick count leaves to a layout) and whatever
// else it shows.
TEST(CardTileHeight, MeasuredWithoutATileIsTheHeightTheTileTakes) {
  test::loadTestFonts();
  const QStringList titles = {
      QStringLiteral("Kort"),
      QStringLiteral("Kaart 12 van lijst 3 met een langere titel"),
      QStringLiteral("Offerte aannemer nakijken, daarna (eindelijk) de auto's wassen en de tuin snoeien voor de zomer"),
      QStringLiteral("Een titel die veel te lang is voor drie regels en dus met puntjes eindigt omdat er nog veel meer "
                     "tekst achter komt dan er past"),
      QStringLiteral("https://voorbeeld.nl/een/heel/lang/pad/zonder/spaties/erin"),
      QStringLiteral("Feest 🎉 plannen met e-mail naar iedereen"),
      QStringLiteral("Straße, Één en ijs: klaar? Ja!"),
  };
  std::vector<CardTileShown> looks;
  for (const QString& title : titles) {
    CardTileShown plain;
    plain.title = title;
    looks.push_back(plain);
    CardTileShown full = plain;
    full.completed = true;
    full.cover = CardTileShown::Cover::color;
    full.labels = {{QStringLiteral("Dringend"), QColor(Qt::red)},
                   {QStringLiteral("Wacht op anderen"), QColor(Qt::blue)},
                   {QStringLiteral("Klus"), QColor(Qt::green)}};
    full.dueText = QStringLiteral("12 mrt");
    full.checklistTotal = 4;
    looks.push_back(full);
  }
  for (const CardTileShown& look : looks) {
    CardTile tile(look);
    for (const int width : {256, 180, 120}) {
      EXPECT_EQ(CardTile::heightFor(look, width), tile.heightForWidth(width))
          << look.title.toStdString() << " at " << width;
    }
  }
}

class ListColumnDrops : public ListColumnTest {
protected:
  ListColumnDrops()
      : ListColumnTest({.moveCard = [this](const QString& id, int slot) { moves.emplace_back(id, slot); }}) {}
  void drop(const QString& slot) {
    test::byKey<InsertSlot>(&column, slot)->accept(DragItem{QStringLiteral("card"), std::any(QStringLiteral("c2"))});
  }
  std::vector<std::pair<QString, int>> moves;
};

// The slots carry the index of the gap they stand in wherever the column is scrolled, and the end
// area counts every card.
TEST_F(ListColumnDrops, ASlotDropsAtItsOwnIndexAndTheEndAreaAfterTheLastCard) {
  show(listColumnTestCards(2500));
  drop(QStringLiteral("card-end-slot"));
  drop(QStringLiteral("card-slot-1"));
  bar()->setValue(bar()->maximum() / 2);
  QCoreApplication::processEvents();
  const QString middle = tilesInView()[1]->objectName().mid(QStringLiteral("card-tile-c").size());
  drop(QStringLiteral("card-slot-") + middle);
  EXPECT_EQ(moves, (std::vector<std::pair<QString, int>>{{"c2", 2500}, {"c2", 1}, {"c2", middle.toInt()}}));
}

}  // namespace
}  // namespace quorvel
