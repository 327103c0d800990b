#pragma once

#include "app/models/upcoming_card.h"
#include "app/screens/week/week_model.h"
#include "app/widgets/text_fit.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>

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

// What one card chip shows on the column of its day.
struct WeekCardChipShown {
  QString title;
  CardChipLine line;
  bool completed = false;
  QColor boardColor;
  bool operator==(const WeekCardChipShown&) const = default;
};

// One card on a day column: its time (or "Te laat") over its title, with its board's colour on the
// start side. A tap asks to open the card; the view decides whether a long press may lift it.
class WeekCardChip final : public QWidget {
  Q_OBJECT
public:
  WeekCardChip(const UpcomingCard& card, const QDateTime& day, QWidget* parent = nullptr);

  void setCard(const UpcomingCard& card, const QDateTime& day);
  const UpcomingCard& card() const { return _card; }
  const QDateTime& day() const { return _day; }
  const WeekCardChipShown& shown() const { return _shown; }

  // While its card is dragged the chip stays, faded.
  void setDragged(bool dragged);
  bool isDragged() const { return _dragged; }
  // Taps the drag layer does not see (no drag may start from this chip).
  void setHandlesTaps(bool handles) { _handlesTaps = handles; }

  // The chip as the drag preview paints it, at `width`.
  static double heightFor(const WeekCardChipShown& shown, double width, TextFit& fit);
  static void paintChip(QPainter& p, const QRectF& box, const WeekCardChipShown& shown, const AppPalette& palette,
                        TextFit& fit);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

signals:
  void opened();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  UpcomingCard _card;
  QDateTime _day;
  WeekCardChipShown _shown;
  mutable TextFit _fit;
  bool _dragged = false;
  bool _handlesTaps = true;
  bool _pressed = false;
};

}  // namespace quorvel
