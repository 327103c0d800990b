#pragma once

#include "app/models/upcoming_card.h"
#include "app/screens/week/week_chip.h"
#include "app/screens/week/week_model.h"

#include <QColor>
#include <QDateTime>

namespace quorvel {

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
class QUORVEL_EXPORT WeekCardChip final : public WeekChip {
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

  // The laid-out first line and title, kept between paints.
  struct Text {
    WeekChipText line;
    WeekChipText title;
  };
  // The height of the chip as it and the drag preview paint it, at `width`.
  static double heightFor(const WeekCardChipShown& shown, double width);
  static void paintChip(QPainter& p, const QRectF& box, const WeekCardChipShown& shown, const AppPalette& palette,
                        Text& text);

  int heightForWidth(int width) const override;
  // The height its chip takes at `width`, worked out without a chip and without the first line's
  // text: a long day measures every card, and shows a few.
  static int heightOf(const UpcomingCard& card, const QDateTime& day, int width);
  QSize sizeHint() const override;
  // How many times any card chip took a new look (made, or given a card that shows otherwise), and
  // how many heights heightOf worked out: for tests and benches, which count what a change costs.
  static int lookCount();
  static int measureCount();

protected:
  void paintBody(QPainter& p, const AppPalette& palette) override;
  bool opensOnTap() const override { return !_dragged; }

private:
  void nameForReaders();
  UpcomingCard _card;
  QDateTime _day;
  WeekCardChipShown _shown;
  mutable Text _text;
  bool _dragged = false;
};

}  // namespace quorvel
