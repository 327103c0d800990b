#pragma once

#include "app/widgets/drag/drag_spec.h"
#include "platform/export.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quorvel {

class DragController;

// Makes `widget` a place where drags start: a left press on it (or on a child that lets the press
// through) goes to the drag controller of its window. It lives as the widget's child, so it ends
// with the widget; a drag it started is then cancelled.
class QUORVEL_EXPORT DragSource final : public QObject {
  Q_OBJECT
public:
  DragSource(QWidget* widget, DragSpec spec);
  ~DragSource() override;

  QWidget* widget() const { return _widget; }
  DragSpec& spec() { return _spec; }
  const DragSpec& spec() const { return _spec; }
  // A disabled source starts nothing (a viewer's tile); presses reach the widget as before.
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class DragController;
  QWidget* _widget;
  DragSpec _spec;
  bool _enabled = true;
  QPointer<DragController> _controller;  // while its press or drag is on
};

}  // namespace quorvel
