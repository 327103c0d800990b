#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include "app/theme/text_styles.h"
#include "platform/export.h"

#include <vector>

class QPainter;

namespace quorvel {

struct AppPalette;

struct WeekChipMetrics {
  double padding = 8;
  double radius = 8;
  double stripe = 3;
  TextStyle lineText = TextStyle::labelTiny;
  TextStyle titleText = TextStyle::caption;
  int titleLines = 3;
  double lineGap = 2;
  TextStyle eventText = TextStyle::labelSmall;
  int eventLines = 2;
  int previewWidth = 130;
  double previewOpacity = 0.9;
  double draggedOpacity = 0.35;
};

// A chip's rounded shape: filled or outlined, with an optional stripe along the start edge.
struct WeekChipShape {
  QColor fill;     // invalid: not filled
  QColor outline;  // invalid: no outline
  QColor stripe;   // invalid: no stripe
  bool operator==(const WeekChipShape&) const = default;
};

// Paints the shape into `box`. Chips of one column share a few sizes, so the antialiased shape is
// drawn once per size and colours and copied after that.
void paintWeekChipShape(QPainter& p, const QRectF& box, const WeekChipShape& shape);

// A chip's text wrapped at word boundaries into at most `maxLines` lines, the last one elided, a
// word wider than the chip cut with an ellipsis; shaped once per text, font and width, so every
// paint reads the same glyphs. Heights count the same lines with weekChipLineCount.
class QUORVEL_EXPORT WeekChipText {
public:
  // The lines at `left`, the first with its top at `top`, one `lineHeight` apart.
  void draw(QPainter& p, double left, double top, const QString& text, const QFont& font, double width, int maxLines,
            double lineHeight);
  // The shown lines, as text.
  const QStringList& lines() const { return _strings; }

private:
  void fit(const QString& text, const QFont& font, double width, int maxLines);

  QString _text;
  QFont _font;
  double _width = -1;
  int _maxLines = 0;
  std::vector<QList<QGlyphRun>> _lines;
  QStringList _strings;
};

// What the week's card and event chips share: a Tab stop that opens on a tap, Enter or Space, with
// the focus ring over what the chip paints, and a height that follows the width.
class QUORVEL_EXPORT WeekChip : public QWidget {
  Q_OBJECT
public:
  bool hasHeightForWidth() const override { return true; }
  // Taps the drag layer does not see (no drag may start from this chip).
  void setHandlesTaps(bool handles) { _handlesTaps = handles; }

signals:
  void opened();

protected:
  WeekChip(const QString& key, QWidget* parent);

  virtual void paintBody(QPainter& p, const AppPalette& palette) = 0;
  // A tap while this is false opens nothing (a card that is being dragged).
  virtual bool opensOnTap() const { return true; }

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool _handlesTaps = true;
  bool _pressed = false;
};

}  // namespace quorvel
