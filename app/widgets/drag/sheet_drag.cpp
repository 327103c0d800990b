/*
 * Turns a drag on the handle and Ctrl+Up or Ctrl+Down into one number, the tween's value, from
 * which place() derives the panel's geometry. A drag writes that value at once through
 * setExtent(), while the keys and a drag taken back glide to it through settleTo(). A resize of
 * the page changes only the geometry. During a drag step() does nothing, so keys and pointer never
 * compete.
 */
#include "app/widgets/drag/sheet_drag.h"

#include "app/theme/motion.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/motion/tween.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

// clamped() already reads _metrics here, so that member must stay declared before _tween.
SheetDrag::SheetDrag(QWidget* page, QWidget* panel, QWidget* handle, SheetDragMetrics metrics)
    : QObject(page), _page(page), _panel(panel), _metrics(metrics), _tween(new Tween(page, clamped(metrics.initial))) {
  connect(_tween, &Tween::changed, this, [this] { place(); });
  page->installEventFilter(this);

  DragSpec spec{.kind = QStringLiteral("sheet-height"), .immediate = true, .axis = DragAxis::vertical};
  spec.onStarted = [this](QPoint global) {
    // Stopped before extent() is read, so the drag starts from the height on screen even in the
    // middle of a glide.
    _tween->stop();
    _dragging = true;
    _dragFrom = extent();
    _grabY = global.y();
  };
  spec.onMoved = [this](QPoint global) {
    if (!_dragging || _page->height() <= 0) return;
    // Screen y grows downwards, so moving up adds height: from 0.75 on a page of 800 pixels, 80
    // pixels up gives 0.85.
    setExtent(_dragFrom - double(global.y() - _grabY) / _page->height());
  };
  spec.onEnded = [this](DragEnd end) {
    if (!_dragging) return;
    _dragging = false;
    // Escape or a lost window takes the drag back; a release keeps the height where it is.
    if (end == DragEnd::escape || end == DragEnd::deactivated) settleTo(_dragFrom);
  };
  new DragSource(handle, std::move(spec));

  // Also while typing: Ctrl+Up and Ctrl+Down do nothing else in the sheets' fields.
  _keys = new GlobalShortcuts(
      page,
      {{.key = Qt::Key_Up, .control = true, .callback = [this] { step(1); }, .allowWhileTyping = true},
       {.key = Qt::Key_Down, .control = true, .callback = [this] { step(-1); }, .allowWhileTyping = true}},
      true);
  place();
}

double SheetDrag::extent() const { return _tween->value(); }

double SheetDrag::clamped(double extent) const { return std::clamp(extent, _metrics.min, _metrics.max); }

void SheetDrag::setExtent(double extent) {
  extent = clamped(extent);
  // An equal value is skipped only at rest; a running glide would otherwise carry on past it.
  if (extent == _tween->value() && !_tween->isRunning()) return;
  _tween->set(extent);
  place();
}

void SheetDrag::settleTo(double extent) {
  _tween->to(clamped(extent), _metrics.settle, motion::easeOutCubic());
  place();
}

void SheetDrag::step(int direction) {
  if (_dragging) return;
  // In rising order, which both searches below rely on. With the default metrics a sheet left at
  // 0.6 goes up to 0.75 or down to 0.4.
  const std::array<double, 3> stops{_metrics.min, clamped(_metrics.initial), _metrics.max};
  // From where the sheet is heading, so a second key press during the glide goes one stop further.
  const double from = _tween->isRunning() ? _tween->target() : extent();
  constexpr double kNear = 1e-6;
  double next = from;
  if (direction > 0) {
    for (const double stop : stops)
      if (stop > from + kNear) {
        next = stop;
        break;
      }
  } else {
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
      if (*it < from - kNear) {
        next = *it;
        break;
      }
  }
  if (next != from) settleTo(next);
}

bool SheetDrag::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _page && event->type() == QEvent::Resize) place();
  return QObject::eventFilter(watched, event);
}

void SheetDrag::place() {
  if (!_panel) return;
  const QRect area = _page->rect().adjusted(_metrics.margins.left(), 0, -_metrics.margins.right(), 0);
  const int w = _metrics.maxWidth > 0 ? std::min(area.width(), _metrics.maxWidth) : area.width();
  // On a page of 1000 pixels, 0.75 without margins gives a top of 250; the bottom edge stays at
  // 1000 plus the overhang.
  const int top = int(std::lround(_page->height() * (1.0 - extent()))) + _metrics.margins.top();
  const QRect geometry(area.left() + (area.width() - w) / 2, top, w, _page->height() - top + _metrics.overhang);
  if (_panel->geometry() != geometry) _panel->setGeometry(geometry);
}

}  // namespace quorvel
