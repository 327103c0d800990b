/*
 * Filters the application's events for presses and passes on those that hit the area's window but
 * miss the area, by widget and by position.
 */
#include "app/widgets/controls/outside_press.h"

#include <QCoreApplication>
#include <QEventPoint>
#include <QMouseEvent>

namespace quorvel {

OutsidePress::OutsidePress(QWidget* area, std::function<void()> pressed)
    : QObject(area), _area(area), _pressed(std::move(pressed)) {
  QCoreApplication::instance()->installEventFilter(this);
}

bool OutsidePress::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::TouchBegin)
    return false;
  // Window objects can get the same press; taking widgets alone keeps the cast valid.
  if (!_area || !_area->isVisible() || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  if (target->window() != _area->window() || _area->isAncestorOf(target) || target == _area) return false;
  const auto* press = static_cast<const QPointerEvent*>(event);
  if (press->points().isEmpty()) return false;
  const QPoint global = press->points().constFirst().globalPosition().toPoint();
  // Catches a press on a widget that covers the area without being its child.
  if (_area->rect().contains(_area->mapFromGlobal(global))) return false;
  _pressed();
  return false;
}

}  // namespace quorvel
