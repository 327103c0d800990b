#pragma once

#include "app/widgets/confirm_dialog.h"
#include "app/widgets/dialog_surface.h"
#include "platform/clock.h"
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

// The pickers a screen awaits. The real ones open pop-up routes on the navigator of `origin`'s
// route; a test puts functions in their place that answer at once. None means cancelled; the
// confirmation answers true only when confirmed.
struct QUORVEL_EXPORT Pickers {
  std::function<QCoro::Task<std::optional<QDate>>(QWidget* origin, QDate initial)> date;
  std::function<QCoro::Task<std::optional<QTime>>(QWidget* origin, QTime initial)> time;
  std::function<QCoro::Task<bool>(QWidget* origin, ConfirmText text)> confirm;

  // `clock` gives the date picker its today, for a date not yet set.
  static Pickers real(Clock clock);
};

QUORVEL_EXPORT QCoro::Task<std::optional<QDate>> pickDate(QWidget* origin, QDate initial, QDate today);
QUORVEL_EXPORT QCoro::Task<std::optional<QTime>> pickTime(QWidget* origin, QTime initial);

// A month of days to pick one from, with Dutch month and day names.
class QUORVEL_EXPORT DatePicker final : public DialogSurface {
  Q_OBJECT
public:
  // Opens on `initial`, or on `today` when `initial` is not set.
  DatePicker(QDate initial, QDate today, QWidget* parent = nullptr);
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
