/*
 * Checks how text from elsewhere is made fit to stand inside a line of the interface: names are
 * wrapped so their writing direction cannot spill over, and longer text is flattened to one line
 * and cut to a maximum length.
 */
#include "app/services/outside_text.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// First strong isolate: opens a run whose direction is kept apart from the text around it, until
// the pop directional isolate below closes it.
const QString fsi(QChar(0x2068));
const QString pdi(QChar(0x2069));

TEST(IsolatedName, IsolatesOnlyNamesThatTurnTheDirection) {
  struct Case {
    QString name;
    QString joined;
  };
  // In "twee\nregels" the break becomes a space, and the trailing tab and isolate mark vanish.
  // Nothing that turns the direction is left, so that name stays unwrapped.
  const Case cases[] = {
      {"Werk", "Werk"},
      {"R&D 2026!", "R&D 2026!"},
      {"", ""},
      {QString::fromUtf8("Boodschappen \u202Eetlaat"), fsi + QString::fromUtf8("Boodschappen \u202Eetlaat") + pdi},
      {QString::fromUtf8("\u05E2\u05D1\u05D5\u05D3\u05D4"),
       fsi + QString::fromUtf8("\u05E2\u05D1\u05D5\u05D3\u05D4") + pdi},
      {QString::fromUtf8("\u0639\u0645\u0644 1"), fsi + QString::fromUtf8("\u0639\u0645\u0644 1") + pdi},
      // A mark of its own cannot end the isolate early; control characters go.
      {QString::fromUtf8("a\u2069\u202Eb"), fsi + QString::fromUtf8("a\u202Eb") + pdi},
      {QString::fromUtf8("twee\nregels\t\u2066"), "twee regels"},
  };
  for (const Case& c : cases) EXPECT_EQ(isolatedName(c.name), c.joined) << c.name.toStdString();
}

TEST(OneLineText, DropsLineBreaksAndElides) {
  struct Case {
    QString text;
    qsizetype max;
    QString line;
  };
  // One emoji takes two UTF-16 units, so the row using it has 7 against a maximum of 6. Keeping
  // five units plus the ellipsis would split the pair, so the whole emoji goes.
  const QString emoji = QString::fromUtf8("\U0001F600");
  const Case cases[] = {
      {"Tandarts", 100, "Tandarts"},
      {"  Bel\r\nJan\n\n terug\u0007 ", 100, "Bel Jan terug"},
      {QString::fromUtf8("een\u2028twee"), 100, "een twee"},
      {"abcdef", 6, "abcdef"},
      {"abcdefg", 6, QString::fromUtf8("abcde\u2026")},
      {"abcd" + emoji + "x", 6, QString::fromUtf8("abcd\u2026")},
      {QString(500, QLatin1Char('x')), 100, QString(99, QLatin1Char('x')) + QChar(0x2026)},
  };
  for (const Case& c : cases) EXPECT_EQ(oneLineText(c.text, c.max), c.line) << c.text.toStdString();
}

}  // namespace
}  // namespace quorvel
