/*
 * Paints one day of the month as a button: a tinted box, the day number, and below it titled chips
 * when wide or plain dots when narrow. All of it comes from the look last given to setLook; the
 * setters return early when nothing changes and otherwise refresh only what depends on the change.
 * The outlined event dots are a child widget, placed under the content by placeEventDots.
 * contentBottom therefore repeats the vertical steps of paintEvent, and the two must be changed
 * together.
 */
#include "app/screens/calendar/month_cell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include <cmath>
#include <utility>

#include "app/screens/common/heat_color.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"

namespace quorvel {

namespace {

QFont monthCellFont(TextStyle style, QFont::Weight weight) {
  QFont font = textFont(style);
  font.setWeight(weight);
  return font;
}

// The outlined dots of the day's events, a group of its own so it can be found by key.
class MonthCellEventDots final : public QWidget {
public:
  // Holds the metrics by reference, so they must live as long as this widget is shown or painted.
  MonthCellEventDots(const MonthCellMetrics& m, QWidget* parent) : QWidget(parent), _m(m) {
    setObjectName(QStringLiteral("event-dots"));
    // Clicks on the dots fall through to the cell beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Hides QWidget::show(), so it is reached only through this type. The width is the dots, the
  // gaps between them and 1 spare, half on each side: three dots of 4 with gaps of 2 would take 12
  // + 4 + 1 = 17. A count of 0 hides the widget.
  void show(int count, double opacity) {
    _count = count;
    _opacity = opacity;
    setFixedSize(int(std::ceil(count * _m.dot + std::max(0, count - 1) * _m.dotGap + 1)), int(std::ceil(_m.dot + 1)));
    setVisible(count > 0);
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_opacity);
    p.setPen(QPen(AppPalette::of(this).muted, _m.eventBorder));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the outline, so drawing in by half its width keeps each ring within the
    // dot's size.
    const double inset = _m.eventBorder / 2;
    for (int i = 0; i < _count; ++i) {
      p.drawEllipse(QRectF(0.5 + i * (_m.dot + _m.dotGap) + inset, 0.5 + inset, _m.dot - _m.eventBorder,
                           _m.dot - _m.eventBorder));
    }
  }

private:
  const MonthCellMetrics& _m;
  int _count = 0;
  double _opacity = 1;
};

}  // namespace

MonthCell::MonthCell(QWidget* parent) : QAbstractButton(parent), _eventDots(new MonthCellEventDots(_m, this)) {
  // The cell never takes the focus itself; setFocusMark tells it when to draw the ring.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleRole(this, QAccessible::Cell);
  _eventDots->hide();
}

void MonthCell::nameForReaders() {
  // The day and its load, as the tint shows it.
  static const char* const loads[] = {"", "rustig", "half vol", "vol", "te vol"};
  QString name = _look.day.isValid() ? formatDutch(localMidnight(_look.day), QStringLiteral("EEEE d MMMM")) : QString();
  // Levels outside 0 to 4 are clamped, and level 0 adds no word. A day of level 3 that is today
  // reads as its date, then "vol", then "vandaag".
  const char* load = loads[std::clamp(_look.level, 0, 4)];
  if (*load) name += QStringLiteral(", ") + QString::fromLatin1(load);
  if (_look.today) name += QStringLiteral(", vandaag");
  setAccessibleName(name);
  setAccessibleSelected(this, _look.selected);
}

void MonthCell::setLook(MonthCellLook look) {
  if (look == _look) return;
  // Stored first, because the calls below read _look rather than the argument.
  _look = std::move(look);
  nameForReaders();
  placeEventDots();
  update();
}

// Lighter than setLook: selection changes the tint and the number's weight but no heights, so the
// event dots stay where they are.
void MonthCell::setSelected(bool selected) {
  if (_look.selected == selected) return;
  _look.selected = selected;
  setAccessibleSelected(this, selected);
  update();
}

void MonthCell::setWide(bool wide) {
  if (_wide == wide) return;
  _wide = wide;
  // Chips and dots differ in height, so the event dots below them have to move.
  placeEventDots();
  update();
}

void MonthCell::setFocusMark(bool mark) {
  if (_focusMark == mark) return;
  _focusMark = mark;
  update();
}

void MonthCell::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  placeEventDots();
}

double MonthCell::contentBottom() const {
  // Always measured in bold, as in paintEvent, so the content does not shift when a day becomes
  // selected or today.
  const double number = QFontMetricsF(monthCellFont(_m.dayText, QFont::Bold)).height();
  double y = _m.margin + _m.padding + number + _m.dayGap;
  if (_wide) {
    // The "+n" text counts as a line: two chips and a remainder make three chip heights and two
    // gaps.
    const int lines = int(_look.chips.size()) + (_look.more > 0 ? 1 : 0);
    y += lines * _m.chipHeight + std::max(0, lines - 1) * _m.chipGap;
  } else if (!_look.dots.empty()) {
    y += _m.dot;
  }
  return y;
}

void MonthCell::placeEventDots() {
  auto* dots = static_cast<MonthCellEventDots*>(_eventDots);
  // A child widget does not inherit the cell painter's opacity, so the fading of days outside the
  // month is passed along.
  dots->show(_look.eventDots, _look.inMonth ? 1.0 : _m.otherMonth);
  dots->move(int(std::lround(_m.margin + _m.padding)), int(std::ceil(contentBottom() + _m.eventGap)));
}

void MonthCell::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(_m.margin, _m.margin, -_m.margin, -_m.margin);
  p.setPen(Qt::NoPen);
  // The selection's soft accent lies over the page, whatever the day's load.
  p.setBrush(_look.selected ? withOpacity(palette.accentSoft, _m.selectedOpacity) : heatColor(palette, _look.level));
  p.drawRoundedRect(box, _m.radius, _m.radius);
  if (_look.today) {
    p.setPen(QPen(palette.accent, _m.border));
    p.setBrush(Qt::NoBrush);
    const double inset = _m.border / 2;
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), _m.radius, _m.radius);
  }
  if (_focusMark) paintFocusRing(p, box, _m.radius, palette.accent);

  // Set only now, so the box, the today outline and the focus ring keep full strength while the
  // content of another month's day fades.
  p.setOpacity(_look.inMonth ? 1.0 : _m.otherMonth);
  const double left = box.left() + _m.padding;
  const double width = std::max(0.0, box.width() - 2 * _m.padding);
  double y = box.top() + _m.padding;
  const bool strong = _look.today || _look.selected;
  const QFont dayFont = monthCellFont(_m.dayText, strong ? QFont::Bold : QFont::Medium);
  p.setFont(dayFont);
  p.setPen(_look.today ? palette.accent : palette.ink);
  const double numberHeight = QFontMetricsF(monthCellFont(_m.dayText, QFont::Bold)).height();
  p.drawText(QRectF(left, y, width, numberHeight), Qt::AlignLeft | Qt::AlignVCenter, QString::number(_look.day.day()));
  y += numberHeight + _m.dayGap;

  if (_wide) {
    // At most two chips are drawn, each with the text fit of its own position.
    for (size_t i = 0; i < _look.chips.size() && i < 2; ++i) {
      const MonthCellChip& chip = _look.chips[i];
      const QRectF shape(left, y, width, _m.chipHeight);
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(chip.color, _m.chipOpacity));
      p.drawRoundedRect(shape, _m.chipRadius, _m.chipRadius);
      QFont font = monthCellFont(_m.chipText, QFont::Normal);
      font.setStrikeOut(chip.completed);
      p.setFont(font);
      p.setPen(palette.ink);
      const QRectF text = shape.adjusted(_m.chipPadding, 0, -_m.chipPadding, 0);
      p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, _fits[i].elided(chip.title, font, text.width()));
      y += _m.chipHeight + _m.chipGap;
    }
    // y already lies below the last chip, so the remainder takes the next line, such as "+3". The
    // narrow form shows no remainder.
    if (_look.more > 0) {
      p.setFont(monthCellFont(_m.chipText, QFont::Normal));
      p.setPen(palette.muted);
      p.drawText(QRectF(left, y, width, _m.chipHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("+") + QString::number(_look.more));
    }
  } else {
    p.setPen(Qt::NoPen);
    for (size_t i = 0; i < _look.dots.size(); ++i) {
      p.setBrush(_look.dots[i]);
      p.drawEllipse(QRectF(left + double(i) * (_m.dot + _m.dotGap), y, _m.dot, _m.dot));
    }
  }
}

}  // namespace quorvel
