/*
 * Prepares text for display inside other text: oneLineText flattens and shortens it, and
 * isolatedName builds on that to keep a name's writing direction to itself.
 */
#include "app/services/outside_text.h"

#include <QList>

namespace quorvel {

namespace {

bool breaksTheLine(QChar c) {
  return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool isIsolateMark(QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; }

bool turnsDirection(char32_t c) {
  switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString isolatedName(const QString& name) {
  QString marksDropped;
  marksDropped.reserve(name.size());
  // A closing mark inside the name would otherwise end the wrapper added below too early.
  for (const QChar c : name)
    if (!isIsolateMark(c)) marksDropped.append(c);
  const QString clean = oneLineText(marksDropped, 0);
  bool turns = false;
  // Whole code points, because right-to-left letters beyond the 16-bit range take two QChars.
  for (const char32_t c : clean.toUcs4())
    if (turnsDirection(c)) {
      turns = true;
      break;
    }
  if (!turns) return clean;
  return QChar(0x2068) + clean + QChar(0x2069);
}

QString oneLineText(const QString& text, qsizetype maxChars) {
  QString line;
  line.reserve(text.size());
  bool gap = false;
  for (const QChar c : text) {
    if (breaksTheLine(c)) {
      gap = true;
      continue;
    }
    // No space is added at the start or beside an existing one.
    if (gap && !line.isEmpty() && !line.back().isSpace() && !c.isSpace()) line.append(QLatin1Char(' '));
    gap = false;
    line.append(c);
  }
  line = line.trimmed();
  if (maxChars < 1 || line.size() <= maxChars) return line;
  // One place is kept for the ellipsis: at 5, "abcdef" becomes "abcd…".
  qsizetype cut = maxChars - 1;
  // Cutting after a high surrogate would leave half a character, so it goes as well.
  if (cut > 0 && line.at(cut - 1).isHighSurrogate()) --cut;
  return line.left(cut) + QChar(0x2026);
}

}  // namespace quorvel
