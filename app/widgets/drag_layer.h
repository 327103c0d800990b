#pragma once

#include "app/widgets/drag_spec.h"
#include "platform/export.h"
#include "platform/timers.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace quorvel {

class DragController;

// The overlay that paints a drag's preview over the pages. It covers its parent, takes no mouse
// input and owns the window's drag controller.
class QUORVEL_EXPORT DragLayer final : public QWidget {
  Q_OBJECT
public:
  DragLayer(QWidget* parent, Timers& timers);
  ~DragLayer() override;

  DragController& controller() const { return *_controller; }

  // The preview with its top left at `topLeft` (in global coordinates); none hides it.
  void setPreview(std::optional<DragPreview> preview, QPoint topLeft = {});
  void movePreview(QPoint topLeft);
  void setPreviewLook(double scale, double rotation, double opacity);
  bool hasPreview() const { return _preview.has_value(); }
  // Where the preview is painted now, in the layer's coordinates; empty without one.
  QRect previewRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::unique_ptr<DragController> _controller;
  std::optional<DragPreview> _preview;
  QPoint _topLeft;  // in the layer's coordinates
};

}  // namespace quorvel
