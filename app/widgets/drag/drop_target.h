#pragma once

#include "app/widgets/drag/drag_spec.h"
#include "platform/export.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace quorvel {

class DragController;

// Makes `widget` take drops of one kind. It lives as the widget's child, so it ends with the
// widget; when it is the target under the pointer, that cancels the drag.
class QUORVEL_EXPORT DropTarget final : public QObject {
  Q_OBJECT
public:
  DropTarget(QWidget* widget, DropSpec spec);
  ~DropTarget() override;

  QWidget* widget() const { return _widget; }
  DropSpec& spec() { return _spec; }
  const DropSpec& spec() const { return _spec; }
  // Whether a drag hovers over it now.
  bool isHovered() const { return !_controller.isNull(); }

  // Every target in the process, oldest first.
  static const std::vector<DropTarget*>& all();

private:
  friend class DragController;
  QWidget* _widget;
  DropSpec _spec;
  QPointer<DragController> _controller;  // while it is the current target
};

}  // namespace quorvel
