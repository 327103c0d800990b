#include <gtest/gtest.h>

#include <QTextLayout>
#include <QTextOption>

#include <random>

#include "app/theme/text_styles.h"
#include "app/widgets/text/wrap_count.h"
#include "tests/support/bundled_fonts.h"

namespace quorvel {
namespace {

// The lines QTextLayout makes of `text`, up to `maxLines` + 1, and whether they all have `height`.
int wrapCountLaidOut(const QString& text, const QFont& font, double width, int maxLines, double height,
                     bool& heightsMatch) {
  QTextLayout layout(text, font);
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  heightsMatch = true;
  for (QTextLine line = layout.createLine(); line.isValid() && lines <= maxLines; line = layout.createLine()) {
    line.setLineWidth(width);
    heightsMatch = heightsMatch && line.height() == height;
    ++lines;
  }
  layout.endLayout();
  return lines;
}

// Titles made of words that break and kern in every way the count knows, and of some it leaves to
// a layout (a link, an emoji, a hyphen inside a word, a word longer than a line).
QStringList wrapCountTitles() {
  const QStringList words = {
      QStringLiteral("Kaart"),
      QStringLiteral("offerte"),
      QStringLiteral("auto's"),
      QStringLiteral("(concept)"),
      QStringLiteral("klaar?"),
      QStringLiteral("nu!"),
      QStringLiteral("-"),
      QStringLiteral("1.5"),
      QStringLiteral("Één"),
      QStringLiteral("straße"),
      QStringLiteral("fijn,"),
      QStringLiteral("brief"),
      QStringLiteral("Tyf"),
      QStringLiteral("AVW"),
      QStringLiteral("j'y"),
      QStringLiteral("\"Yvonne\""),
      QStringLiteral("WAT"),
      QStringLiteral("f."),
      QStringLiteral("17:30;"),
      QStringLiteral("ijs"),
      QStringLiteral("Overeenkomstvoorwaardenbeoordelingscommissie"),
      QStringLiteral("e-mail"),
      QStringLiteral("https://voorbeeld.nl/pad"),
      QStringLiteral("🎉"),
      QStringLiteral("'t"),
      QStringLiteral("a.(b)"),
      QStringLiteral("wel?ja"),
      QStringLiteral("x"),
  };
  std::mt19937 random(46);
  QStringList titles;
  for (int i = 0; i < 1500; ++i) {
    QString title;
    const int count = 1 + int(random() % 14);
    for (int w = 0; w < count; ++w) {
      if (w > 0) title += random() % 9 == 0 ? QStringLiteral("  ") : QStringLiteral(" ");
      title += words[qsizetype(random() % words.size())];
    }
    titles.append(title);
  }
  return titles;
}

// Wherever the count answers, it is what the layout makes; and it answers for most titles.
TEST(WrapCount, CountsTheLinesTheLayoutMakesWhereverItAnswers) {
  test::loadTestFonts();
  QFont struck = textFont(TextStyle::bodyLarge);
  struck.setStrikeOut(true);
  const QList<QFont> fonts = {textFont(TextStyle::bodyLarge), struck, textFont(TextStyle::body),
                              textFont(TextStyle::titleSmall)};
  const QStringList titles = wrapCountTitles();
  for (const QFont& font : fonts) {
    WrapCount count(font);
    for (const double width : {60.0, 150.0, 202.0, 257.5}) {
      int answered = 0;
      for (const QString& title : titles) {
        const std::optional<int> lines = count.lines(title, width, 3);
        if (!lines) continue;
        ++answered;
        bool heightsMatch = false;
        const int laidOut = wrapCountLaidOut(title, font, width, 3, count.lineHeight(), heightsMatch);
        ASSERT_EQ(*lines, laidOut) << title.toStdString() << " at " << width << " in " << font.toString().toStdString();
        ASSERT_TRUE(heightsMatch) << title.toStdString();
      }
      // Half the words are ones the count knows; at a narrow width more titles hold a word too long.
      EXPECT_GT(answered, titles.size() / (width < 100 ? 20 : 8)) << width;
    }
  }
}

TEST(WrapCount, LeavesTextItCannotTellToALayout) {
  test::loadTestFonts();
  WrapCount count(textFont(TextStyle::bodyLarge));
  for (const QString& text :
       {QString(), QStringLiteral(" voor"), QStringLiteral("na "), QStringLiteral("e-mail"), QStringLiteral("a\nb"),
        QStringLiteral("🎉 feest"), QStringLiteral("Ωmega"), QString(60, u'x')}) {
    EXPECT_FALSE(count.lines(text, 200, 3)) << text.toStdString();
  }
  EXPECT_EQ(count.lines(QStringLiteral("Kort"), 200, 3), 1);
  EXPECT_EQ(count.lines(QStringLiteral("een twee drie vier vijf zes zeven acht negen tien elf twaalf dertien"), 60, 3),
            4);
}

TEST(WrapCount, ShapesEachWordOncePerFont) {
  test::loadTestFonts();
  WrapCount count(textFont(TextStyle::bodyLarge));
  count.lines(QStringLiteral("Kaart 1 van lijst 2"), 200, 3);
  const int before = WrapCount::shapedCount();
  for (int i = 0; i < 50; ++i) count.lines(QStringLiteral("Kaart 1 van lijst 2 van start 1"), 200, 3);
  EXPECT_EQ(WrapCount::shapedCount() - before, 1);  // "start"
}

}  // namespace
}  // namespace quorvel
