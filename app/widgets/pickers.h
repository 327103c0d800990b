#pragma once

#include "app/widgets/dialog_surface.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QTime>

#include <functional>
#include <optional>

namespace quorvel {

class Button;
class MonthGrid;
class PlainLabel;
class TimeColumn;

// The pickers a screen awaits. The real ones open pop-up routes on the navigator of `origin`;
// a test puts functions in their place that answer at once. None means cancelled.
struct QUORVEL_EXPORT Pickers {
  std::function<QCoro::Task<std::optional<QDate>>(QWidget* origin, QDate initial)> date;
  std::function<QCoro::Task<std::optional<QTime>>(QWidget* origin, QTime initial)> time;

  static Pickers real();
};

QUORVEL_EXPORT QCoro::Task<std::optional<QDate>> pickDate(QWidget* origin, QDate initial);
QUORVEL_EXPORT QCoro::Task<std::optional<QTime>> pickTime(QWidget* origin, QTime initial);

// A month of days to pick one from, with Dutch month and day names.
class QUORVEL_EXPORT DatePicker final : public DialogSurface {
  Q_OBJECT
public:
  explicit DatePicker(QDate initial, QWidget* parent = nullptr);
  QDate selected() const;
  // The month on show moves by `months`.
  void showMonth(int months);

signals:
  void chosen(QDate date);
  void cancelled();

private:
  void render();

  MonthGrid* _grid;
  PlainLabel* _title;
};

// Hours (0 to 23) and minutes.
class QUORVEL_EXPORT TimePicker final : public DialogSurface {
  Q_OBJECT
public:
  explicit TimePicker(QTime initial, QWidget* parent = nullptr);
  QTime selected() const;

signals:
  void chosen(QTime time);
  void cancelled();

private:
  TimeColumn* _hours;
  TimeColumn* _minutes;
};

}  // namespace quorvel
