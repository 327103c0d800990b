/*
 * Tests the reminder banners laid over the root frame: which ones show, where they stand, what
 * they say, and when they give way. Entries go into inAppRemindersProvider, the banner host builds
 * a child widget for those it shows, and the tests find that child by the card's id, which is its
 * object name. Closing or opening a banner takes its entry out of the provider, which makes room
 * for the next. openWithBanners() has to come first, as it sets up the frame and the host that the
 * other helpers use.
 */
#include "app/screens/board/board_screen.h"
#include "app/widgets/text/clamped_label.h"
#include "tests/screens/quick_add/quick_add_fixture.h"

#include "tests/support/manual_animation_clock.h"

#include <QGraphicsOpacityEffect>

namespace quorvel {
namespace {

using test::byKey;
using test::flushDeletes;
using test::hasKey;

using test::at;
using test::reminderCard;

class BannersTest : public test::RemindersScreenTest {
protected:
  // The entries differ in id and title only. A lead of 0 means the reminder falls at the start
  // itself, which gives the body text \"Begint nu\".
  void add(std::initializer_list<const char*> ids) {
    QList<UpcomingCard> entries;
    for (const char* id : ids) {
      entries.append(reminderCard(
          {.id = id, .title = QStringLiteral("Kaart %1").arg(id), .start = at(2026, 3, 11, 10), .lead = 0}));
    }
    container.notifier(inAppRemindersProvider)->add(entries);
    flushDeletes();
  }
  // The banners shown, top to bottom.
  QStringList shown() {
    flushDeletes();
    QList<QWidget*> list;
    // Direct children only: the labels and buttons inside a banner are widgets too and would
    // otherwise be listed.
    for (QWidget* child : banners->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      // isVisible() is also false when a parent is hidden, so the list is empty while the whole
      // host is hidden.
      if (child->isVisible()) list.append(child);
    }
    // Children come in stacking order, which need not be the order on the screen; their y decides.
    std::sort(list.begin(), list.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList ids;
    for (QWidget* banner : list) ids.append(banner->objectName());
    return ids;
  }
};

TEST_F(BannersTest, ShowsTheFirstThreeAndTheNextWhenOneCloses) {
  openWithBanners();
  EXPECT_TRUE(shown().isEmpty());
  // With nothing to show the host takes no height, so it covers nothing of the page.
  EXPECT_EQ(banners->height(), 0);
  add({"a", "b", "c", "d"});
  EXPECT_EQ(shown(), (QStringList{"a", "b", "c"}));

  QWidget* first = key(QStringLiteral("a"));
  EXPECT_EQ(byKey<ClampedLabel>(first, QStringLiteral("reminder-title"))->text(), "Kaart a");
  EXPECT_EQ(byKey<QLabel>(first, QStringLiteral("reminder-body"))->text(), QStringLiteral("Begint nu · Werk · Doen"));
  // Top right, 16 from the edges, 360 wide, 10 apart.
  EXPECT_EQ(first->geometry().topRight(), QPoint(1000 - 16 - 1, 16));
  EXPECT_EQ(first->width(), 360);
  // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 is the first row below
  // it, and the gap of 10 is counted from there. The - 1 in the right edge above has the same
  // reason: x 624 and width 360 end at 983.
  EXPECT_EQ(key(QStringLiteral("b"))->y(), first->geometry().bottom() + 1 + 10);

  QTest::mouseClick(byKey<QAbstractButton>(first, QStringLiteral("reminder-close")), Qt::LeftButton);
  EXPECT_EQ(shown(), (QStringList{"b", "c", "d"}));
  // Closing removes the entry from the provider, four to three, and that lets \"d\" move into the
  // third place.
  EXPECT_EQ(container.read(inAppRemindersProvider).size(), 3);
}

// The title stops at two lines; the reminder's text shows whole, on as many lines as it needs.
TEST_F(BannersTest, TheTitleTakesTwoLinesAndTheBodyAllItNeeds) {
  openWithBanners();
  // Trimmed, so that the search for the whole name in the body does not depend on the trailing
  // space the repetition leaves.
  const QString longName = QStringLiteral("Verbouwing ").repeated(12).trimmed();
  container.notifier(inAppRemindersProvider)
      ->add({reminderCard({.id = "a",
                           .title = QStringLiteral("Lange titel ").repeated(12),
                           .start = at(2026, 3, 11, 10),
                           .lead = 0,
                           .boardName = longName})});
  flushDeletes();
  QWidget* banner = key(QStringLiteral("a"));
  auto* title = byKey<ClampedLabel>(banner, QStringLiteral("reminder-title"));
  EXPECT_EQ(title->shownLines().size(), 2);
  // The ellipsis character: the title was cut, where a title that just fitted two lines would end
  // in its own text.
  EXPECT_TRUE(title->shownLines().last().endsWith(QChar(0x2026)));
  auto* body = byKey<QLabel>(banner, QStringLiteral("reminder-body"));
  EXPECT_TRUE(body->text().contains(longName));
  // More than two line heights means at least three lines, so the body is not held to the title's
  // limit; the next check sees that the label was given that height.
  EXPECT_GT(body->heightForWidth(body->width()), 2 * body->fontMetrics().lineSpacing());
  EXPECT_GE(body->height(), body->heightForWidth(body->width()));
}

// Wide (one header row) and narrow (the controls under the title): the banners stand below the
// header's controls, and stand at the top again over a page without them.
TEST_F(BannersTest, StandBelowTheHeaderControlsOfTheHome) {
  for (const QSize size : {QSize(1000, 680), QSize(500, 680)}) {
    SCOPED_TRACE(size.width());
    // Each width gets a frame of its own, which is why the round ends by taking this one down.
    openWithBanners(ThemeMode::light, size);
    add({"a", "b", "c"});
    // Header, controls and banners have different parents, so their places can be compared only in
    // the frame's coordinates.
    const auto onScreen = [&](QWidget* w) { return QRect(w->mapTo(frame.get(), QPoint(0, 0)), w->size()); };
    const QRect header = onScreen(key(QStringLiteral("boards-header")));
    for (const char* banner : {"a", "b", "c"}) {
      const QRect shownAt = onScreen(key(QString::fromLatin1(banner)));
      // The first row below the header, and then the same 16 that separates the banners from the
      // frame's edge.
      EXPECT_GE(shownAt.top(), header.bottom() + 1 + 16) << banner;
      // The controls are tested one by one as well, which would catch a button that reaches
      // outside the header's own rectangle.
      for (const char* control :
           {"search-button", "calendar-button", "today-button", "theme-button", "settings-button", "sign-out-button"}) {
        EXPECT_FALSE(shownAt.intersects(onScreen(key(QString::fromLatin1(control))))) << banner << " " << control;
      }
    }
    detach(frame->navigator().pushPage(test::namedPage(QStringLiteral("p"))));
    // Waits until the home is hidden and the transition is over, so the place read next is the one
    // the banners settle at.
    test::waitUntil([&] { return !frame->navigator().isTransitioning() && !screen->isVisible(); });
    EXPECT_EQ(onScreen(key(QStringLiteral("a"))).top(), 16);
    frame->navigator().pop();
    test::waitUntil([&] { return screen->isVisible(); });
    EXPECT_GE(onScreen(key(QStringLiteral("a"))).top(), header.bottom() + 1 + 16);
    // The entries live in the container, which outlasts the frame; left in place they would still
    // be there in the next round.
    container.notifier(inAppRemindersProvider)->dismiss(QStringLiteral("a"));
    container.notifier(inAppRemindersProvider)->dismiss(QStringLiteral("b"));
    container.notifier(inAppRemindersProvider)->dismiss(QStringLiteral("c"));
    frame.reset();
    flushDeletes();
  }
}

TEST_F(BannersTest, OpenDismissesAndOpensTheCardsBoard) {
  openWithBanners();
  add({"a", "b"});
  QTest::mouseClick(byKey<QAbstractButton>(key(QStringLiteral("a")), QStringLiteral("reminder-open")), Qt::LeftButton);
  EXPECT_EQ(shown(), QStringList{"b"});
  test::waitUntil([&] { return frame->navigator().routes().size() == 2; });
  // The static cast counts on the top route being a page, which the wait for two routes prepares.
  // qobject_cast gives null for a page of another type, and the assertion stops there before it is
  // used.
  auto* page = qobject_cast<BoardScreen*>(static_cast<PageRoute*>(frame->navigator().top())->page());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), "board-screen");
}

// A page with controls in its header row keeps them clear too: the board opened from a banner.
TEST_F(BannersTest, StandBelowTheTopBarOfTheBoardTheyOpen) {
  // Scripted before the banner is clicked, so that the board loads and shows its top bar.
  answer("GET", "/api/boards/b1/full",
         R"({"board":{"id":"b1","name":"Werk","color":"#aabbcc","position":1},"role":"owner","lists":[],)"
         R"("cards":[],"labels":[],"cardLabels":[],"checklistItems":[]})");
  openWithBanners();
  add({"a", "b"});
  QTest::mouseClick(byKey<QAbstractButton>(key(QStringLiteral("a")), QStringLiteral("reminder-open")), Qt::LeftButton);
  test::waitUntil([&] { return frame->navigator().routes().size() == 2; });
  auto* page = qobject_cast<BoardScreen*>(static_cast<PageRoute*>(frame->navigator().top())->page());
  ASSERT_NE(page, nullptr);
  QWidget* bar = byKey<QWidget>(page, QStringLiteral("board-top-bar"));
  // During the transition the page may still be moving, and the bar's place in the frame would be
  // read too early.
  test::waitUntil([&] { return bar->isVisible() && !frame->navigator().isTransitioning(); });
  const auto onScreen = [&](QWidget* w) { return QRect(w->mapTo(frame.get(), QPoint(0, 0)), w->size()); };
  // Opening dismissed \"a\", so \"b\" is the banner left to measure.
  EXPECT_GE(onScreen(key(QStringLiteral("b"))).top(), onScreen(bar).bottom() + 1 + 16);
}

// Over a dialog they would hide its title and first rows: banners shown before it and those that
// fall due while it is open wait, and all come when it closes.
TEST_F(BannersTest, WaitWhileADialogIsOpenAndComeWhenItCloses) {
  openWithBanners();
  add({"a"});
  ASSERT_EQ(shown(), QStringList{"a"});
  quickAdd();
  test::waitUntil([&] { return frame->navigator().top()->kind() == Route::Kind::popup; });
  EXPECT_FALSE(banners->isVisible());
  add({"b"});
  // A reminder that falls due now must not bring the host back while the popup is on top.
  EXPECT_FALSE(banners->isVisible());
  EXPECT_TRUE(shown().isEmpty());
  // Nor do they take a press meant for the dialog.
  EXPECT_NE(frame->childAt(key(QStringLiteral("a"))->geometry().center()), banners);

  QTest::keyClick(line(), Qt::Key_Escape);
  test::waitUntil([&] { return frame->navigator().routes().size() == 1; });
  EXPECT_TRUE(banners->isVisible());
  EXPECT_EQ(shown(), (QStringList{"a", "b"}));
}

TEST_F(BannersTest, TakesPressesOnlyOnItsBanners) {
  openWithBanners();
  add({"a"});
  QWidget* banner = key(QStringLiteral("a"));
  const QPoint inside = banner->geometry().center();
  // At x 20 the point is far left of the banner, which begins at 1000 - 16 - 360 = 624, but on the
  // same height.
  const QPoint beside(20, inside.y());
  EXPECT_TRUE(banners->mask().contains(inside));
  EXPECT_FALSE(banners->mask().contains(beside));
  // The mask leaves this point out of the host, so hit testing passes through to what lies below.
  // The point serves for the host and the frame alike because the host starts at the frame's top
  // left corner.
  EXPECT_NE(frame->childAt(beside), banners);
}

TEST_F(BannersTest, ComeInFromTheRightAndFadeIn) {
  // Made before the banner is added, so its animation runs on this clock and moves only when the
  // test advances it.
  test::ManualAnimationClock clock;
  motion::setDurationScale(1);
  openWithBanners();
  add({"a"});
  QWidget* banner = key(QStringLiteral("a"));
  auto* fade = qobject_cast<QGraphicsOpacityEffect*>(banner->graphicsEffect());
  ASSERT_NE(fade, nullptr);
  // At its start it stands 15 % of its width to the right, transparent.
  const int place = 1000 - 16 - 360;
  // 15 % of 360 is 54, so the banner starts at x 678 and ends at 624.
  EXPECT_EQ(banner->x(), place + 54);
  EXPECT_DOUBLE_EQ(fade->opacity(), 0.0);
  clock.advanceBy(std::chrono::milliseconds(125));
  EXPECT_GT(banner->x(), place);
  EXPECT_LT(banner->x(), place + 54);
  // 125 + 130 makes 255 ms in all, by which time the movement must be over.
  clock.advanceBy(std::chrono::milliseconds(130));
  EXPECT_EQ(banner->x(), place);
  // The effect is switched off at the end, so a banner at rest is no longer drawn through it.
  EXPECT_FALSE(fade->isEnabled());
  // The scale is global and would carry over into the tests that follow.
  motion::setDurationScale(0);
}

}  // namespace
}  // namespace quorvel
