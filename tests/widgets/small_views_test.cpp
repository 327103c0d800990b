/*
 * Checks small widgets, a layout and line breaking in two ways. Static and free functions are
 * called directly with numbers, while the widgets are put in the fixture's window and watched
 * through their state, text or grabbed pixels. For a test that steps through time the manual clock
 * is made first and durations are set to full scale, then the widget is made and shown, and from
 * there its animation moves on as the test advances the clock.
 */
#include <QFontMetricsF>
#include <QSignalSpy>
#include <algorithm>

#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/ink_check.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/quorvel_spinner.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/motion/rolling_number.h"
#include "app/widgets/text/clamped_label.h"
#include "tests/support/manual_animation_clock.h"
#include "tests/theme/fake_appearance.h"
#include "tests/widgets/kit_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::KitTest;

TEST(QuorvelSpinner, BarHeightsFollowTheirStaggeredCycles) {
  struct Case {
    int bar;
    double t;
    double height;
  };
  // A cycle grows from 0.4 to 1.0 over its first 0.4 and shrinks back over the other 0.6. At 0.2
  // the growth is half done: 1 - 0.5 cubed is 0.875, and 0.4 + 0.6 * 0.875 = 0.925. Bar 1 at 0
  // stands at -0.125, which wraps to 0.875; that is 0.475 into the shrink of 0.6, hence the last
  // row.
  const Case cases[] = {
      {0, 0.0, 0.4},    // each cycle starts at its shortest
      {0, 0.4, 1.0},    // full length after 40 %
      {0, 0.7, 0.7},    // halfway down the shrink (ease-in-out is symmetric)
      {0, 1.0, 0.4},    // the cycle repeats
      {0, 0.2, 0.925},  // ease-out cubic: most of the growth early
      {1, 0.125, 0.4},  // bar 1 runs 0.125 behind bar 0
      {2, 0.25, 0.4},   // bar 2 runs 0.25 behind
      {1, 0.825, 0.7}, {2, 0.95, 0.7}, {1, 0.0, 1.0 - 0.6 * motion::ease(motion::easeInOut(), 0.475 / 0.6)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(QuorvelSpinner::barHeight(c.bar, c.t), c.height, 0.005) << "bar " << c.bar << " t " << c.t;
}

TEST(QuorvelSpinner, BarsScaleByTheShorterEdgeAndCentre) {
  // A wide, low area: the design box is scaled by 20 / 164 and centred horizontally.
  const auto bars = QuorvelSpinner::barRects(QSizeF(100, 20), 0.3, true);
  // The design box is 164 wide: three bars of 40 with 22 between them, so each starts 62 after the
  // one before. Scaled to the height of 20, it fills 40 to 60 of the width of 100.
  const double c = 20.0 / 164.0;
  EXPECT_NEAR(bars[0].left(), (100 - 164 * c) / 2, 1e-9);
  EXPECT_NEAR(bars[1].left() - bars[0].left(), 62 * c, 1e-9);
  EXPECT_NEAR(bars[2].right(), (100 + 164 * c) / 2, 1e-9);
  // At 0.3 in the cycle moving bars would have unequal lengths; the reduced motion flag makes the
  // time irrelevant.
  for (const QRectF& bar : bars) {
    EXPECT_NEAR(bar.width(), 40 * c, 1e-9);
    EXPECT_NEAR(bar.height(), 124 * c, 1e-9);  // full length under reduced motion
    EXPECT_NEAR(bar.top(), (20 - 124 * c) / 2, 1e-9);
  }
  // At scale 1 and time 0, bar 0 has its shortest length, 49.6, while bar 2 is still shrinking, so
  // the equal tops are not due to equal lengths.
  const auto moving = QuorvelSpinner::barRects(QSizeF(164, 164), 0.0, false);
  EXPECT_NEAR(moving[0].height(), 0.4 * 124, 1e-6);
  EXPECT_EQ(moving[0].top(), moving[2].top());  // the bars hang from one line
}

TEST_F(KitTest, SpinnerStandsStillWhileTheDesktopAsksForNoAnimations) {
  test::ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  test::FakeAppearance appearance;
  ThemeManager theme(&appearance);
  auto* spinner = new QuorvelSpinner(32, std::nullopt, &window);
  showWindow();
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_EQ(spinner->accessibleName(), "Laden");

  appearance.setAnimations(false);
  EXPECT_TRUE(spinner->reducedMotion());
  EXPECT_FALSE(spinner->isAnimating());
  const QImage still = spinner->grab().toImage();
  // The picture is compared as well as the flag, so a spinner that painted from the clock without
  // an animation would show.
  clock.advanceBy(300ms);
  EXPECT_EQ(spinner->grab().toImage(), still);

  appearance.setAnimations(true);
  EXPECT_TRUE(spinner->isAnimating());
  spinner->hide();
  EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(KitTest, InkCheckAnimatesOnlyOnTheChangeFromNotDoneToDone) {
  test::ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  auto* createdDone = new InkCheck(true, 24, &window);
  auto* check = new InkCheck(false, 24, &window);
  check->move(100, 100);
  showWindow();
  // The burst is looked up under the window by its object name, as it is larger than the check.
  // One that exists but is hidden counts as none, so the checks below hold whether it is deleted
  // or kept.
  const auto burst = [&]() -> QWidget* {
    auto* found = window.findChild<QWidget*>(QStringLiteral("ink-burst"));
    return found && found->isVisible() ? found : nullptr;
  };
  EXPECT_FALSE(createdDone->isAnimating());
  EXPECT_EQ(burst(), nullptr);

  check->setDone(true);
  EXPECT_TRUE(check->isAnimating());
  clock.advanceBy(100ms);
  ASSERT_NE(burst(), nullptr);
  // It lies over the check, and would take its clicks without this attribute.
  EXPECT_TRUE(burst()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The burst reaches past the check's square.
  EXPECT_TRUE(burst()->geometry().contains(check->geometry()));
  EXPECT_GT(burst()->width(), check->width());

  check->setDone(true);  // the same value again: the running pop goes on, no second one
  // This is 570 ms after the first change; a pop started again by the second call would be 470 ms
  // in.
  clock.advanceBy(470ms);
  EXPECT_FALSE(check->isAnimating());
  EXPECT_EQ(burst(), nullptr);

  // The pop is over, and the same value still starts no new one: the check has to go back to not
  // done first.
  check->setDone(true);
  EXPECT_FALSE(check->isAnimating());
  check->setDone(false);
  EXPECT_FALSE(check->isAnimating());
  check->setDone(true);
  EXPECT_TRUE(check->isAnimating());
}

TEST(InkCheck, PopShrinksInTheFirstQuarterAndSpringsBack) {
  EXPECT_DOUBLE_EQ(InkCheck::popScale(0.0), 1.0);
  EXPECT_NEAR(InkCheck::popScale(0.25), 0.78, 1e-9);
  EXPECT_NEAR(InkCheck::popScale(1.0), 1.0, 1e-9);
  EXPECT_LT(InkCheck::popScale(0.125), 1.0);
  EXPECT_GT(InkCheck::popScale(0.125), 0.78);
}

TEST(RollingNumber, RoundsHalvesAwayFromZero) {
  // Rounding halves to even would give 2 for 2.5, and rounding them up would give -2 for -2.5.
  const std::pair<double, long> cases[] = {{2.5, 3},   {-2.5, -3}, {0.49, 0},    {-0.49, 0},
                                           {-0.5, -1}, {9.5, 10},  {-9.51, -10}, {4.0, 4}};
  for (const auto& [value, shown] : cases) EXPECT_EQ(RollingNumber::displayed(value), shown) << value;
}

TEST_F(KitTest, RollingNumberCountsFromZeroAndLaterFromTheNumberOnScreen) {
  test::ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  auto* number =
      new RollingNumber(10, textFont(TextStyle::headlineMedium), QStringLiteral(" min"), 500ms, std::nullopt, &window);
  showWindow();
  EXPECT_EQ(number->text(), "0 min");
  clock.advanceBy(250ms);
  const long halfway = number->shownNumber();
  EXPECT_GT(halfway, 5);  // ease-out: most of the count early
  EXPECT_LT(halfway, 10);
  clock.advanceBy(300ms);
  EXPECT_EQ(number->text(), "10 min");

  number->setValue(4);
  EXPECT_EQ(number->text(), "10 min");
  long previous = 10;
  // This runs 600 ms in steps of 20, more than the whole count. Checking each step catches a
  // number that overshoots 4 or turns back on its way.
  for (int step = 0; step < 30; ++step) {
    clock.advanceBy(20ms);
    EXPECT_LE(number->shownNumber(), previous);
    EXPECT_GE(number->shownNumber(), 4);
    previous = number->shownNumber();
  }
  EXPECT_EQ(number->text(), "4 min");

  // A change in the middle of a count goes on from what is shown.
  number->setValue(20);
  clock.advanceBy(100ms);
  const long shown = number->shownNumber();
  // The count from 4 to 20 is broken off after 100 ms. One millisecond later the number may differ
  // by 1 from what was shown; starting again from 4 or from 20 would make it jump.
  number->setValue(0);
  clock.advanceBy(1ms);
  EXPECT_NEAR(double(number->shownNumber()), double(shown), 1.0);
}

TEST_F(KitTest, RollingNumberAtZeroShowsZeroFromTheStart) {
  motion::setDurationScale(1.0);
  auto* number = new RollingNumber(0, textFont(TextStyle::body), QStringLiteral("%"), 500ms, std::nullopt, &window);
  showWindow();
  EXPECT_EQ(number->text(), "0%");
}

TEST_F(KitTest, OptionChipShowsItsGivenStateAndOnlyReportsTaps) {
  ThemeManager theme;
  auto* chip = new OptionChip(QStringLiteral("30 min"), false, std::nullopt, &window);
  showWindow();
  QSignalSpy taps(chip, &OptionChip::tapped);
  // A point near the left edge at half height, where the fill has to show and not the label.
  const QPoint inside(6, chip->height() / 2);
  const auto fill = [&] {
    chip->setAttribute(Qt::WA_UnderMouse, false);  // no hover tint in the picture
    return chip->grab().toImage().pixelColor(inside);
  };
  EXPECT_EQ(fill(), theme.palette().sunken);

  QTest::mouseClick(chip, Qt::LeftButton);
  EXPECT_EQ(taps.count(), 1);
  EXPECT_FALSE(chip->isSelected());  // the screen decides

  chip->setSelected(true);
  EXPECT_TRUE(chip->isChecked());  // what assistive technology reads
  EXPECT_EQ(fill(), theme.palette().accent);
  QTest::mouseClick(chip, Qt::LeftButton);
  EXPECT_EQ(taps.count(), 2);
  EXPECT_TRUE(chip->isSelected());

  chip->setFocus(Qt::TabFocusReason);
  QTest::keyClick(chip, Qt::Key_Space);
  EXPECT_EQ(taps.count(), 3);
}

TEST(FlowLayout, CentredRowsStandEachItemInTheMiddleOfItsOwnRow) {
  QWidget host;
  auto* flow = new FlowLayout(6, 6, &host);
  const auto box = [&](int width, int height) {
    auto* w = new QWidget(&host);
    w->setFixedSize(width, height);
    flow->addWidget(w);
    return w;
  };
  // With a width of 100 the first row takes 40 + 6 + 40 = 86, and 80 more does not fit. The second
  // takes 80 + 6 + 10 = 96. Centred, low stands at (30 - 10) / 2 = 10 and wrapped at 36 + (20 - 8)
  // / 2 = 42.
  QWidget* low = box(40, 10);
  QWidget* high = box(40, 30);
  QWidget* wrapped = box(80, 8);
  QWidget* wrappedHigh = box(10, 20);
  for (const bool centred : {false, true}) {
    SCOPED_TRACE(centred);
    flow->setCentredRows(centred);
    // The rectangle is the same both times, so the items must be placed anew for the mode alone.
    flow->setGeometry(QRect(0, 0, 100, 200));
    EXPECT_EQ(high->geometry(), QRect(46, 0, 40, 30));
    EXPECT_EQ(low->y(), centred ? 10 : 0);
    // The second row is as high as its own highest item, below the first and its gap.
    EXPECT_EQ(wrappedHigh->y(), 36);
    EXPECT_EQ(wrapped->y(), centred ? 42 : 36);
    EXPECT_EQ(flow->heightForWidth(100), 56);
  }
}

// Lines that break a word must say so: a word wider than the line is cut with "…", and the words
// around it stay whole.
TEST(ClampLines, AWordWiderThanTheLineIsCutWithAMarkAndTheRestStaysWhole) {
  const QFont font = textFont(TextStyle::caption);
  const QFontMetricsF metrics(font);
  struct Case {
    const char* text;
    double width;  // in advances of "m"
    int maxLines;
  };
  const Case cases[] = {
      {"Belastingaangifte invullen", 6, 3},
      {"Bel de Belastingaangiftebalie over de aanslag", 7, 4},
      {"Vergaderen over de begroting", 8, 3},
      {"Kort", 20, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    const double width = c.width * metrics.horizontalAdvance(QLatin1Char('m'));
    const QStringList words = text.split(QLatin1Char(' '));
    const QStringList lines = clampLines(text, font, width, c.maxLines, LongWords::cut);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size(), c.maxLines);
    for (const QString& line : lines) {
      EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5) << line.toStdString();
      const bool cut = line.endsWith(QChar(0x2026));
      // The mark is taken off before comparing; a line that held nothing else would leave no
      // parts.
      const QStringList parts = (cut ? line.chopped(1) : line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      for (qsizetype i = 0; i < parts.size(); ++i) {
        // In a cut line the last part may be the start of a word, and the parts before it still
        // have to be whole words.
        const bool partial = cut && i == parts.size() - 1;
        const bool found = std::any_of(words.begin(), words.end(), [&](const QString& word) {
          return partial ? word.startsWith(parts[i]) : word == parts[i];
        });
        EXPECT_TRUE(found) << line.toStdString();
      }
    }
  }
  // The next word after a cut one starts its own line.
  const double narrow = 6 * metrics.horizontalAdvance(QLatin1Char('m'));
  const QStringList cut = clampLines(QStringLiteral("Belastingaangifte invullen"), font, narrow, 3, LongWords::cut);
  // Three lines were allowed and two come back: what is cut off a word is dropped, not carried to
  // the next line.
  ASSERT_EQ(cut.size(), 2);
  EXPECT_TRUE(cut[0].endsWith(QChar(0x2026)));
  EXPECT_EQ(cut[1], QStringLiteral("invullen"));
}

}  // namespace
}  // namespace quorvel
