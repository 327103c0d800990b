#include "tests/screens/today/day_parts_fixture.h"

#include "app/widgets/text/plain_label.h"
#include "tests/support/manual_animation_clock.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>

#include <chrono>
#include <map>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::local;
using test::plannedCard;
using Log = std::vector<std::string>;

using DayArcTest = test::DayPartsTest;

const QDateTime kArcNow = local(2026, 6, 2, 10);

QPoint beadOf(QWidget* canvas, const DayModel& model, const QString& id) {
  for (const PlacedBlock& block : model.layout.blocks) {
    if (idOf(*block.card) == id) return beadCenter(DayArcGeometry(canvas->width()), block).toPoint();
  }
  ADD_FAILURE() << "no block " << id.toStdString();
  return {};
}

TEST_F(DayArcTest, ATapOnABeadOpensItsCardAndATapBesideTheBeadsDoesNothing) {
  open({600, 700}, true);
  const auto model = test::dayModel(kArcNow, {plannedCard("a", 10, 0, 60), plannedCard("b", 14, 30, 60)});
  show(kArcNow, model);
  QWidget* canvas = key(QStringLiteral("day-arc-canvas"));
  QTest::mouseClick(canvas, Qt::LeftButton, {}, beadOf(canvas, *model, QStringLiteral("b")) + QPoint(6, 0));
  QTest::mouseClick(canvas, Qt::LeftButton, {}, beadOf(canvas, *model, QStringLiteral("a")));
  // The caption's middle, far from every bead.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() / 2, 100));
  EXPECT_EQ(log, (Log{"open b", "open a"}));
}

// The beads are painted: a reader finds them as the arc's items, named as the timeline names their
// blocks, where they are drawn, and pressing one opens its card as a tap does.
TEST_F(DayArcTest, AReaderFindsEachBeadByItsBlockAndPressingItOpensTheCard) {
  open({600, 700}, true);
  const auto model = test::dayModel(
      kArcNow, {plannedCard("a", 10, 0, 60), plannedCard("b", 14, 30, 90, BoardRole::owner, /*done=*/true)});
  show(kArcNow, model);
  QWidget* canvas = key(QStringLiteral("day-arc-canvas"));
  QAccessible::setActive(true);
  QAccessibleInterface* arc = QAccessible::queryAccessibleInterface(canvas);
  ASSERT_EQ(arc->childCount(), 2);
  struct Bead {
    QString id;
    QString name;
    bool done;
  };
  for (int i = 0; const Bead& b : {Bead{QStringLiteral("a"), QStringLiteral("Kaart a, 10:00 tot 11:00"), false},
                                   Bead{QStringLiteral("b"), QStringLiteral("Kaart b, 14:30 tot 16:00"), true}}) {
    QAccessibleInterface* bead = arc->child(i++);
    EXPECT_EQ(bead->text(QAccessible::Name), b.name);
    EXPECT_EQ(bead->role(), QAccessible::ListItem);
    EXPECT_EQ(bead->state().checked, b.done);
    const QPoint centre = canvas->mapToGlobal(beadOf(canvas, *model, b.id));
    EXPECT_TRUE(bead->rect().contains(centre)) << b.name.toStdString();
    EXPECT_EQ(arc->childAt(centre.x(), centre.y()), bead);
  }
  arc->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(log, Log{"open b"});

  // A day with one bead fewer: the reader's items follow it.
  show(kArcNow, test::dayModel(kArcNow, {plannedCard("b", 14, 30, 90)}));
  ASSERT_EQ(arc->childCount(), 1);
  EXPECT_EQ(arc->child(0)->text(QAccessible::Name), QStringLiteral("Kaart b, 14:30 tot 16:00"));
}

// Deep columns share the innermost lane, which still lies on the arc on a narrow card: the bead is
// drawn where a tap finds it.
TEST_F(DayArcTest, TheBeadOfADeepColumnIsPaintedOnTheArcWhereATapFindsIt) {
  open({300, 700}, true);
  std::vector<UpcomingCard> cards;
  for (int i = 0; i < 8; ++i) cards.push_back(plannedCard(QString::number(i), 10 + 15 * i / 60, 15 * i % 60, 180));
  UpcomingCard::Fields last = cards.back().fields();
  last.boardColor = QStringLiteral("#2e8b57");
  cards.back() = UpcomingCard(last);
  const auto model = test::dayModel(kArcNow, cards);
  show(kArcNow, model);
  QWidget* canvas = key(QStringLiteral("day-arc-canvas"));
  const QPoint bead = beadOf(canvas, *model, QStringLiteral("7"));
  const DayArcGeometry geometry(canvas->width());
  EXPECT_LT(bead.y(), geometry.center().y());
  EXPECT_EQ(canvas->grab().toImage().pixelColor(bead), QColor(0x2e, 0x8b, 0x57));
  QTest::mouseClick(canvas, Qt::LeftButton, {}, bead);
  EXPECT_EQ(log, Log{"open 7"});
}

TEST_F(DayArcTest, TheCaptionNamesTheLargestGapOrHowTheDayStands) {
  open({600, 700}, true);
  struct Case {
    const char* name;
    QDateTime now;
    std::vector<UpcomingCard> cards;
    QString big;
    QString small;
  };
  const std::vector<Case> cases = {
      {"another day counts from the window's start",
       local(2026, 6, 1, 10),
       {plannedCard("a", 10, 0, 60)},
       QStringLiteral("6 u vrij"),
       QStringLiteral("11:00 – 17:00")},
      {"today counts from now",
       local(2026, 6, 2, 15, 0),
       {plannedCard("a", 10, 0, 60)},
       QStringLiteral("2 u vrij"),
       QStringLiteral("15:00 – 17:00")},
      {"a completed card leaves its time free",
       local(2026, 6, 1, 10),
       {plannedCard("a", 10, 0, 60, BoardRole::owner, true), plannedCard("b", 16, 0, 60)},
       QStringLiteral("7 u vrij"),
       QStringLiteral("09:00 – 16:00")},
      {"everything done",
       local(2026, 6, 2, 12),
       {plannedCard("a", 10, 0, 60, BoardRole::owner, true)},
       QStringLiteral("Dag klaar"),
       QStringLiteral("Alles is afgevinkt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.now, test::dayModel(c.now, c.cards));
    EXPECT_EQ(key<QLabel>(QStringLiteral("day-arc-big"))->text(), c.big);
    EXPECT_EQ(key<QLabel>(QStringLiteral("day-arc-small"))->text(), c.small);
  }
}

// An evening's sky changes colour while the day stays as it was: the arc laid on the new sky is
// the arc made afresh at that minute, beads, done marks, window and busy stretches included.
TEST_F(DayArcTest, ANewSkyColourShowsWhatAnArcMadeAtThatMinuteShows) {
  const auto modelAt = [](const QDateTime& now) {
    return test::dayModel(now, {plannedCard("a", 10, 0, 60), plannedCard("b", 14, 30, 60, BoardRole::owner, true)},
                          {test::timedEvent(QStringLiteral("e"), local(2026, 6, 2, 12), local(2026, 6, 2, 13))});
  };
  const QDateTime evening = local(2026, 6, 2, 19, 5);
  const QDateTime later = local(2026, 6, 2, 19, 35);
  const QPoint skyPoint(300, 45);
  open({600, 700}, true);
  show(evening, modelAt(evening));
  QWidget* canvas = key(QStringLiteral("day-arc-canvas"));
  const QImage first = canvas->grab().toImage();
  show(later, modelAt(later));
  const QImage renewed = canvas->grab().toImage();
  ASSERT_NE(renewed.pixel(skyPoint), first.pixel(skyPoint));

  open({600, 700}, true);
  show(later, modelAt(later));
  const QImage fresh = key(QStringLiteral("day-arc-canvas"))->grab().toImage();
  EXPECT_EQ(renewed, fresh);
}

// Late in the evening the sun stands as low as the caption: its move repaints the sun's square of
// the card, never the caption's lines beside it.
TEST_F(DayArcTest, TheSunsMovePaintsNoCaptionLine) {
  struct Paints final : QObject {
    std::map<QString, int> count;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count[watched->objectName()];
      return false;
    }
  };
  open({600, 700}, true);
  const QDateTime late = local(2026, 6, 2, 22, 30);
  const auto cards = std::vector<UpcomingCard>{plannedCard("a", 10, 0, 60)};
  show(late, test::dayModel(late, cards));
  QWidget* canvas = key(QStringLiteral("day-arc-canvas"));
  const QPoint skyPoint(300, 45);
  const QRgb sky = canvas->grab().toImage().pixel(skyPoint);
  const QString headline = key(QStringLiteral("day-arc-big"))->property("text").toString();
  Paints paints;
  qApp->installEventFilter(&paints);
  const QDateTime later = late.addSecs(240);
  show(later, test::dayModel(later, cards));
  qApp->removeEventFilter(&paints);
  // The same sky and caption: only the sun moved.
  ASSERT_EQ(canvas->grab().toImage().pixel(skyPoint), sky);
  ASSERT_EQ(key(QStringLiteral("day-arc-big"))->property("text").toString(), headline);
  EXPECT_GT(paints.count[QStringLiteral("day-arc-canvas")], 0);
  EXPECT_EQ(paints.count[QStringLiteral("day-arc-big")], 0);
  EXPECT_EQ(paints.count[QStringLiteral("day-arc-small")], 0);
}

// The track reaches the arc's top (15:00) only late in the reveal; a new "now" lets the sun glide
// without replaying it, a new day or "all done" replays it, and a hidden arc plays nothing.
TEST_F(DayArcTest, TheRevealReplaysOnANewDayOrAllDoneAndTheSunGlidesInBetween) {
  open({600, 700}, true);
  test::ManualAnimationClock clock;
  motion::setDurationScale(1);
  QWidget* canvas = key(QStringLiteral("day-arc-canvas"));
  const DayArcGeometry geometry(600);
  const QPoint top = geometry.point(0.5).toPoint();
  const QPoint sky(300, 45);
  const auto trackAtTop = [&] {
    const QImage image = canvas->grab().toImage();
    return image.pixelColor(top) != image.pixelColor(sky);
  };
  const auto sunAt = [&](int minute) {
    const QImage image = canvas->grab().toImage();
    return image.pixelColor(geometry.point(arcFraction(minute)).toPoint()) == AppPalette::of(canvas).accent;
  };
  const auto cards = [](bool done) { return std::vector<UpcomingCard>{plannedCard("a", 10, 0, 60, {}, done)}; };

  show(kArcNow, test::dayModel(kArcNow, cards(false)));
  clock.advanceBy(100ms);
  EXPECT_FALSE(trackAtTop());
  EXPECT_TRUE(sunAt(600));
  clock.advanceBy(1100ms);
  EXPECT_TRUE(trackAtTop());

  const QDateTime later = local(2026, 6, 2, 12);
  show(later, test::dayModel(later, cards(false)));
  clock.advanceBy(350ms);
  EXPECT_TRUE(trackAtTop());
  EXPECT_FALSE(sunAt(600));
  EXPECT_FALSE(sunAt(720));
  clock.advanceBy(400ms);
  EXPECT_TRUE(sunAt(720));

  show(later, test::dayModel(later, cards(true)));
  clock.advanceBy(100ms);
  EXPECT_FALSE(trackAtTop());
  clock.advanceBy(1100ms);

  arc->hide();
  const QDateTime nextDay = local(2026, 6, 3, 12);
  show(nextDay, test::dayModel(nextDay, cards(false), {}, AvailabilityWindow{540, 1020}, local(2026, 6, 3)));
  EXPECT_TRUE(trackAtTop());

  // Shown again (the briefing unfolded), the same day draws itself anew.
  arc->show();
  arc->replayReveal();
  show(nextDay, test::dayModel(nextDay, cards(false), {}, AvailabilityWindow{540, 1020}, local(2026, 6, 3)));
  clock.advanceBy(100ms);
  EXPECT_FALSE(trackAtTop());
  clock.advanceBy(1100ms);
  EXPECT_TRUE(trackAtTop());
}

}  // namespace
}  // namespace quorvel
