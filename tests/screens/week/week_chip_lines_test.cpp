#include "app/screens/week/week_chip_lines.h"

#include "app/screens/week/week_card_chip.h"
#include "app/services/local_time.h"
#include "app/theme/text_styles.h"
#include "app/widgets/text/clamped_label.h"
#include "tests/services/planning_fixtures.h"
#include "tests/support/bundled_fonts.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <set>

namespace quorvel {
namespace {

using test::local;
using test::makeCard;

const QString kShortTitle = QStringLiteral("Boodschappen");
const QString kLongTitle = QStringLiteral("Kaart met een titel van twee regels of meer, en dan nog een paar woorden");

// What a cold measurement says: the fonts installed changed, so nothing counted before stands.
void forgetCounts() { emit qGuiApp->fontDatabaseChanged(); }

// The narrowest width at which the long title takes two lines in `font`, whatever its metrics.
double twoLineWidth(const QFont& font) {
  for (double width = 40; width < 2000; width += 5)
    if (clampLines(kLongTitle, font, width, 3, LongWords::cut).size() == 2) return width;
  return 400;
}

// Each step changes one thing the count depends on after the one before was counted (and kept),
// and still reads what a fresh layout of that text gives.
TEST(WeekChipLines, CountsStayThoseOfAFreshLayoutAfterEveryChange) {
  test::loadTestFonts();
  const double twoLines = twoLineWidth(textFont(TextStyle::caption));
  struct Case {
    const char* what;
    QString text;
    TextStyle style;
    double width;
  };
  const Case cases[] = {
      {"first", kShortTitle, TextStyle::caption, 120},
      {"retitled", kLongTitle, TextStyle::caption, 120},
      {"narrower", kLongTitle, TextStyle::caption, 60},
      {"wider", kLongTitle, TextStyle::caption, twoLines},
      {"a larger style", kLongTitle, TextStyle::headlineLarge, 400},
      {"a smaller style", kLongTitle, TextStyle::captionTiny, 120},
      {"back to the first", kShortTitle, TextStyle::caption, 120},
  };
  std::set<int> counts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QFont font = textFont(c.style);
    const int fresh = int(clampLines(c.text, font, c.width, 3, LongWords::cut).size());
    EXPECT_EQ(weekChipLineCount(c.text, font, c.width, 3), fresh);
    EXPECT_EQ(weekChipLineCount(c.text, font, c.width, 2), std::min(fresh, 2));
    counts.insert(fresh);
  }
  // The table moves the count, so a count kept for the wrong key would show.
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));
}

// A text counted once is laid out no more, until the fonts installed change.
TEST(WeekChipLines, ATextIsLaidOutOncePerFontAndWidthUntilTheFontsChange) {
  test::loadTestFonts();
  const QFont font = textFont(TextStyle::caption);
  const int first = weekChipLineCount(kLongTitle, font, 97, 3);
  const int layouts = weekChipLineLayouts();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(weekChipLineCount(kLongTitle, font, 97, 3), first);
  EXPECT_EQ(weekChipLineLayouts(), layouts);
  forgetCounts();
  EXPECT_EQ(weekChipLineCount(kLongTitle, font, 97, 3), first);
  EXPECT_EQ(weekChipLineLayouts(), layouts + 1);
}

// A chip retitled, completed (its title struck through) or shown at another width has the height
// a cold measurement of its card gives, standing or not.
TEST(WeekChipLines, AChipsHeightFollowsItsTitleItsWidthAndItsStyle) {
  test::loadTestFonts();
  const QDateTime day = local(2026, 12, 16, 0);
  struct Case {
    const char* what;
    QString title;
    bool done;
    int width;
  };
  const Case cases[] = {
      {"first", kShortTitle, false, 140},        {"retitled", kLongTitle, false, 140},
      {"narrower", kLongTitle, false, 90},       {"wider", kLongTitle, false, 300},
      {"completed", kLongTitle, true, 300},      {"wider still", kLongTitle, true, 600},
      {"retitled back", kShortTitle, false, 90},
  };
  WeekCardChip chip(makeCard({.id = QStringLiteral("c"), .title = kShortTitle}), day);
  std::set<int> heights;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UpcomingCard card =
        makeCard({.id = QStringLiteral("c"), .title = c.title, .start = local(2026, 12, 16, 9), .done = c.done});
    chip.setCard(card, day);
    const int standing = chip.heightForWidth(c.width);
    const int measured = WeekCardChip::heightOf(card, day, c.width);
    forgetCounts();
    const int fresh = WeekCardChip::heightOf(card, day, c.width);
    EXPECT_EQ(standing, fresh);
    EXPECT_EQ(measured, fresh);
    heights.insert(fresh);
  }
  EXPECT_GE(heights.size(), 3u);
}

}  // namespace
}  // namespace quorvel
