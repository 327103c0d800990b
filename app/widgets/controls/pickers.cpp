/*
 * Builds the pop-ups for a date and a time and awaits them as coroutines that end with the value
 * or with nothing. A public function makes the picker and hands it to pushPicker, which finds the
 * navigator through the origin's route, ties the picker's signals to closing the dialog and waits.
 * In the date picker the grid owns the selected day and the month on show, and the header is
 * refreshed from it after a change. In the time picker each column owns its number, and the dialog
 * reads both when the user accepts.
 */
#include "app/widgets/controls/pickers.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/plain_label.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quorvel {

namespace {

// Some sizes depend on each other: a disc of 34 in a cell of 40 leaves 3 on each side, just the
// outset of the focus ring around the selected day. A larger disc would push that ring into the
// neighbouring cells.
struct PickerMetrics {
  int padding = 22;
  int cell = 40;    // one day of the month grid
  int dayDot = 34;  // the selected day's disc
  int headerGap = 12;
  int actionsGap = 16;
  int columnWidth = 92;  // an hour or minute column
  int digitsHeight = 64;
  double todayRing = 1.5;
  double outsideOpacity = 0.45;
  int minuteStep = 5;
};
constexpr PickerMetrics kM;

// Built once, on first use. Day names, month names and the text for screen readers share it, so
// they stay Dutch whatever the system's locale is.
const QLocale& dutch() {
  static const QLocale locale(QLocale::Dutch, QLocale::Netherlands);
  return locale;
}

Navigator* navigatorOf(QWidget* origin) {
  Route* route = Route::of(origin);
  return route ? route->navigator() : nullptr;
}

// Runs `picker` as a pop-up and ends it with what the picker chose, or empty on cancel.
template <typename Picker, typename Value>
QCoro::Task<std::optional<Value>> pushPicker(QWidget* origin, Picker* picker) {
  // The origin may be destroyed while the dialog is open. This guarded pointer lives in the
  // coroutine's frame and turns null then, which the check after the wait relies on.
  QPointer<QWidget> self(origin);
  Navigator* navigator = origin ? navigatorOf(origin) : nullptr;
  if (!navigator) {
    // No dialog takes the picker over on this path, so it is deleted here, and the caller gets the
    // same answer as for a cancel.
    delete picker;
    co_return std::nullopt;
  }
  // The picker is also the context object, so the connection ends with it. A close that carries a
  // value is a choice; the one below carries none.
  QObject::connect(picker, &Picker::chosen, picker, [picker](Value v) { closeDialog(picker, QVariant::fromValue(v)); });
  QObject::connect(picker, &Picker::cancelled, picker, [picker] { closeDialog(picker); });
  // The focus starts where the keys work: the days, or the hours to type.
  const std::optional<Value> result =
      co_await showDialog<Value>(*navigator, picker, {.autofocus = picker->focusProxy()});
  // With the origin gone the choice is dropped, even if the user made one.
  if (!self) co_return std::nullopt;
  co_return result;
}

// The buttons belong to `owner` at once, but the layout has no parent until the caller adds it to
// another. The caller must also connect the two buttons it gets back through the pointers.
QHBoxLayout* actionRow(QWidget* owner, Button** cancel, Button** ok) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  *cancel = new Button(ButtonKind::text, QStringLiteral("Annuleren"), owner);
  (*cancel)->setObjectName(QStringLiteral("picker-cancel"));
  *ok = new Button(ButtonKind::filled, QStringLiteral("OK"), owner);
  (*ok)->setObjectName(QStringLiteral("picker-ok"));
  row->addWidget(*cancel);
  row->addSpacing(8);
  row->addWidget(*ok);
  return row;
}

}  // namespace

// --- the month grid --------------------------------------------------------------------------------

// Six weeks from Monday; days of other months stay empty. Arrows move the selection, Enter picks.
// Today carries a ring; days outside the bounds are faint and take no click, and the selection
// never leaves the bounds.
class MonthGrid final : public QWidget {
  Q_OBJECT
public:
  MonthGrid(QDate selected, QDate today, DateChoice bounds, QWidget* parent)
      : QWidget(parent), _today(today), _bounds(std::move(bounds)) {
    setObjectName(QStringLiteral("date-picker-grid"));
    setFocusPolicy(Qt::StrongFocus);
    // Seven rows: the day names and six weeks. Six are enough, since at most 6 empty cells and 31
    // days make 37 cells, and the last falls in the sixth week.
    setFixedSize(kM.cell * 7, kM.cell * 7);
    // Clamped before the month is derived from it, so the grid opens on the month that holds the
    // selected day.
    _selected = _bounds.clamped(selected);
    _month = QDate(_selected.year(), _selected.month(), 1);
    setAccessibleRole(this, QAccessible::List);
    nameForReaders();
  }

  QDate selected() const { return _selected; }
  QDate month() const { return _month; }
  // Changes only the month on show: the selection stays where it was and `moved` is not emitted,
  // so the caller refreshes its own header.
  void setMonth(QDate first) {
    _month = first;
    update();
  }

signals:
  void moved();
  void picked();

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(textFont(TextStyle::label));
    p.setPen(pal.muted);
    for (int d = 0; d < 7; ++d) {
      p.drawText(QRect(d * kM.cell, 0, kM.cell, kM.cell), Qt::AlignCenter,
                 dutch().dayName(d + 1, QLocale::ShortFormat).left(2));
    }
    p.setFont(textFont(TextStyle::body));
    // The empty cells before day 1, from 0 for a Monday to 6 for a Sunday. In a month that starts
    // on a Thursday this is 3: day 1 lands in column 3 of the first week, and day 5 has index 7,
    // so column 0 of the second.
    const int lead = _month.dayOfWeek() - 1;
    for (int day = 1; day <= _month.daysInMonth(); ++day) {
      const int index = lead + day - 1;
      const QRect cell((index % 7) * kM.cell, (index / 7 + 1) * kM.cell, kM.cell, kM.cell);
      const QDate date = _month.addDays(day - 1);
      const bool isSelected = date == _selected;
      QRect disc(0, 0, kM.dayDot, kM.dayDot);
      disc.moveCenter(cell.center());
      if (isSelected) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.accent);
        p.drawEllipse(disc);
        if (showsFocusRing(this)) paintFocusRing(p, QRectF(disc).adjusted(-3, -3, 3, 3), kM.dayDot, pal.accent);
      } else if (date == _today) {
        p.setPen(QPen(pal.accent, kM.todayRing));
        p.setBrush(Qt::NoBrush);
        // A pen draws half its width on each side of the path. Moving the path inward by 0.75
        // keeps the ring of 1.5 within the disc's size.
        p.drawEllipse(QRectF(disc).adjusted(kM.todayRing / 2, kM.todayRing / 2, -kM.todayRing / 2, -kM.todayRing / 2));
      }
      QColor ink = isSelected ? pal.onAccent : date == _today ? pal.accent : pal.ink;
      // Comes last so that the bounds win over the other colours: today outside them keeps its
      // ring but gets a faint number.
      if (!_bounds.allows(date)) ink = withOpacity(pal.muted, kM.outsideOpacity);
      p.setPen(ink);
      p.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    const std::optional<QDate> date = dateAt(event->position().toPoint());
    if (date && _bounds.allows(*date)) select(*date);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    const std::optional<QDate> date = dateAt(event->position().toPoint());
    if (!date || !_bounds.allows(*date)) return;
    // Selects first, so that `picked` finds the day under the pointer as the selection when the
    // listener reads it.
    select(*date);
    emit picked();
  }

  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left:
        select(_selected.addDays(-1));
        return;
      case Qt::Key_Right:
        select(_selected.addDays(1));
        return;
      case Qt::Key_Up:
        select(_selected.addDays(-7));
        return;
      case Qt::Key_Down:
        select(_selected.addDays(7));
        return;
      case Qt::Key_PageUp:
        // QDate shortens the day where the target month lacks it: 31 January goes to the last day
        // of February, and another Page Down then keeps that day number in March.
        select(_selected.addMonths(-1));
        return;
      case Qt::Key_PageDown:
        select(_selected.addMonths(1));
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        emit picked();
        return;
      default:
        // The base class ignores the key, which lets it travel on to the dialog.
        QWidget::keyPressEvent(event);
    }
  }

private:
  // The inverse of the cell arithmetic in paintEvent; the two must change together. In a month
  // that starts on a Thursday, a press at x 130, y 50 gives row 0 and column 3, so day 0 + 3 - 3 +
  // 1 = 1. The row of day names gives row -1 and empty cells give a day out of range, so both
  // yield nothing.
  std::optional<QDate> dateAt(QPoint at) const {
    const int row = at.y() / kM.cell - 1;
    const int column = at.x() / kM.cell;
    const int day = row * 7 + column - (_month.dayOfWeek() - 1) + 1;
    if (row < 0 || column < 0 || column > 6 || day < 1 || day > _month.daysInMonth()) return std::nullopt;
    return _month.addDays(day - 1);
  }
  // Mouse and keys both change the selection through here, which keeps it clamped and brings its
  // month back on show after browsing. `moved` is emitted even if the day stays the same, because
  // the month may still have changed and the header must follow.
  void select(QDate date) {
    _selected = _bounds.clamped(date);
    _month = QDate(_selected.year(), _selected.month(), 1);
    nameForReaders();
    update();
    emit moved();
  }
  // The arrows move the choice inside the grid, which keeps the focus: it reads as the chosen day.
  void nameForReaders() { setAccessibleName(dutch().toString(_selected, QStringLiteral("dddd d MMMM yyyy"))); }

  QDate _selected;
  QDate _month;
  QDate _today;
  DateChoice _bounds;
};

// --- the date picker -------------------------------------------------------------------------------

DatePicker::DatePicker(QDate initial, QDate today, DateChoice choice, QWidget* parent)
    : DialogSurface(parent), _choice(std::move(choice)) {
  setObjectName(QStringLiteral("date-picker"));
  const QDate start = initial.isValid() ? initial : today;
  // Reads the title from `_choice`, as `choice` was moved from in the initializer list.
  QVBoxLayout* column = titledColumn({.text = _choice.title.isEmpty() ? QStringLiteral("Datum kiezen") : _choice.title,
                                      .key = QStringLiteral("date-picker-title"),
                                      .style = TextStyle::titleMedium},
                                     kM.padding, kM.headerGap, 0);
  auto* monthRow = new QHBoxLayout;
  monthRow->setContentsMargins(0, 0, 0, 0);
  _month = new PlainLabel(QString(), TextStyle::bodyLarge, Tone::ink, this);
  _month->setObjectName(QStringLiteral("date-picker-month"));
  _previous = new Button(Icon::caretLeft, QStringLiteral("Vorige maand"), this);
  _previous->setObjectName(QStringLiteral("date-picker-previous"));
  _next = new Button(Icon::caretRight, QStringLiteral("Volgende maand"), this);
  _next->setObjectName(QStringLiteral("date-picker-next"));
  monthRow->addWidget(_month, 1);
  monthRow->addWidget(_previous);
  monthRow->addWidget(_next);
  column->addLayout(monthRow);

  _grid = new MonthGrid(start, today, _choice, this);
  column->addWidget(_grid, 0, Qt::AlignHCenter);
  column->addSpacing(kM.actionsGap);
  Button* cancel = nullptr;
  Button* ok = nullptr;
  column->addLayout(actionRow(this, &cancel, &ok));

  connect(_previous, &QAbstractButton::clicked, this, [this] { showMonth(-1); });
  connect(_next, &QAbstractButton::clicked, this, [this] { showMonth(1); });
  connect(_grid, &MonthGrid::moved, this, [this] { render(); });
  // Enter, a double click and the OK button all end in the same signal with the grid's selection,
  // which may lie in another month than the one on show.
  connect(_grid, &MonthGrid::picked, this, [this] { emit chosen(selected()); });
  connect(ok, &QAbstractButton::clicked, this, [this] { emit chosen(selected()); });
  connect(cancel, &QAbstractButton::clicked, this, &DatePicker::cancelled);
  setFocusProxy(_grid);
  // Needs the grid, the label and both arrow buttons to exist; it gives them their first text and
  // enabled state.
  render();
}

QDate DatePicker::selected() const { return _grid->selected(); }

void DatePicker::showMonth(int months) {
  // Always the first day of a month, which the comparisons with the bounds build on. With a first
  // day of 15 March, February is refused because 1 March is not later than that, while March
  // passes because 1 April is.
  const QDate month = _grid->month().addMonths(months);
  // No month on show holds no day to choose.
  if (_choice.first.isValid() && month.addMonths(1) <= _choice.first) return;
  if (_choice.last.isValid() && month > _choice.last) return;
  _grid->setMonth(month);
  render();
}

void DatePicker::render() {
  const QDate month = _grid->month();
  _month->setText(
      QStringLiteral("%1 %2").arg(dutch().standaloneMonthName(month.month()), QString::number(month.year())));
  // The same limits as in showMonth, seen from the month on show. With a first day of 15 March, 1
  // March is not later, so March disables the way back and April enables it.
  _previous->setEnabled(!_choice.first.isValid() || month > _choice.first);
  _next->setEnabled(!_choice.last.isValid() || month.addMonths(1) <= _choice.last);
}

// --- the time picker -------------------------------------------------------------------------------

// One number that steps with its buttons, the arrow keys and the wheel by `stepSize`, wrapping at
// `count`, or is typed: one or two digits, the second completing it.
class TimeColumn final : public QWidget {
  Q_OBJECT
public:
  TimeColumn(int value, int count, int stepSize, const QString& name, const QString& unit, QWidget* parent)
      : QWidget(parent), _value(value), _count(count), _stepSize(stepSize) {
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(kM.columnWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* up = new Button(Icon::caretUp, unit + QStringLiteral(" hoger"), this);
    up->setObjectName(name + QStringLiteral("-up"));
    auto* down = new Button(Icon::caretDown, unit + QStringLiteral(" lager"), this);
    down->setObjectName(name + QStringLiteral("-down"));
    column->addWidget(up, 0, Qt::AlignHCenter);
    // Leaves the room between the buttons in which paintEvent draws the digits; they are no child
    // widget.
    column->addSpacing(kM.digitsHeight);
    column->addWidget(down, 0, Qt::AlignHCenter);
    connect(up, &QAbstractButton::clicked, this, [this] { step(1); });
    connect(down, &QAbstractButton::clicked, this, [this] { step(-1); });
    // Must be set before readValue, which puts it in the accessible name.
    _unit = unit;
    setAccessibleRole(this, QAccessible::SpinBox);
    readValue();
  }

  int value() const { return _value; }

signals:
  // The typed number is whole: its second digit, or a first one no second could follow.
  void typedWhole();

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect digits(0, (height() - kM.digitsHeight) / 2, width(), kM.digitsHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.sunken);
    p.drawRoundedRect(digits, 16, 16);
    if (showsFocusRing(this)) paintFocusRing(p, QRectF(digits), 16, pal.accent);
    p.setFont(textFont(TextStyle::displayMedium));
    p.setPen(pal.ink);
    // Pads to two digits, so 5 shows as 05.
    p.drawText(digits, Qt::AlignCenter, QStringLiteral("%1").arg(_value, 2, 10, QLatin1Char('0')));
  }
  void mousePressEvent(QMouseEvent* event) override {
    // A click on the digits takes the focus, so they can be typed.
    setFocus(Qt::MouseFocusReason);
    event->accept();
  }
  void focusOutEvent(QFocusEvent* event) override {
    // A half-typed number keeps its value but can't be continued later: the next digit typed here
    // starts a new one.
    _typed.clear();
    QWidget::focusOutEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Keys on the numeric pad carry the keypad modifier, so it counts as plain. Other combinations
    // go to the base class.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Up) return step(1);
    if (plain && event->key() == Qt::Key_Down) return step(-1);
    if (plain && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) return type(event->key() - Qt::Key_0);
    if (plain && event->key() == Qt::Key_Backspace && !_typed.isEmpty()) {
      _typed.chop(1);
      // An emptied entry converts to 0, so deleting the only digit leaves 0 and not the value from
      // before typing.
      _value = _typed.toInt();
      readValue();
      update();
      return;
    }
    QWidget::keyPressEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override {
    // One step for each event, whatever its size; a purely horizontal movement steps nothing. The
    // event is accepted either way, so it doesn't go on to a parent.
    if (event->angleDelta().y() != 0) step(event->angleDelta().y() > 0 ? 1 : -1);
    event->accept();
  }

private:
  // A reader hears the value with the unit's name, which it speaks again as the value changes.
  void readValue() {
    setAccessibleValue(this, QString::number(_value));
    setAccessibleName(_unit + QStringLiteral(", ") + QString::number(_value));
  }
  // Up to the next multiple of the step, or down to the one before: 32 steps to 35 or 30.
  void step(int by) {
    _typed.clear();
    const int below = _value / _stepSize * _stepSize;
    const int next = by > 0 ? below + _stepSize : (below == _value ? below - _stepSize : below);
    // The remainder of a negative number is negative in C++, hence the added count: minutes at 0
    // step down to -5, which becomes 55. Up from 58 gives 60, which becomes 0. The hours don't
    // change with it.
    _value = (next % _count + _count) % _count;
    readValue();
    update();
  }
  void type(int digit) {
    // A second digit joins the first only if the result stays below the count. For hours, 1 and 4
    // make 14, but 2 and 5 would make 25, so the 5 replaces the 2.
    if (_typed.size() == 1 && _typed.toInt() * 10 + digit < _count) {
      _typed += QString::number(digit);
    } else {
      _typed = QString::number(digit);
    }
    _value = _typed.toInt();
    readValue();
    update();
    // A single digit is whole when even a 0 after it would reach the count: 3 for hours, as 30 is
    // past 23, or 6 for minutes. A leading 0 still waits for its second digit.
    if (_typed.size() == 2 || digit * 10 >= _count) {
      // Cleared before the signal, so the next digit starts afresh even if the focus stays here.
      _typed.clear();
      emit typedWhole();
    }
  }

  int _value;
  QString _unit;
  const int _count;
  const int _stepSize;
  QString _typed;
};

TimePicker::TimePicker(QTime initial, const QString& title, QWidget* parent) : DialogSurface(parent) {
  setObjectName(QStringLiteral("time-picker"));
  const QTime start = initial.isValid() ? initial : QTime(9, 0);
  QVBoxLayout* column = titledColumn({.text = title.isEmpty() ? QStringLiteral("Tijd kiezen") : title,
                                      .key = QStringLiteral("time-picker-title"),
                                      .style = TextStyle::titleMedium},
                                     kM.padding, kM.headerGap, 0);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  _hours = new TimeColumn(start.hour(), 24, 1, QStringLiteral("time-picker-hours"), QStringLiteral("Uur"), this);
  // The step applies to the buttons, the arrow keys and the wheel. A start of 14:32 opens on 32,
  // and typing can set any minute.
  _minutes = new TimeColumn(start.minute(), 60, kM.minuteStep, QStringLiteral("time-picker-minutes"),
                            QStringLiteral("Minuten"), this);
  row->addWidget(_hours);
  auto* colon = new PlainLabel(QStringLiteral(":"), TextStyle::displayMedium, Tone::muted, this);
  row->addWidget(colon, 0, Qt::AlignVCenter);
  row->addWidget(_minutes);
  row->addStretch(1);
  column->addLayout(row);
  column->addSpacing(kM.actionsGap);
  Button* cancel = nullptr;
  Button* ok = nullptr;
  column->addLayout(actionRow(this, &cancel, &ok));
  // Typing "1430" gives 14:30: whole hours hand on to the minutes.
  connect(_hours, &TimeColumn::typedWhole, this, [this] { _minutes->setFocus(Qt::OtherFocusReason); });
  connect(ok, &QAbstractButton::clicked, this, [this] { emit chosen(selected()); });
  connect(cancel, &QAbstractButton::clicked, this, &TimePicker::cancelled);
  setFocusProxy(_hours);
}

void TimePicker::keyPressEvent(QKeyEvent* event) {
  // Enter in the hours or minutes takes the time, as the date picker's grid takes its day.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (_hours->hasFocus() || _minutes->hasFocus())) {
    // The key arrives here because the focused column doesn't handle it and passes it to its
    // parent. With the focus on a button, the base class gets it instead.
    emit chosen(selected());
    return;
  }
  DialogSurface::keyPressEvent(event);
}

// Both columns keep their number from 0 to one below their count, so the result is a valid time.
QTime TimePicker::selected() const { return QTime(_hours->value(), _minutes->value()); }

// --- the functions ---------------------------------------------------------------------------------

QCoro::Task<std::optional<QDate>> pickDate(QWidget* origin, QDate initial, QDate today, DateChoice choice) {
  auto* picker = new DatePicker(initial, today, std::move(choice));
  return pushPicker<DatePicker, QDate>(origin, picker);
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* origin, QTime initial, QString title) {
  auto* picker = new TimePicker(initial, title);
  return pushPicker<TimePicker, QTime>(origin, picker);
}

namespace {

QCoro::Task<bool> pickersConfirm(QWidget* origin, ConfirmText text) {
  // Without an origin or a navigator nothing can be asked, and the answer is the same as for a
  // refusal.
  Navigator* navigator = origin ? navigatorOf(origin) : nullptr;
  if (!navigator) co_return false;
  co_return co_await showConfirmDialog(*navigator, std::move(text));
}

}  // namespace

Pickers Pickers::real(Clock clock) {
  // The clock is kept in the function and read at each call, so today is right for each opening,
  // also after midnight.
  return Pickers{.date = [clock = std::move(clock)](
                             QWidget* origin, QDate initial,
                             const DateChoice& choice) { return pickDate(origin, initial, clock().date(), choice); },
                 .time = pickTime,
                 .confirm = pickersConfirm};
}

}  // namespace quorvel

#include "pickers.moc"
