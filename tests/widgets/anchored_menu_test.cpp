/*
 * Opens an anchored menu in a real window and checks where it lands, which row holds the focus,
 * and what answer it gives. The fixture builds the window, navigator and anchor button. Each test
 * then calls open(), which starts a detached coroutine that writes to `answer` when the menu
 * closes. Rows are found by key and driven through whichever widget has the focus, so the keyboard
 * checks depend on the menu moving real Qt focus. Closed menus are flushed or bypassed through the
 * top route before another lookup, because the same keys are used for every menu.
 */
#include "app/widgets/controls/anchored_menu.h"
#include "app/theme/motion.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_surface.h"
#include "platform/detach.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/widgets.h"

#include <QAccessible>
#include <QCursor>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quorvel {
namespace {

using test::byKey;

// A window with a navigator and a page holding the anchor near its top right corner.
class AnchoredMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::loadTestFonts();
    // Durations scaled to zero let the tests read positions and focus right after opening, without
    // driving a clock.
    motion::setDurationScale(0);
    window = std::make_unique<QWidget>();
    window->resize(640, 480);
    navigator = new Navigator(window.get());
    navigator->setGeometry(window->rect());
    auto* page = new QWidget;
    anchor = new QPushButton(QStringLiteral("Menu"), page);
    anchor->setGeometry(520, 20, 100, 32);
    detach(navigator->pushPage(page));
    test::showActive(window.get());
    // Away from where the menus open: an earlier test may have left the pointer over a row.
    QCursor::setPos(window->mapToGlobal(QPoint(1, window->height() - 2)));
  }
  void TearDown() override {
    // The navigator is a child of the window, so `navigator` and `anchor` dangle from here on. The
    // flush comes second, so that it also covers deletions the teardown itself leaves pending.
    window.reset();
    test::flushDeletes();
  }

  // Opens a menu of three items, the second checked; its answer lands in `answer`.
  void open(bool dividerBeforeLast = false) {
    // Without this, the answer of an earlier menu in the same test would pass for this one's.
    answer.reset();
    QList<AnchoredMenuItem> items{
        {.text = QStringLiteral("Een"), .key = QStringLiteral("item-1"), .value = 1, .icon = Icon::sun},
        {.text = QStringLiteral("Twee"), .key = QStringLiteral("item-2"), .value = 2, .checked = true},
        {.text = QStringLiteral("Drie"),
         .key = QStringLiteral("item-3"),
         .value = 3,
         .icon = Icon::moon,
         .dividerBefore = dividerBeforeLast},
    };
    // The lambda captures nothing and takes all it needs as parameters: a coroutine keeps its
    // parameters in its own frame, while captures would die with the temporary lambda at the first
    // suspension. `into` points at a fixture member, which has to outlive the wait.
    detach([](Navigator& nav, QWidget* at, QList<AnchoredMenuItem> list,
              std::optional<std::optional<int>>* into) -> QCoro::Task<void> {
      *into = co_await showAnchoredMenu<int>(nav, at, std::move(list), QStringLiteral("test-menu"));
    }(*navigator, anchor, std::move(items), &answer));
  }
  // Searches the whole window, so a closed menu that still awaits deletion could be found in place
  // of the new one.
  QWidget* item(int n) { return byKey(window.get(), QStringLiteral("item-%1").arg(n)); }

  std::unique_ptr<QWidget> window;
  Navigator* navigator = nullptr;
  QPushButton* anchor = nullptr;
  // The outer optional tells whether the menu has answered at all, the inner one what it answered:
  // a value, or nothing when it was dismissed.
  std::optional<std::optional<int>> answer;
};

TEST_F(AnchoredMenuTest, OpensUnderItsAnchorInsideThePageWithTheCheckedItemFocused) {
  open();
  QWidget* menu = byKey(window.get(), QStringLiteral("test-menu"));
  const QRect placed(menu->mapTo(window.get(), QPoint(0, 0)), menu->size());
  const QRect at(anchor->mapTo(window.get(), QPoint(0, 0)), anchor->size());
  EXPECT_EQ(placed.right(), at.right());
  // QRect::bottom() is the last row inside the rectangle: an anchor with its top at 20 and a
  // height of 32 ends at 51, so the menu starts at 51 plus the gap.
  EXPECT_EQ(placed.top(), at.bottom() + AnchoredMenuMetrics{}.anchorGap);
  EXPECT_EQ(item(1)->width(), AnchoredMenuMetrics{}.width);
  EXPECT_EQ(QApplication::focusWidget(), item(2));
  // A reader hears the checked item as the selected one of a menu.
  for (int i : {1, 2}) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(item(i));
    EXPECT_EQ(read->role(), QAccessible::MenuItem);
    EXPECT_EQ(read->state().selected, i == 2);
  }

  // An anchor at the bottom edge: the menu stays inside the page.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // From 440 the anchor reaches to 472 of the window's 480, which leaves 8 pixels below it.
  anchor->move(520, 440);
  open();
  // Looked up under the top route, since the first menu was closed without a flush and may still
  // be in the window.
  menu = byKey(navigator->top(), QStringLiteral("test-menu"));
  EXPECT_LE(menu->mapTo(window.get(), QPoint(0, menu->height())).y(), window->height());
}

TEST_F(AnchoredMenuTest, KeysAndClicksChooseOrClose) {
  struct Case {
    const char* name;
    QList<Qt::Key> keys;
    std::optional<int> answer;
  };
  // The focus starts on the checked second row, so two Downs go from 2 to 3 and round to 1.
  const Case cases[] = {
      {"Enter on the checked item", {Qt::Key_Return}, 2},
      {"Down then Enter", {Qt::Key_Down, Qt::Key_Enter}, 3},
      {"Down past the end goes round", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 1},
      {"Up", {Qt::Key_Up, Qt::Key_Return}, 1},
      {"Escape", {Qt::Key_Escape}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    // The focus widget is asked for again at each key, because the arrows move the focus to
    // another row.
    for (Qt::Key key : c.keys) QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.answer);
    // Only the page is left: the menu has taken its own route away.
    EXPECT_EQ(navigator->routes().size(), 1);
    test::flushDeletes();
  }

  open();
  QTest::mouseClick(item(3), Qt::LeftButton);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, 3);
  test::flushDeletes();

  // A press beside the menu closes it with nothing.
  open();
  // The point is far to the left of and below the menu, which hangs from the top right corner, so
  // the press reaches the barrier.
  QTest::mouseClick(byKey(navigator->top(), QStringLiteral("route-barrier")), Qt::LeftButton, {}, QPoint(10, 300));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::nullopt);
}

TEST_F(AnchoredMenuTest, ADividerStandsBetweenItsTwoItemsAndTheKeysStepOverIt) {
  open(true);
  const AnchoredMenuMetrics m;
  // Room for the divider is one gap above it, one pixel of line and one gap below; rows without a
  // divider touch, as the next check shows.
  EXPECT_EQ(item(3)->y() - (item(2)->y() + item(2)->height()), 2 * m.dividerGap + 1);
  EXPECT_EQ(item(2)->y() - (item(1)->y() + item(1)->height()), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), item(3));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, 3);
}

TEST_F(AnchoredMenuTest, ThePointerAndTheKeysShareOneHighlightedRow) {
  open();
  EXPECT_EQ(QApplication::focusWidget(), item(2));
  QTest::mouseMove(item(3), QPoint(20, 10));
  EXPECT_EQ(QApplication::focusWidget(), item(3));
  // The keys go on from the row under the pointer.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), item(2));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, 2);
}

// A menu that opens under a resting pointer keeps the checked row for the keys until the pointer moves.
TEST_F(AnchoredMenuTest, ARowOpenedUnderARestingPointerTakesTheHighlightOnlyWhenThePointerMoves) {
  open();
  // Taken from a first, throwaway menu: the same anchor and items put the third row in the same
  // place the next time.
  const QPoint overThird = item(3)->mapToGlobal(QPoint(20, 10));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  test::flushDeletes();
  QCursor::setPos(overThird);

  open();
  // Confirms the setup: if the row were not under the pointer, the focus check below would prove
  // nothing.
  EXPECT_EQ(item(3)->mapToGlobal(QPoint(20, 10)), overThird);
  EXPECT_EQ(QApplication::focusWidget(), item(2));
  QTest::mouseMove(item(3), QPoint(24, 12));
  EXPECT_EQ(QApplication::focusWidget(), item(3));
}

TEST_F(AnchoredMenuTest, AMenuOpenedInASheetStaysInsideTheSheetAndGoesAboveWhenBelowIsFull) {
  // A sheet's panel in the page's lower middle, the anchor near its left edge.
  auto* page = new QWidget;
  auto* scope = new GlassSheetScope(nullptr, false, page);
  scope->setGeometry(0, 0, 640, 480);
  auto* panel = new GlassSurface(nullptr, {}, scope);
  panel->setGeometry(100, 200, 300, 280);
  // Replaces the fixture's anchor, so open() hangs its menus from this button. Its right edge is
  // 70 pixels into the sheet, so a wider menu aligned to that edge would stick out on the left.
  anchor = new QPushButton(QStringLiteral("Rol"), panel);
  anchor->setGeometry(10, 10, 60, 30);
  detach(navigator->pushPage(page));
  test::waitUntil([&] { return navigator->top() == Route::of(page); });
  const QRect sheet(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
  const int shadow = 12;  // the menu's own shadow may reach past the sheet

  open();
  QWidget* menu = byKey(navigator->top(), QStringLiteral("test-menu"));
  QRect placed(menu->mapTo(window.get(), QPoint(0, 0)), menu->size());
  EXPECT_GE(placed.left(), sheet.left() - shadow);
  const QRect at(anchor->mapTo(window.get(), QPoint(0, 0)), anchor->size());
  EXPECT_EQ(placed.top(), at.bottom() + AnchoredMenuMetrics{}.anchorGap);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  test::flushDeletes();

  // Now the anchor ends at 270 of the sheet's 280 pixels, so the menu has to go above it.
  anchor->move(10, 240);
  open();
  menu = byKey(navigator->top(), QStringLiteral("test-menu"));
  placed = QRect(menu->mapTo(window.get(), QPoint(0, 0)), menu->size());
  EXPECT_LE(placed.bottom(), anchor->mapTo(window.get(), QPoint(0, 0)).y());
  EXPECT_GE(placed.top(), sheet.top() - shadow);
  EXPECT_GE(placed.left(), sheet.left() - shadow);
}

}  // namespace
}  // namespace quorvel
