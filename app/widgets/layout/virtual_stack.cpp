/*
 * Shows a long list of rows in a scroll area with widgets only for those in or near the view,
 * those pinned and those the owner keeps. Row heights come from the caller, standing widgets or
 * the measure hook, and an average stands in for the rest; _tops holds their running sum as
 * positions. Scrolling, resizing, new rows and layout requests lead to layOut(), which repeats
 * layOutOnce() until the view is filled or the passes run out. An anchor, a row and an offset into
 * it, holds the view still while heights above change. After the first paint, queued steps measure
 * the remaining rows in batches.
 */
#include "app/widgets/layout/virtual_stack.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {

VirtualStack::VirtualStack(QScrollArea* area, VirtualStackRows rows, VirtualStackMetrics metrics)
    : QWidget(area), _area(area), _hooks(std::move(rows)), _m(metrics) {
  // updateTops() writes only the entries after its start, so the first position must exist
  // beforehand.
  _tops.push_back(0);
  // The stack sizes itself: the area would ask every row for its height.
  area->setWidgetResizable(false);
  area->setWidget(this);
  area->viewport()->installEventFilter(this);
  connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (_scrolling) return;
    recordAnchor(value);
    layOut();
  });
}

VirtualStack::~VirtualStack() = default;

int VirtualStack::rowWidth() const {
  return _m.rowWidth > 0 ? _m.rowWidth : std::max(0, _area->viewport()->width() - 2 * _m.margin);
}

void VirtualStack::setRows(std::vector<VirtualRow> rows) {
  // Widgets stay with their keys.
  QHash<QString, QWidget*> standing;
  for (int row : _standing) standing.insert(_rows[size_t(row)].key, _rows[size_t(row)].widget);
  QHash<QString, std::pair<int, bool>> known;  // height, whether given
  known.reserve(qsizetype(_rows.size()));
  for (const Row& row : _rows) {
    if (row.measured) known.insert(row.key, {row.extent, row.given});
  }
  std::vector<Row> next;
  next.reserve(rows.size());
  QHash<QString, int> index;
  index.reserve(qsizetype(rows.size()));
  _rowOfWidget.clear();
  std::vector<int> stand;
  _unmeasured = 0;
  _measuredSum = 0;
  _measuredCount = 0;
  for (VirtualRow& given : rows) {
    Row row{.key = std::move(given.key), .gapAfter = given.gapAfter};
    if (given.extent >= 0) {
      row.extent = given.extent;
      row.measured = true;
      row.given = true;
    } else {
      const auto found = known.constFind(row.key);
      // Heights the caller gave are not carried over: once it stops giving one, the row has to be
      // measured.
      if (found != known.cend() && !found->second) {
        // A changed row keeps its old height until it is measured again: what lies below stays.
        row.extent = found->first;
        row.measured = !given.changed;
      }
    }
    if (QWidget* widget = standing.take(row.key)) {
      row.widget = widget;
      _rowOfWidget.insert(widget, int(next.size()));
      // Rows are visited in ascending order, so this list comes out sorted, as the binary searches
      // in stand() and unstand() need.
      stand.push_back(int(next.size()));
      // A standing widget tells its height at the next lay-out.
      if (given.changed) row.measured = false;
    }
    if (!row.measured) ++_unmeasured;
    if (row.measured && !row.given) {
      _measuredSum += row.extent;
      ++_measuredCount;
    }
    index.insert(row.key, int(next.size()));
    next.push_back(std::move(row));
  }
  for (QWidget* gone : std::as_const(standing)) {
    gone->hide();
    if (_hooks.release) _hooks.release(gone);
  }
  _rows = std::move(next);
  _index = std::move(index);
  _standing = std::move(stand);
  _measureFrom = 0;
  if (_measuredCount > 0) _estimate = double(_measuredSum) / _measuredCount;
  updateTops(0);
  // The view keeps its place; the rows under it are the new ones.
  recordAnchor(_area->verticalScrollBar()->value());
  layOut();
  scheduleMeasuring();
}

void VirtualStack::setChanged(int row) {
  if (row < 0 || row >= count()) return;
  Row& r = _rows[size_t(row)];
  // A standing widget is measured at every lay-out anyway, so only a measured row without one
  // needs marking.
  if (r.given || r.widget || !r.measured) return;
  // Its old height stands in until it is measured.
  setExtent(row, r.extent, false);
  // The measuring cursor goes back far enough to meet the row again: from 40 to 12 for row 12.
  _measureFrom = std::min(_measureFrom, row);
}

QWidget* VirtualStack::widget(int row) const { return row >= 0 && row < count() ? _rows[size_t(row)].widget : nullptr; }

QWidget* VirtualStack::widget(const QString& key) const { return widget(rowOf(key)); }

int VirtualStack::rowOf(const QString& key) const { return _index.value(key, -1); }

int VirtualStack::rowOf(const QWidget* widget) const { return _rowOfWidget.value(widget, -1); }

QRect VirtualStack::rowRect(int row) const {
  if (row < 0 || row >= count()) return {};
  const Row& r = _rows[size_t(row)];
  // The slot between two tops includes the row's gap, which the rect leaves out: tops 100 and 160
  // with a gap of 10 give a height of 50.
  return {_m.margin, _tops[size_t(row)], rowWidth(), _tops[size_t(row) + 1] - _tops[size_t(row)] - r.gapAfter};
}

// A y on a boundary belongs to the row below: with tops 0, 50 and 110, y = 50 gives row 1. A y
// above the stack gives row 0, one below it the last row.
int VirtualStack::rowAt(int y) const {
  if (_rows.empty()) return -1;
  // The first row whose end lies below y.
  const auto after = std::upper_bound(_tops.begin() + 1, _tops.end(), y);
  return std::min(int(after - _tops.begin()) - 1, count() - 1);
}

QList<QWidget*> VirtualStack::standing() const {
  QList<QWidget*> widgets;
  widgets.reserve(qsizetype(_standing.size()));
  for (int row : _standing) widgets.append(_rows[size_t(row)].widget);
  return widgets;
}

QRect VirtualStack::view() const {
  const QWidget* viewport = _area->viewport();
  return {0, _area->verticalScrollBar()->value(), viewport->width(), viewport->height()};
}

void VirtualStack::ensureVisible(int row) {
  const QRect rect = rowRect(row);
  if (rect.isNull()) return;
  const QRect shown = view();
  int top = shown.top();
  if (rect.bottom() > shown.bottom()) top = rect.bottom() + 1 - shown.height();
  // The top edge has the last word, so a row taller than the view shows its start. Otherwise, with
  // a view 400 high at 0, a row from 380 to 440 scrolls it to 440 - 400 = 40.
  if (rect.top() < top) top = rect.top();
  if (top != shown.top()) _area->verticalScrollBar()->setValue(top);
}

void VirtualStack::refresh() { layOut(); }

int VirtualStack::widgetExtent(QWidget* widget) const {
  return widget->hasHeightForWidth() ? widget->heightForWidth(rowWidth()) : widget->sizeHint().height();
}

// The old height leaves the running sums before the new one goes in, which keeps the average and
// the unmeasured count right without a walk over the rows. Given heights stay out of the average,
// and positions are left to updateTops().
void VirtualStack::setExtent(int row, int extent, bool measured) {
  Row& r = _rows[size_t(row)];
  if (r.measured && !r.given) {
    _measuredSum -= r.extent;
    --_measuredCount;
  }
  if (!r.measured && measured) --_unmeasured;
  if (r.measured && !measured) ++_unmeasured;
  r.extent = extent;
  r.measured = measured;
  if (measured && !r.given) {
    _measuredSum += extent;
    ++_measuredCount;
  }
}

// Relies on _tops[from] being right already. An unmeasured row uses its old height or, without
// one, the average: with an average of 48, gaps of 4 and a measured first row of 30, the tops run
// 0, 34, 86.
void VirtualStack::updateTops(int from) {
  _tops.resize(_rows.size() + 1);
  from = std::clamp(from, 0, count());
  const int estimate = int(std::lround(_estimate));
  for (size_t i = size_t(from); i < _rows.size(); ++i) {
    const Row& row = _rows[i];
    _tops[i + 1] = _tops[i] + (row.measured || row.extent > 0 ? row.extent : estimate) + row.gapAfter;
  }
}

// Keeps the view's top as a distance into a row: 130 in a row starting at 110 is offset 20, so
// once that row moves to 140, anchoredTop() gives 160.
void VirtualStack::recordAnchor(int top) {
  _anchorRow = rowAt(top);
  _anchorOffset = _anchorRow < 0 ? 0 : top - _tops[size_t(_anchorRow)];
}

int VirtualStack::anchoredTop() const {
  if (_anchorRow < 0 || _anchorRow >= count()) return 0;
  return _tops[size_t(_anchorRow)] + _anchorOffset;
}

void VirtualStack::stand(int row) {
  Row& r = _rows[size_t(row)];
  if (r.widget) return;
  QWidget* widget = _hooks.take(row);
  r.widget = widget;
  _rowOfWidget.insert(widget, row);
  _standing.insert(std::lower_bound(_standing.begin(), _standing.end(), row), row);
}

void VirtualStack::unstand(int row) {
  Row& r = _rows[size_t(row)];
  QWidget* widget = std::exchange(r.widget, nullptr);
  _rowOfWidget.remove(widget);
  _standing.erase(std::lower_bound(_standing.begin(), _standing.end(), row));
  widget->hide();
  if (_hooks.release) _hooks.release(widget);
}

void VirtualStack::layOut() {
  // Scrolling, hooks or widget changes can call back in here during a lay-out; the call is only
  // noted and leads to another pass.
  if (_laying) {
    _again = true;
    return;
  }
  _laying = true;
  const int width = rowWidth();
  if (width != _width) {
    // Heights are of one width: all but those given are measured again.
    _width = width;
    for (int row = 0; row < count(); ++row) {
      // Height 0 rather than the old one lets the average stand in; _estimate keeps its last value
      // until a row is measured at the new width.
      if (!_rows[size_t(row)].given && _rows[size_t(row)].measured) setExtent(row, 0, false);
    }
    _measureFrom = 0;
    updateTops(0);
  }
  for (int pass = 0; pass < 8; ++pass) {
    _again = false;
    if (!layOutOnce()) break;
  }
  // Cleared before the hook, so a lay-out requested from placed() runs instead of merely being
  // noted.
  _laying = false;
  if (_hooks.placed) _hooks.placed();
  scheduleMeasuring();
}

bool VirtualStack::layOutOnce() {
  // Standing widgets tell their own heights.
  int changedFrom = count();
  for (int row : _standing) {
    const Row& r = _rows[size_t(row)];
    const int extent = widgetExtent(r.widget);
    if (!r.measured || extent != r.extent) {
      setExtent(row, extent, true);
      changedFrom = std::min(changedFrom, row);
    }
  }
  if (changedFrom < count()) updateTops(changedFrom);

  const int viewHeight = _area->viewport()->height();
  // A view 600 high with its top at 1000 and an overscan of 0.5 wants the rows between 700 and
  // 1900.
  const int over = int(std::ceil(viewHeight * _m.overscan));
  int top = std::max(0, anchoredTop());
  const int from = top - over;
  const int to = top + viewHeight + over;

  // What stands: the rows in and near the view, measured as they come, and the pinned ones.
  std::vector<int> want;
  for (int row = std::max(0, rowAt(from)), y = row >= 0 ? _tops[size_t(row)] : 0; row >= 0 && row < count() && y < to;
       ++row) {
    want.push_back(row);
    Row& r = _rows[size_t(row)];
    if (!r.measured && !r.widget) setExtent(row, _hooks.measure(row, rowWidth()), true);
    y += r.extent + r.gapAfter;
  }
  if (_hooks.pinned) {
    for (int row : _hooks.pinned())
      if (row >= 0 && row < count()) want.push_back(row);
  }
  std::sort(want.begin(), want.end());
  want.erase(std::unique(want.begin(), want.end()), want.end());
  // Released first, so the rows that come take their widgets.
  const std::vector<int> was = _standing;
  for (int row : was) {
    if (std::binary_search(want.begin(), want.end(), row)) continue;
    if (_hooks.keeps && _hooks.keeps(_rows[size_t(row)].widget)) continue;
    unstand(row);
  }
  for (int row : want) {
    if (_rows[size_t(row)].widget) continue;
    stand(row);
    Row& r = _rows[size_t(row)];
    // The widget's own height replaces what the measure hook said if the two differ.
    const int extent = widgetExtent(r.widget);
    if (!r.measured || extent != r.extent) setExtent(row, extent, true);
  }
  if (_measuredCount > 0) _estimate = double(_measuredSum) / _measuredCount;
  updateTops(0);

  // The stack as tall as its rows, the view where its anchor row now stands.
  const QSize size(_area->viewport()->width(), std::max(_tops.back(), viewHeight));
  // Resized before the bar is set, because the bar's range follows the stack's height and a stale
  // range would cut the value.
  if (this->size() != size) resize(size);
  top = std::clamp(anchoredTop(), 0, std::max(0, size.height() - viewHeight));
  QScrollBar* bar = _area->verticalScrollBar();
  if (bar->value() != top) {
    // Keeps the valueChanged handler from taking this correction for a scroll and asking for yet
    // another pass.
    _scrolling = true;
    bar->setValue(top);
    _scrolling = false;
  }
  for (int row : _standing) {
    QWidget* widget = _rows[size_t(row)].widget;
    const QRect rect = rowRect(row);
    if (widget->geometry() != rect) widget->setGeometry(rect);
    if (widget->isHidden()) widget->show();
  }
  // The value may have been limited at either end, so the anchor is taken anew from where the view
  // really is.
  recordAnchor(bar->value());
  // Rows measured on the way may have moved the view: once more, until nothing changes.
  const int shownFrom = bar->value() - over;
  const int shownTo = bar->value() + viewHeight + over;
  bool missing = false;
  for (int row = std::max(0, rowAt(shownFrom)); row >= 0 && row < count() && _tops[size_t(row)] < shownTo; ++row)
    missing = missing || !_rows[size_t(row)].widget;
  return _again || missing;
}

void VirtualStack::scheduleMeasuring() {
  // One step is in flight at a time, and none before the first paint. It is queued so that the
  // event loop runs between batches.
  if (_stepPosted || _unmeasured == 0 || !_painted) return;
  _stepPosted = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _stepPosted = false;
        measureStep();
      },
      Qt::QueuedConnection);
}

void VirtualStack::measureStep() {
  int budget = _m.measureBatch;
  const int width = rowWidth();
  while (budget > 0 && _measureFrom < count()) {
    const int row = _measureFrom++;
    Row& r = _rows[size_t(row)];
    if (r.measured) continue;
    setExtent(row, r.widget ? widgetExtent(r.widget) : _hooks.measure(row, width), true);
    --budget;
  }
  // Rows behind the cursor can become unmeasured again, so it starts over while some are left.
  if (_measureFrom >= count() && _unmeasured > 0) _measureFrom = 0;
  if (_measuredCount > 0) _estimate = double(_measuredSum) / _measuredCount;
  updateTops(0);
  // Holds the view on its anchor and, through scheduleMeasuring(), posts the next step while
  // unmeasured rows remain.
  layOut();
}

bool VirtualStack::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::LayoutRequest:
      // A standing widget's height changed.
      layOut();
      return true;
    case QEvent::Paint:
      if (!_painted) {
        // The first frame stands; the heights out of view follow it.
        _painted = true;
        scheduleMeasuring();
      }
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

bool VirtualStack::eventFilter(QObject* watched, QEvent* event) {
  // A new width can make layOut() drop measured heights; a new height changes how many rows must
  // stand.
  if (watched == _area->viewport() && event->type() == QEvent::Resize) layOut();
  return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
