#pragma once

#include "app/models/cal_event.h"
#include "app/widgets/text_fit.h"

#include <QWidget>

namespace quorvel {

// One calendar event on a day column: outlined, its start and title (the title alone when it
// lasts all day). A tap asks for its details.
class WeekEventChip final : public QWidget {
  Q_OBJECT
public:
  explicit WeekEventChip(const CalEvent& event, QWidget* parent = nullptr);

  void setEvent(const CalEvent& event);
  const CalEvent& calEvent() const { return _event; }
  const QString& text() const { return _text; }

  // "week-event-" with the calendar and the uid.
  static QString keyOf(const CalEvent& event);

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
  CalEvent _event;
  QString _text;
  mutable TextFit _fit;
  bool _pressed = false;
};

}  // namespace quorvel
