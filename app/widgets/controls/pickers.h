#pragma once

#include "app/widgets/dialogs/confirm_dialog.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "platform/clock.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace quorvel {

class Button;
class MonthGrid;
class PlainLabel;
class TimeColumn;

// What a date is picked for: the picker's title, and the first and last day it lets the user
// choose (an invalid date: no bound on that side).
struct DateChoice {
  QString title;
  QDate first;
  QDate last;

  // `date` brought into the bounds.
  QDate clamped(QDate date) const {
    if (first.isValid() && date < first) return first;
    if (last.isValid() && date > last) return last;
    return date;
  }
  bool allows(QDate date) const { return clamped(date) == date; }
};

// The pickers a screen awaits. The real ones open pop-up routes on the navigator of `origin`'s
// route; a test puts functions in their place that answer at once. None means cancelled; the
// confirmation answers true only when confirmed. The title says what the picked value sets.
struct QUORVEL_EXPORT Pickers {
  std::function<QCoro::Task<std::optional<QDate>>(QWidget* origin, QDate initial, const DateChoice& choice)> date;
  std::function<QCoro::Task<std::optional<QTime>>(QWidget* origin, QTime initial, const QString& title)> time;
  std::function<QCoro::Task<bool>(QWidget* origin, ConfirmText text)> confirm;

  // `clock` gives the date picker its today, for a date not yet set.
  static Pickers real(Clock clock);
};

QUORVEL_EXPORT QCoro::Task<std::optional<QDate>> pickDate(QWidget* origin, QDate initial, QDate today,
                                                          DateChoice choice);
QUORVEL_EXPORT QCoro::Task<std::optional<QTime>> pickTime(QWidget* origin, QTime initial, QString title);

// A month of days to pick one from, with Dutch month and day names; today is marked, and days
// outside the choice's bounds are shown but cannot be chosen.
class QUORVEL_EXPORT DatePicker final : public DialogSurface {
  Q_OBJECT
public:
  // Opens on `initial`, or on `today` when `initial` is not set, brought into the bounds.
  DatePicker(QDate initial, QDate today, DateChoice choice, QWidget* parent = nullptr);
  QDate selected() const;
  // The month on show moves by `months`.
  void showMonth(int months);

signals:
  void chosen(QDate date);
  void cancelled();

private:
  void render();

  DateChoice _choice;
  MonthGrid* _grid;
  PlainLabel* _month;
  Button* _previous;
  Button* _next;
};

// Hours (0 to 23) and minutes, each typed or stepped; the minutes step by 5.
class QUORVEL_EXPORT TimePicker final : public DialogSurface {
  Q_OBJECT
public:
  explicit TimePicker(QTime initial, const QString& title = QString(), QWidget* parent = nullptr);
  QTime selected() const;

signals:
  void chosen(QTime time);
  void cancelled();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  TimeColumn* _hours;
  TimeColumn* _minutes;
};

}  // namespace quorvel
