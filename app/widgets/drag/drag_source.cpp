#include "app/widgets/drag/drag_source.h"

#include "app/widgets/drag/drag_controller.h"

#include <QMouseEvent>

namespace quorvel {

DragSource::DragSource(QWidget* widget, DragSpec spec) : QObject(widget), _widget(widget), _spec(std::move(spec)) {
  widget->installEventFilter(this);
}

DragSource::~DragSource() {
  if (_controller) _controller->sourceGone(this);
}

bool DragSource::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _widget && event->type() == QEvent::MouseButtonPress && _enabled) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // A press let through by a child reaches every ancestor: the innermost source takes it, the
      // controller refuses the rest.
      if (DragController* controller = DragController::of(_widget))
        controller->press(*this, mouse->globalPosition().toPoint());
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quorvel
