#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStaticText>
#include <QStringList>
#include <QWidget>

#include <vector>

class QPainter;

namespace quorvel {

struct AppPalette;

struct WeekChipMetrics {
  double padding = 8;
  double radius = 8;
  double stripe = 3;
  double lineText = 10;
  double titleText = 12;
  int titleLines = 3;
  double lineGap = 2;
  double eventText = 11;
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

// Lines a chip paints, shaped when they change and drawn as they are on every paint after that.
class WeekChipLines {
public:
  // Each line at `left`, the first with its top at `top`, one `lineHeight` apart; returns the y
  // below the last.
  double draw(QPainter& p, double left, double top, const QStringList& lines, const QFont& font, double lineHeight);

private:
  QStringList _lines;
  QFont _font;
  std::vector<QStaticText> _shaped;
};

// What the week's card and event chips share: a Tab stop that opens on a tap, Enter or Space, with
// the focus ring over what the chip paints, and a height that follows the width.
class WeekChip : public QWidget {
  Q_OBJECT
public:
  bool hasHeightForWidth() const override { return true; }
  // Taps the drag layer does not see (no drag may start from this chip).
  void setHandlesTaps(bool handles) { _handlesTaps = handles; }
  // The height at `width` without laying out its text, for a chip far below what the list shows.
  virtual int estimatedHeight(int width) const = 0;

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
