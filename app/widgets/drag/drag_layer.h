#pragma once

#include "app/widgets/drag/drag_spec.h"
#include "app/widgets/glass/glass_backdrop.h"
#include "platform/export.h"
#include "platform/timers.h"

#include <QImage>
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
  // While a tween runs the preview moves at its next step, so the move and the frame paint
  // together; otherwise at once.
  void movePreview(QPoint topLeft);
  void setPreviewLook(double scale, double rotation, double opacity);
  bool hasPreview() const { return _preview.has_value(); }
  // Where the preview is painted now, in the layer's coordinates; empty without one.
  QRect previewRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The preview at its look, painted once: a step of the pointer only copies it (with the glass
  // under it made anew), which keeps turned and clipped drawing out of every frame.
  void paintSprite();
  QRect spriteBox() const;  // previewRect() at a top left of (0, 0)
  void placePreview(QPoint local);

  std::unique_ptr<DragController> _controller;
  std::optional<DragPreview> _preview;
  QPoint _topLeft;  // in the layer's coordinates
  QImage _face;     // the preview's paint at its look
  QImage _through;  // how much of the glass's blur shows through the face; null without glass
  QImage _still;    // the face over the glass's cover
  QImage _shown;    // the face over the live blur, made at each paint
  // Where the preview moves at the next frame.
  std::optional<QPoint> _waiting;
  GlassBlurBudget _budget;
};

}  // namespace quorvel
