/*
 * Shows a month as a painted weekday header above a fixed pool of day cells that are created once
 * and reused. setCells gives the first cells their looks, hides the others and places the shown
 * ones. Clicks and arrow keys do not change the selection here: they report a day through
 * _onSelect, and the owner answers with moveSelection or setCells. Keyboard focus stays on the
 * grid itself, so markFocus runs after each change of cells, selection or focus to put the mark on
 * the chosen cell.
 */
#include "app/screens/calendar/calendar_grid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

#include "app/services/local_time.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"

namespace quorvel {

namespace {

constexpr int kCalendarGridCells = 42;

}  // namespace

CalendarGrid::CalendarGrid(std::function<void(QDate)> onSelect, QWidget* parent)
    : KeyboardFocusAware(parent), _onSelect(std::move(onSelect)) {
  setObjectName(QStringLiteral("month-grid"));
  setFocusPolicy(Qt::StrongFocus);
  // The marks are the cells' own: a click after Tab takes them away, a key brings them back.
  connect(&FocusVisibility::instance(), &FocusVisibility::changed, this, [this] { markFocus(); });
  setAccessibleRole(this, QAccessible::List);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  for (int i = 0; i < kCalendarGridCells; ++i) {
    auto* cell = new MonthCell(this);
    cell->hide();
    // The day is read at the click, not captured, because the same cell shows other days after the
    // next setCells.
    connect(cell, &QAbstractButton::clicked, this, [this, cell] {
      if (_onSelect) _onSelect(cell->look().day);
    });
    _cells.push_back(cell);
  }
}

// Expects whole weeks, at most 42 looks, on consecutive days: the row count is the size divided by
// 7, and cellOf finds a day by its distance from the first one.
void CalendarGrid::setCells(std::vector<MonthCellLook> looks) {
  const int rows = int(looks.size()) / 7;
  _first = looks.empty() ? QDate() : looks.front().day;
  for (int i = 0; i < kCalendarGridCells; ++i) {
    MonthCell* cell = _cells[size_t(i)];
    if (i < int(looks.size())) {
      // The name is read from the look before the next line moves the look into the cell.
      cell->setObjectName(monthCellKey(localMidnight(looks[size_t(i)].day), looks[size_t(i)].level));
      cell->setLook(std::move(looks[size_t(i)]));
      cell->show();
    } else {
      cell->hide();
    }
  }
  // The height depends on the row count, so the layout has to ask heightForWidth again. _rows must
  // also be current before placeCells, which loops over it.
  if (rows != _rows) {
    _rows = rows;
    updateGeometry();
  }
  placeCells();
  markFocus();
}

// Either day may lie outside the grid; cellOf then gives null and that half is skipped.
void CalendarGrid::moveSelection(QDate from, QDate to) {
  if (MonthCell* old = cellOf(from)) old->setSelected(false);
  if (MonthCell* now = cellOf(to)) now->setSelected(true);
  markFocus();
}

// With 35 cells from 1 June, 5 July has index 34 and gets the last cell, while 6 July has index 35
// and gets null.
MonthCell* CalendarGrid::cellOf(QDate day) const {
  if (!_first.isValid() || !day.isValid()) return nullptr;
  const qint64 index = _first.daysTo(day);
  if (index < 0 || index >= qint64(_rows) * 7) return nullptr;
  return _cells[size_t(index)];
}

// The selection is not stored in the grid but read from the looks of the shown cells; an invalid
// date means none of them is selected.
QDate CalendarGrid::selectedDay() const {
  for (int i = 0; i < _rows * 7; ++i) {
    if (_cells[size_t(i)]->look().selected) return _cells[size_t(i)]->look().day;
  }
  return {};
}

int CalendarGrid::heightForWidth(int width) const {
  const MonthCellSize size = monthCellSize(width, _m.cells);
  return int(std::ceil(_m.headerHeight + _rows * size.height));
}

QSize CalendarGrid::sizeHint() const { return {7 * 96, heightForWidth(7 * 96)}; }

QSize CalendarGrid::minimumSizeHint() const { return {7 * 40, heightForWidth(7 * 40)}; }

void CalendarGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeCells();
  readWeekdays();
}

// Gives screen readers the painted weekday names as items. Their rectangles depend on the width,
// so each resize builds them again.
void CalendarGrid::readWeekdays() {
  static const char* const names[] = {"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"};
  const double cell = width() / 7.0;
  std::vector<AccessibleItem> header;
  header.reserve(7);
  for (int c = 0; c < 7; ++c) {
    header.push_back({.name = QString::fromLatin1(names[c]),
                      .role = QAccessible::ColumnHeader,
                      .rect = QRectF(c * cell, 0, cell, _m.headerHeight).toAlignedRect() & rect()});
  }
  setAccessibleItems(this, std::move(header));
}

// Rounds the edges rather than the widths, so neighbouring cells share an edge without gaps or
// overlap. With cells 100.4 wide, the first three span 0 to 100, 100 to 201 and 201 to 301.
void CalendarGrid::placeCells() {
  const MonthCellSize size = monthCellSize(width(), _m.cells);
  for (int i = 0; i < _rows * 7; ++i) {
    const int row = i / 7, column = i % 7;
    const int left = int(std::lround(column * size.width)), right = int(std::lround((column + 1) * size.width));
    const int top = int(std::lround(_m.headerHeight + row * size.height));
    const int bottom = int(std::lround(_m.headerHeight + (row + 1) * size.height));
    MonthCell* cell = _cells[size_t(i)];
    cell->setGeometry(left, top, right - left, bottom - top);
    cell->setWide(size.wide);
  }
}

void CalendarGrid::paintEvent(QPaintEvent* event) {
  static const char* const names[] = {"Ma", "Di", "Wo", "Do", "Vr", "Za", "Zo"};
  // A restyled cell repaints what lies under it; the header only when it is in the way.
  if (event->rect().top() >= _m.headerHeight) return;
  QPainter p(this);
  p.setFont(textFont(_m.headerText));
  p.setPen(AppPalette::of(this).muted);
  const double cell = width() / 7.0;
  for (int c = 0; c < 7; ++c)
    p.drawText(QRectF(c * cell, 0, cell, _m.headerHeight), Qt::AlignCenter, QString::fromLatin1(names[c]));
}

void CalendarGrid::keyPressEvent(QKeyEvent* event) {
  int step = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      step = -1;
      break;
    case Qt::Key_Right:
      step = 1;
      break;
    case Qt::Key_Up:
      step = -7;
      break;
    case Qt::Key_Down:
      step = 7;
      break;
    default:
      KeyboardFocusAware<QWidget>::keyPressEvent(event);
      return;
  }
  // From a selection outside the grid, the keys start at the grid's first day.
  const QDate selected = selectedDay();
  const QDate next = cellOf(selected) ? selected.addDays(step) : _first;
  // A step that leaves the grid finds no cell and reports nothing: Left on the first day stays
  // there instead of turning the month.
  if (cellOf(next) && _onSelect) _onSelect(next);
  // Accepted even when nothing moved, so the arrow does not go on to a parent such as a scroll
  // area.
  event->accept();
}

void CalendarGrid::focusInEvent(QFocusEvent* event) {
  KeyboardFocusAware::focusInEvent(event);
  markFocus();
}

void CalendarGrid::focusOutEvent(QFocusEvent* event) {
  KeyboardFocusAware::focusOutEvent(event);
  markFocus();
}

void CalendarGrid::markFocus() {
  const bool shown = hasKeyboardFocus();
  // Every cell is set, so the mark also leaves the cell that had it before.
  for (MonthCell* cell : _cells) cell->setFocusMark(shown && cell->look().selected && cell->isVisible());
  // A reader follows the chosen day as the arrows move it, whatever showed the focus.
  for (MonthCell* cell : _cells)
    setAccessibleFocusMark(cell, hasFocus() && cell->look().selected && cell->isVisibleTo(this));
  // The arrows move the selection inside the grid, which holds the focus: it reads as the chosen day.
  const MonthCell* chosen = cellOf(selectedDay());
  setAccessibleName(chosen ? chosen->accessibleName() : QStringLiteral("Maand"));
}

}  // namespace quorvel
