#pragma once

#include "app/models/cal_event.h"
#include "app/screens/week/week_chip.h"

namespace quorvel {

// One calendar event on a day column: outlined, its start and title (the title alone when it
// lasts all day). A tap asks for its details.
class QUORVEL_EXPORT WeekEventChip final : public WeekChip {
  Q_OBJECT
public:
  explicit WeekEventChip(const CalEvent& event, QWidget* parent = nullptr);

  void setEvent(const CalEvent& event);
  const CalEvent& calEvent() const { return _event; }
  const QString& text() const { return _text; }

  // "week-event-" with the calendar and the uid.
  static QString keyOf(const CalEvent& event);

  int heightForWidth(int width) const override;
  // The height its chip takes at `width`, without a chip.
  static int heightOf(const CalEvent& event, int width);
  QSize sizeHint() const override;

protected:
  void paintBody(QPainter& p, const AppPalette& palette) override;

private:
  CalEvent _event;
  QString _text;
  mutable WeekChipText _laidOut;
};

}  // namespace quorvel
