#pragma once

#include <QFont>
#include <QPointF>
#include <QStaticText>
#include <QString>

#include <cstddef>
#include <vector>

#include "platform/export.h"

class QPainter;

namespace quorvel {

// The fitted lines of one timeline box, each laid out once and kept until its text or font
// changes: a laid-out text draws several times faster than a plain one.
class QUORVEL_EXPORT TimelineLines {
public:
  // Draws `text` in the painter's pen with its top left at `topLeft`; `index` names the line, so
  // each line keeps its own layout. The painter's font must be `font`.
  void draw(QPainter& p, std::size_t index, const QString& text, const QFont& font, QPointF topLeft);

private:
  struct Line {
    QString text;
    QFont font;
    QStaticText laidOut;
  };
  std::vector<Line> _lines;
};

}  // namespace quorvel
