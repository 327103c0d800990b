#include "app/widgets/drag/drag_controller.h"

#include "app/widgets/drag/drag_layer.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/drag/drop_target.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace quorvel {

namespace {

// The visible part of `area` (in `widget`'s coordinates) in global coordinates: what every ancestor
// up to the window leaves of it.
QRect dragVisibleRect(const QWidget* widget, QRect area) {
  const QWidget* w = widget;
  while (!w->isWindow() && w->parentWidget()) {
    area.translate(w->pos());
    w = w->parentWidget();
    area &= w->rect();
    if (area.isEmpty()) return {};
  }
  return QRect(w->mapToGlobal(area.topLeft()), area.size());
}

// Whether `area` has anything to scroll along `orientation`.
bool dragCanScroll(const QAbstractScrollArea* area, Qt::Orientation orientation) {
  const QScrollBar* bar = orientation == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
  return bar && bar->maximum() > bar->minimum();
}

// The scroll area a wheel turned at `global` scrolls during a drag: the innermost one under the
// pointer that scrolls the wheel's way (sideways for a sideways wheel or with Shift held), else the
// innermost that scrolls the other way.
QAbstractScrollArea* dragWheelArea(const QWidget* window, QPoint global, Qt::Orientation orientation) {
  QWidget* under = window->childAt(window->mapFromGlobal(global));
  QAbstractScrollArea* other = nullptr;
  for (QWidget* w = under; w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      if (dragCanScroll(area, orientation)) return area;
      const Qt::Orientation across = orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
      if (!other && dragCanScroll(area, across)) other = area;
    }
    if (w->isWindow()) break;
  }
  return other;
}

int dragScrollBy(QScrollBar* bar, int step) {
  if (!bar || step == 0) return 0;
  const int before = bar->value();
  bar->setValue(std::clamp(before + step, bar->minimum(), bar->maximum()));
  return bar->value() - before;
}

}  // namespace

DragController::Session::Session() = default;

DragController::DragController(DragLayer& layer, Timers& timers) : _layer(layer), _timers(timers) {}

// The window goes: a drag still on ends as if it had lost activation.
DragController::~DragController() { finish(DragEnd::deactivated); }

DragController* DragController::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* layer = w->findChild<DragLayer*>(QString(), Qt::FindDirectChildrenOnly)) return &layer->controller();
    if (w->isWindow()) break;
  }
  return nullptr;
}

bool DragController::press(DragSource& source, QPoint global) {
  if (_session) return false;
  ++_serial;
  _session.emplace();
  Session& s = *_session;
  s.source = &source;
  s.sourceWidget = source.widget();
  s.spec = source.spec();
  s.pressGlobal = global;
  s.pointer = global;
  s.grab = source.widget()->mapFromGlobal(global);
  source._controller = this;
  qApp->installEventFilter(this);
  if (s.spec.immediate) {
    pickUp();
  } else if (!s.spec.startsOnMove) {
    const quint64 serial = _serial;
    s.pressTimer = _timers.start(s.spec.longPress, false, [this, serial] {
      if (!_session || _serial != serial || _session->picked) return;
      _inTick = true;
      pickUp();
      _inTick = false;
    });
  }
  return true;
}

void DragController::pickUp() {
  Session& s = *_session;
  const quint64 serial = _serial;
  s.picked = true;
  retire(std::move(s.pressTimer));
  s.item = DragItem{s.spec.kind, s.spec.payload ? s.spec.payload() : std::any()};
  if (s.spec.preview) {
    DragPreview preview = s.spec.preview(s.grab);
    // The preview stays where it was grabbed, but on the pointer: a point below or beside it (a
    // tall tile grabbed low) would float the preview far from the hand.
    const QPoint hot = preview.hotSpot.value_or(s.grab);
    s.hotSpot = QPoint(std::clamp(hot.x(), 0, std::max(0, preview.size.width())),
                       std::clamp(hot.y(), 0, std::max(0, preview.size.height())));
    _layer.setPreview(std::move(preview), effective(s.pointer) - s.hotSpot);
  }
  // A drag started by moving begins where it was pressed and then catches up with the pointer.
  const bool caughtUp = s.spec.startsOnMove;
  if (s.spec.onStarted) s.spec.onStarted(effective(caughtUp ? s.pressGlobal : s.pointer));
  if (!_session || _serial != serial) return;
  if (caughtUp) {
    follow();
  } else {
    retarget(effective(_session->pointer));
  }
  if (_session && _serial == serial) updateEdgeTimer();
}

QPoint DragController::effective(QPoint global) const {
  switch (_session->spec.axis) {
    case DragAxis::horizontal:
      return {global.x(), _session->pressGlobal.y()};
    case DragAxis::vertical:
      return {_session->pressGlobal.x(), global.y()};
    case DragAxis::free:
      break;
  }
  return global;
}

void DragController::moveTo(QPoint global) {
  Session& s = *_session;
  s.pointer = global;
  if (!s.picked) {
    // Moving away before the long press is not a drag; a small wobble of the hand is.
    if ((global - s.pressGlobal).manhattanLength() < QApplication::startDragDistance()) return;
    if (!s.spec.startsOnMove) {
      finish(DragEnd::released);
      return;
    }
    pickUp();
    return;
  }
  const quint64 serial = _serial;
  follow();
  if (_session && _serial == serial) updateEdgeTimer();
}

// The preview, the target and the source follow the pointer as it is now.
void DragController::follow() {
  const quint64 serial = _serial;
  const QPoint point = effective(_session->pointer);
  if (_layer.hasPreview()) _layer.movePreview(point - _session->hotSpot);
  retarget(point);
  if (!_session || _serial != serial) return;
  if (_session->spec.onMoved) _session->spec.onMoved(point);
}

void DragController::retarget(QPoint point) {
  const quint64 serial = _serial;
  DropTarget* next = hit(point);
  DropTarget* current = _session->target.data();
  if (next != current) {
    _session->target = nullptr;
    if (current) {
      current->_controller = nullptr;
      if (current->_spec.onLeave) current->_spec.onLeave();
      if (!_session || _serial != serial) return;
    }
    if (next && next->_widget) {
      _session->target = next;
      next->_controller = this;
      if (next->_spec.onEnter) next->_spec.onEnter(_session->item);
      if (!_session || _serial != serial) return;
    }
  }
  DropTarget* target = _session->target.data();
  if (target && target->_spec.onHover) target->_spec.onHover(_session->item, target->_widget->mapFromGlobal(point));
}

DropTarget* DragController::hit(QPoint global) const {
  const QWidget* window = _layer.window();
  // What the pointer is over, past the drag layer: a target on a page that another page or a bar
  // covers there is not hit.
  const QWidget* under = window->childAt(window->mapFromGlobal(global));
  const auto& targets = DropTarget::all();
  // The newest target wins where two overlap.
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    DropTarget* t = *it;
    const QWidget* w = t->_widget;
    if (t->_spec.kind != _session->item.kind || !w->isVisible() || w->window() != window) continue;
    const QRect area = t->_spec.hitArea ? t->_spec.hitArea() : w->rect();
    if (!dragVisibleRect(w, area).contains(global)) continue;
    const QWidget* home = w->parentWidget() ? w->parentWidget() : w;
    if (!under || (under != home && !home->isAncestorOf(under))) continue;
    if (t->_spec.accepts && !t->_spec.accepts(_session->item)) continue;
    return t;
  }
  return nullptr;
}

QPoint DragController::edgeStep() const {
  const EdgeScroll& edge = _session->spec.edgeScroll;
  if (!edge.area || !edge.area->isVisible() || edge.step == 0) return {};
  const QWidget* viewport = edge.area->viewport();
  const QRect view(viewport->mapToGlobal(QPoint()), viewport->size());
  if (view.isEmpty()) return {};
  const QPoint p = _session->pointer;
  // On a small area the two zones would meet and every position would scroll: each keeps to a
  // quarter of the area, so its middle half always holds still.
  const int zoneX = std::min(edge.zone, view.width() / 4);
  const int zoneY = std::min(edge.zone, view.height() / 4);
  QPoint step;
  if (edge.orientations & Qt::Horizontal) {
    if (p.x() < view.left() + zoneX) step.setX(-edge.step);
    if (p.x() > view.left() + view.width() - zoneX) step.setX(edge.step);
  }
  if (edge.orientations & Qt::Vertical) {
    if (p.y() < view.top() + zoneY) step.setY(-edge.step);
    if (p.y() > view.top() + view.height() - zoneY) step.setY(edge.step);
  }
  return step;
}

void DragController::updateEdgeTimer() {
  Session& s = *_session;
  const bool near = !edgeStep().isNull();
  if (near && !s.edgeTimer) {
    const quint64 serial = _serial;
    s.edgeTimer = _timers.start(s.spec.edgeScroll.interval, true, [this, serial] {
      if (!_session || _serial != serial) return;
      _inTick = true;
      edgeTick();
      _inTick = false;
    });
  } else if (!near && s.edgeTimer) {
    retire(std::move(s.edgeTimer));
  }
}

void DragController::edgeTick() {
  const QPoint step = edgeStep();
  if (step.isNull()) {
    retire(std::move(_session->edgeTimer));
    return;
  }
  QAbstractScrollArea* area = _session->spec.edgeScroll.area;
  const int moved =
      dragScrollBy(area->horizontalScrollBar(), step.x()) + dragScrollBy(area->verticalScrollBar(), step.y());
  // What lies under the pointer moved with the content.
  if (moved != 0) follow();
}

bool DragController::scrollWheel(QEvent* event) {
  if (!_session->spec.wheelScrolls) return true;
  const quint64 serial = _serial;
  auto* wheel = static_cast<QWheelEvent*>(event);
  const QPoint angle = wheel->angleDelta();
  const QPoint pixels = wheel->pixelDelta();
  const bool sideways = (wheel->modifiers() & Qt::ShiftModifier) || std::abs(angle.x()) > std::abs(angle.y());
  const Qt::Orientation orientation = sideways ? Qt::Horizontal : Qt::Vertical;
  QAbstractScrollArea* area = dragWheelArea(_layer.window(), wheel->globalPosition().toPoint(), orientation);
  if (!area) return true;
  // Handed to that area alone, as a plain turn its way: Qt would give the wheel to the widget under
  // the pointer only (a tile), and Shift would make a slider step by pages.
  const bool across = std::abs(angle.x()) > std::abs(angle.y());
  const int turn = across ? angle.x() : angle.y();
  const int moved = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
  const bool horizontal = dragCanScroll(area, orientation) ? sideways : !sideways;
  const QPoint sentAngle = horizontal ? QPoint(turn, 0) : QPoint(0, turn);
  const QPoint sentPixels = horizontal ? QPoint(moved, 0) : QPoint(0, moved);
  QWidget* viewport = area->viewport();
  QWheelEvent sent(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), sentPixels, sentAngle,
                   wheel->buttons(), Qt::NoModifier, wheel->phase(), wheel->inverted(), wheel->source(),
                   wheel->pointingDevice());
  _forwarding = true;
  QCoreApplication::sendEvent(viewport, &sent);
  _forwarding = false;
  // What lies under the pointer moved with the content.
  if (_session && _serial == serial) follow();
  return true;
}

bool DragController::eventFilter(QObject* watched, QEvent* event) {
  if (!_session || _forwarding) return false;
  const bool picked = _session->picked;
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      moveTo(mouse->globalPosition().toPoint());
      return picked;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return picked;
      _session->pointer = mouse->globalPosition().toPoint();
      if (!picked) {
        auto tap = _session->spec.onTap;
        finish(DragEnd::released);
        if (tap) tap();
        return false;
      }
      retarget(effective(_session->pointer));
      if (_session) finish(_session->target ? DragEnd::dropped : DragEnd::released);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return picked;
    case QEvent::Wheel:
      return picked ? scrollWheel(event) : false;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        finish(DragEnd::escape);
        return picked;
      }
      return picked;
    case QEvent::KeyRelease:
      return picked;
    case QEvent::ShortcutOverride:
      // Keys are the drag's while it lasts: no shortcut fires, and Escape arrives as a key press.
      if (picked) event->accept();
      return picked;
    case QEvent::WindowDeactivate:
      if (watched == _layer.window()) finish(DragEnd::deactivated);
      return false;
    case QEvent::ApplicationDeactivate:
      finish(DragEnd::deactivated);
      return false;
    default:
      return false;
  }
}

void DragController::setPreviewLook(double scale, double rotation, double opacity) {
  _layer.setPreviewLook(scale, rotation, opacity);
}

void DragController::cancel(DragEnd reason) { finish(reason); }

void DragController::finish(DragEnd reason) {
  if (!_session) return;
  const QPoint point = effective(_session->pointer);
  Session s = std::move(*_session);
  _session.reset();
  qApp->removeEventFilter(this);
  retire(std::move(s.pressTimer));
  retire(std::move(s.edgeTimer));
  if (s.source) s.source->_controller = nullptr;
  if (_layer.hasPreview()) _layer.setPreview(std::nullopt);
  if (!s.picked) return;
  if (DropTarget* target = s.target.data()) {
    target->_controller = nullptr;
    const QPointer<QWidget> widget = target->_widget;
    // Copies: the callbacks may delete the target.
    auto leave = target->_spec.onLeave;
    auto drop = target->_spec.onDrop;
    if (leave) leave();
    if (reason == DragEnd::dropped && drop && widget) drop(s.item, widget->mapFromGlobal(point));
  }
  if (s.spec.onEnded) s.spec.onEnded(reason);
}

void DragController::sourceGone(DragSource* source) {
  if (_session && _session->source == source) finish(DragEnd::sourceGone);
}

void DragController::targetGone(DropTarget* target) {
  if (!_session || _session->target != target) return;
  _session->target = nullptr;
  finish(DragEnd::targetGone);
}

void DragController::retire(std::unique_ptr<TimerHandle> handle) {
  if (!handle) return;
  // A timer is not stopped from inside its own tick: it goes once the tick is over.
  if (_inTick) {
    QMetaObject::invokeMethod(
        this, [h = std::shared_ptr<TimerHandle>(std::move(handle))] {}, Qt::QueuedConnection);
  }
}

}  // namespace quorvel
