#include "app/widgets/text/wrap_count.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

int gWrapCountShaped = 0;

// The code points whose glyphs are kept; beyond them a text is laid out.
constexpr char16_t kWrapCountGlyphs = 0x250;
// Beyond this many words the cache starts over.
constexpr qsizetype kWrapCountWords = 50'000;
// Advances are sums of 1/64 px; what lies closer to the width than this is left to a layout.
constexpr double kWrapCountHair = 0.25;

// The line-breaking classes that the counted texts may hold.
enum class WrapClass { letter, space, infix, quote, exclaim, hyphen, open, close, other };

WrapClass wrapClassOf(QChar c) {
  const char16_t u = c.unicode();
  if (u == u' ') return WrapClass::space;
  if (u >= u'0' && u <= u'9') return WrapClass::letter;
  switch (u) {
    case u'.':
    case u',':
    case u':':
    case u';':
      return WrapClass::infix;
    case u'\'':
    case u'"':
      return WrapClass::quote;
    case u'!':
    case u'?':
      return WrapClass::exclaim;
    case u'-':
      return WrapClass::hyphen;
    case u'(':
      return WrapClass::open;
    case u')':
      return WrapClass::close;
    default:
      break;
  }
  // Latin letters; the ordinal indicators break as ambiguous-width marks.
  if (u < kWrapCountGlyphs && u != 0xaa && u != 0xba && c.isLetter()) return WrapClass::letter;
  return WrapClass::other;
}

// Whether the break rules between `before` and `after` are those the count assumes: a break
// after a run of spaces and nowhere else. The pairs that break (or do not) otherwise are left to
// a layout.
bool wrapPairKnown(WrapClass before, WrapClass after) {
  if (before == WrapClass::space)
    return after != WrapClass::infix && after != WrapClass::quote && after != WrapClass::exclaim &&
           after != WrapClass::close;
  if (after == WrapClass::open)
    return before == WrapClass::letter || before == WrapClass::quote || before == WrapClass::open;
  if (before == WrapClass::exclaim || before == WrapClass::hyphen) return after != WrapClass::letter;
  return true;
}

}  // namespace

int WrapCount::shapedCount() { return gWrapCountShaped; }

WrapCount::WrapCount(const QFont& font) : _font(font), _glyphs(kWrapCountGlyphs) {
  QTextLayout layout(QStringLiteral("x"), font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1000);
  layout.endLayout();
  _lineHeight = line.height();
  _space = advance(u" ");
}

double WrapCount::advance(QStringView text) {
  const QString key = QString::fromRawData(text.data(), text.size());
  auto found = _words.constFind(key);
  if (found != _words.cend()) return *found;
  if (_words.size() >= kWrapCountWords) _words.clear();
  ++gWrapCountShaped;
  const double width = QFontMetricsF(_font).horizontalAdvance(key);
  _words.insert(text.toString(), width);
  return width;
}

const WrapCount::Glyph& WrapCount::glyph(QChar c) {
  Glyph& glyph = _glyphs[c.unicode()];
  if (glyph.known) return glyph;
  glyph.known = true;
  const QFontMetricsF metrics(_font);
  glyph.inFont = metrics.inFont(c);
  if (!glyph.inFont) return glyph;
  const QString alone(c);
  const double width = advance(alone);
  glyph.kernBeforeSpace = metrics.horizontalAdvance(alone + QLatin1Char(' ')) - width - _space;
  glyph.kernAfterSpace = metrics.horizontalAdvance(QLatin1Char(' ') + alone) - width - _space;
  glyph.overhang = std::max(0.0, -metrics.rightBearing(c));
  return glyph;
}

std::optional<int> WrapCount::lines(const QString& text, double width, int maxLines) {
  const qsizetype n = text.size();
  if (n == 0 || text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' ')) return std::nullopt;
  // The layout's width is in 1/64 px.
  const double room = std::round(width * 64) / 64;
  int count = 1;
  double line = 0;  // the words on the line so far, with the spaces between them
  qsizetype at = 0;
  qsizetype spaces = 0;  // before the word at `at`
  while (at < n) {
    qsizetype end = at;
    WrapClass before = WrapClass::space;
    for (; end < n; ++end) {
      const WrapClass kind = wrapClassOf(text[end]);
      if (kind == WrapClass::space) break;
      if (kind == WrapClass::other || !wrapPairKnown(before, kind) || !glyph(text[end]).inFont) return std::nullopt;
      before = kind;
    }
    const double word = advance(QStringView(text).sliced(at, end - at));
    const double overhang = glyph(text[end - 1]).overhang;
    const double joined = at == 0 ? word
                                  : line + advance(QStringView(text).sliced(at - spaces, spaces)) +
                                        glyph(text[at - spaces - 1]).kernBeforeSpace + glyph(text[at]).kernAfterSpace +
                                        word;
    if (at > 0 && joined + overhang + kWrapCountHair <= room) {
      line = joined;
    } else if (at == 0 || joined - kWrapCountHair > room) {
      if (at > 0 && ++count > maxLines) return maxLines + 1;
      // A word wider than the line is broken inside.
      if (word + overhang + kWrapCountHair > room) return std::nullopt;
      line = word;
    } else {
      return std::nullopt;
    }
    at = end;
    while (at < n && text[at] == QLatin1Char(' ')) ++at;
    spaces = at - end;
  }
  return count;
}

}  // namespace quorvel
