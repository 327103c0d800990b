/*
 * Keeps a prepared layout per line index and rebuilds it only when that line's text or font
 * differs.
 */
#include "app/screens/today/timeline_lines.h"

#include <QPainter>

namespace quorvel {

void TimelineLines::draw(QPainter& p, std::size_t index, const QString& text, const QFont& font, QPointF topLeft) {
  if (_lines.size() <= index) _lines.resize(index + 1);
  Line& line = _lines[index];
  if (line.text != text || line.font != font) {
    line.text = text;
    line.font = font;
    line.laidOut = QStaticText(text);
    // Without this Qt guesses the format, and a title that looks like HTML would be drawn as
    // markup.
    line.laidOut.setTextFormat(Qt::PlainText);
    line.laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    line.laidOut.prepare(QTransform(), font);
  }
  p.drawStaticText(topLeft, line.laidOut);
}

}  // namespace quorvel
