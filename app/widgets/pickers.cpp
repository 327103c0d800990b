/*
 * Shows the date and time pop-ups and hands the answer back to a coroutine that awaits it.
 * pickDate() and pickTime() build a picker and give it to pushPicker(), which shows it on the
 * navigator of the asking widget's route and turns its chosen and cancelled signals into a value
 * or none. In the date picker the grid holds both the selected day and the month on show, and the
 * title is rewritten from the grid after either changes. The time picker reads its answer from two
 * independent columns.
 */
#include "app/widgets/pickers.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/button.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/kit_paint.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/show_dialog.h"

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

struct PickerMetrics {
  int padding = 22;
  int cell = 40;    // one day of the month grid
  int dayDot = 34;  // the selected day's disc
  int headerGap = 12;
  int actionsGap = 16;
  int columnWidth = 92;  // an hour or minute column
  // Used twice by TimeColumn, for the gap in its layout and for the box painted into that gap, so
  // the two stay equal.
  int digitsHeight = 64;
};
constexpr PickerMetrics kM;

// A fixed locale, so the names stay Dutch whatever language the system is set to.
const QLocale& dutch() {
  static const QLocale locale(QLocale::Dutch, QLocale::Netherlands);
  return locale;
}

// Null when `origin` sits in no route. Both callers check `origin` itself for null first.
Navigator* navigatorOf(QWidget* origin) {
  Route* route = Route::of(origin);
  return route ? route->navigator() : nullptr;
}

// Runs `picker` as a pop-up and ends it with what the picker chose, or empty on cancel.
template <typename Picker, typename Value>
QCoro::Task<std::optional<Value>> pushPicker(QWidget* origin, Picker* picker) {
  // `origin` may be destroyed while the pop-up is open, so it is watched through a guarded pointer
  // and checked again after the wait.
  QPointer<QWidget> self(origin);
  Navigator* navigator = origin ? navigatorOf(origin) : nullptr;
  if (!navigator) {
    // The picker was made without a parent, so nothing else would free it on this path.
    delete picker;
    co_return std::nullopt;
  }
  // Connected before the dialog is shown, so an answer always finds its handler. The value travels
  // as a QVariant holding the same type that showDialog() is asked for below.
  QObject::connect(picker, &Picker::chosen, picker, [picker](Value v) { closeDialog(picker, QVariant::fromValue(v)); });
  QObject::connect(picker, &Picker::cancelled, picker, [picker] { closeDialog(picker); });
  const std::optional<Value> result = co_await showDialog<Value>(*navigator, picker);
  // With the origin gone, even a made choice is dropped and reads as a cancel.
  if (!self) co_return std::nullopt;
  co_return result;
}

// Hands both buttons back through the pointers so that the caller can connect them. The buttons
// belong to `owner`; the row has no parent until the caller adds it to a layout.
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
class MonthGrid final : public QWidget {
  Q_OBJECT
public:
  MonthGrid(QDate selected, QWidget* parent) : QWidget(parent), _selected(selected) {
    setObjectName(QStringLiteral("date-picker-grid"));
    setFocusPolicy(Qt::StrongFocus);
    // One row of day names and six of weeks. Six are enough: a month of 31 days starting on Sunday
    // has 6 empty cells before it, and 37 cells need six rows.
    setFixedSize(kM.cell * 7, kM.cell * 7);
    _month = QDate(selected.year(), selected.month(), 1);
  }

  QDate selected() const { return _selected; }
  QDate month() const { return _month; }
  // `first` must be the first day of a month, since painting and hit testing count from its
  // weekday. The selection stays where it was, and moved() is not emitted.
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
    // Empty cells before day 1. For a month starting on Wednesday this is 2, so day 6 gets index
    // 7: column 0 of the second week, drawn at y = 80 below the day names.
    const int lead = _month.dayOfWeek() - 1;
    for (int day = 1; day <= _month.daysInMonth(); ++day) {
      const int index = lead + day - 1;
      const QRect cell((index % 7) * kM.cell, (index / 7 + 1) * kM.cell, kM.cell, kM.cell);
      // Compares whole dates, so no disc shows while another month than the selected day's is on
      // view.
      const bool isSelected = _month.addDays(day - 1) == _selected;
      if (isSelected) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.accent);
        QRect disc(0, 0, kM.dayDot, kM.dayDot);
        disc.moveCenter(cell.center());
        p.drawEllipse(disc);
        // Three pixels on each side bring the ring from the 34 pixel disc to the full 40 pixel
        // cell.
        if (hasFocus() && _ring) paintFocusRing(p, QRectF(disc).adjusted(-3, -3, 3, 3), kM.dayDot, pal.accent);
      }
      p.setPen(isSelected ? pal.onAccent : pal.ink);
      p.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    const int row = at.y() / kM.cell - 1;
    const int column = at.x() / kM.cell;
    // The reverse of the index in paintEvent(). In a month starting on Wednesday, row 1 and column
    // 0 give 7 + 0 - 2 + 1 = day 6. Row -1 is the line of day names, and numbers outside the month
    // are empty cells; both are ignored below.
    const int day = row * 7 + column - (_month.dayOfWeek() - 1) + 1;
    if (row < 0 || column < 0 || column > 6 || day < 1 || day > _month.daysInMonth()) return;
    select(_month.addDays(day - 1));
  }
  // Qt sends this event in place of the second press, so the day under the pointer is selected
  // here before it is picked.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    mousePressEvent(event);
    emit picked();
  }

  void focusInEvent(QFocusEvent* event) override {
    _ring = isKeyboardFocus(event->reason());
    QWidget::focusInEvent(event);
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
        // addMonths() keeps the day where it can and otherwise takes the month's last: a month
        // after 31 January is 28 or 29 February.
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
        // The base class ignores the key, which lets the parent widgets handle it.
        QWidget::keyPressEvent(event);
    }
  }

private:
  // The one way the selection changes after construction. The month follows the date, so stepping
  // past the end of a month turns the page, and a key pressed after browsing elsewhere returns to
  // the selected day's month.
  void select(QDate date) {
    _selected = date;
    _month = QDate(date.year(), date.month(), 1);
    update();
    emit moved();
  }

  QDate _selected;
  QDate _month;
  // Set when focus arrives, because hasFocus() alone does not tell whether the keyboard brought
  // it.
  bool _ring = false;
};

// --- the date picker -------------------------------------------------------------------------------

DatePicker::DatePicker(QDate initial, QDate today, QWidget* parent) : DialogSurface(parent) {
  setObjectName(QStringLiteral("date-picker"));
  const QDate start = initial.isValid() ? initial : today;
  auto* previous = new Button(Icon::caretLeft, QStringLiteral("Vorige maand"), this);
  previous->setObjectName(QStringLiteral("date-picker-previous"));
  auto* next = new Button(Icon::caretRight, QStringLiteral("Volgende maand"), this);
  next->setObjectName(QStringLiteral("date-picker-next"));
  QVBoxLayout* column = titledColumn(
      {.key = QStringLiteral("date-picker-month"), .style = TextStyle::titleMedium, .trailing = {previous, next}},
      kM.padding, kM.headerGap, 0);
  _title = headline();

  // Must exist before the connections and render() below, which all read from it.
  _grid = new MonthGrid(start, this);
  column->addWidget(_grid, 0, Qt::AlignHCenter);
  column->addSpacing(kM.actionsGap);
  Button* cancel = nullptr;
  Button* ok = nullptr;
  column->addLayout(actionRow(this, &cancel, &ok));

  connect(previous, &QAbstractButton::clicked, this, [this] { showMonth(-1); });
  connect(next, &QAbstractButton::clicked, this, [this] { showMonth(1); });
  connect(_grid, &MonthGrid::moved, this, [this] { render(); });
  connect(_grid, &MonthGrid::picked, this, [this] { emit chosen(selected()); });
  // Answers with the selected day, even when the buttons have since brought another month on view.
  connect(ok, &QAbstractButton::clicked, this, [this] { emit chosen(selected()); });
  connect(cancel, &QAbstractButton::clicked, this, &DatePicker::cancelled);
  setFocusProxy(_grid);
  render();
}

QDate DatePicker::selected() const { return _grid->selected(); }

// setMonth() does not emit moved(), so the title is refreshed here.
void DatePicker::showMonth(int months) {
  _grid->setMonth(_grid->month().addMonths(months));
  render();
}

void DatePicker::render() {
  const QDate month = _grid->month();
  _title->setText(
      QStringLiteral("%1 %2").arg(dutch().standaloneMonthName(month.month()), QString::number(month.year())));
}

// --- the time picker -------------------------------------------------------------------------------

// One number that steps with its buttons, the arrow keys and the wheel, wrapping at `count`.
class TimeColumn final : public QWidget {
  Q_OBJECT
public:
  TimeColumn(int value, int count, const QString& name, const QString& unit, QWidget* parent)
      : QWidget(parent), _value(value), _count(count) {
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
    // The digits are no widget of their own: this space is left free for paintEvent(), which
    // centres their box in the column's height.
    column->addSpacing(kM.digitsHeight);
    column->addWidget(down, 0, Qt::AlignHCenter);
    connect(up, &QAbstractButton::clicked, this, [this] { step(1); });
    connect(down, &QAbstractButton::clicked, this, [this] { step(-1); });
    setAccessibleName(unit);
  }

  int value() const { return _value; }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect digits(0, (height() - kM.digitsHeight) / 2, width(), kM.digitsHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.sunken);
    p.drawRoundedRect(digits, 16, 16);
    if (hasFocus() && _ring) paintFocusRing(p, QRectF(digits), 16, pal.accent);
    p.setFont(textFont(TextStyle::displayMedium));
    p.setPen(pal.ink);
    // Padded to two digits, so 7 shows as 07.
    p.drawText(digits, Qt::AlignCenter, QStringLiteral("%1").arg(_value, 2, 10, QLatin1Char('0')));
  }
  void focusInEvent(QFocusEvent* event) override {
    _ring = isKeyboardFocus(event->reason());
    QWidget::focusInEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Up) return step(1);
    if (event->key() == Qt::Key_Down) return step(-1);
    QWidget::keyPressEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override {
    // One step for each event, however large its delta; only the direction counts.
    if (event->angleDelta().y() != 0) step(event->angleDelta().y() > 0 ? 1 : -1);
    // Accepted even without a step, so that a scroll area around the column does not move along.
    event->accept();
  }

private:
  void step(int by) {
    // The remainder of a negative number is negative in C++, hence the second round: from 0 down
    // by one with a count of 60 gives (-1 + 60) % 60 = 59. Wrapping carries nothing over to the
    // other column.
    _value = ((_value + by) % _count + _count) % _count;
    update();
  }

  int _value;
  const int _count;
  bool _ring = false;
};

TimePicker::TimePicker(QTime initial, QWidget* parent) : DialogSurface(parent) {
  setObjectName(QStringLiteral("time-picker"));
  // Nine o'clock stands in for a time not yet set.
  const QTime start = initial.isValid() ? initial : QTime(9, 0);
  QVBoxLayout* column = titledColumn({.text = QStringLiteral("Tijd kiezen"), .style = TextStyle::titleMedium},
                                     kM.padding, kM.headerGap, 0);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  _hours = new TimeColumn(start.hour(), 24, QStringLiteral("time-picker-hours"), QStringLiteral("Uur"), this);
  _minutes = new TimeColumn(start.minute(), 60, QStringLiteral("time-picker-minutes"), QStringLiteral("Minuten"), this);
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
  connect(ok, &QAbstractButton::clicked, this, [this] { emit chosen(selected()); });
  connect(cancel, &QAbstractButton::clicked, this, &TimePicker::cancelled);
  setFocusProxy(_hours);
}

// Whole minutes: seconds in the initial time are not kept.
QTime TimePicker::selected() const { return QTime(_hours->value(), _minutes->value()); }

// --- the functions ---------------------------------------------------------------------------------

QCoro::Task<std::optional<QDate>> pickDate(QWidget* origin, QDate initial, QDate today) {
  // Made without a parent; pushPicker() takes it over and either shows or deletes it.
  auto* picker = new DatePicker(initial, today);
  return pushPicker<DatePicker, QDate>(origin, picker);
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* origin, QTime initial) {
  auto* picker = new TimePicker(initial);
  return pushPicker<TimePicker, QTime>(origin, picker);
}

namespace {

QCoro::Task<bool> pickersConfirm(QWidget* origin, ConfirmText text) {
  Navigator* navigator = origin ? navigatorOf(origin) : nullptr;
  // Without a navigator the question cannot be shown, and that counts as not confirmed.
  if (!navigator) co_return false;
  co_return co_await showConfirmDialog(*navigator, std::move(text));
}

}  // namespace

Pickers Pickers::real(Clock clock) {
  // The clock is read at each call, not once here, so the date picker's today stays right in a
  // program that runs past midnight.
  return Pickers{.date = [clock = std::move(clock)](
                             QWidget* origin, QDate initial) { return pickDate(origin, initial, clock().date()); },
                 .time = pickTime,
                 .confirm = pickersConfirm};
}

}  // namespace quorvel

#include "pickers.moc"
