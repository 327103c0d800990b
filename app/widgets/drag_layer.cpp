#include "app/widgets/drag_layer.h"

#include "app/widgets/drag_controller.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace quorvel {

namespace {

// Room for the antialiased edge of a turned preview.
constexpr int kDragLayerBleed = 2;

QTransform dragPreviewTransform(const DragPreview& preview, QPoint topLeft) {
  const QPointF centre(preview.size.width() / 2.0, preview.size.height() / 2.0);
  QTransform t;
  t.translate(topLeft.x() + centre.x(), topLeft.y() + centre.y());
  t.rotateRadians(preview.rotation);
  t.scale(preview.scale, preview.scale);
  t.translate(-centre.x(), -centre.y());
  return t;
}

}  // namespace

DragLayer::DragLayer(QWidget* parent, Timers& timers)
    : QWidget(parent), _controller(std::make_unique<DragController>(*this, timers)) {
  setObjectName(QStringLiteral("drag-layer"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  // Shown only while a preview floats: a visible overlay, even a transparent one, keeps Qt from
  // moving the pixels of a scrolled area underneath and makes it repaint the whole view.
  hide();
  if (parent) {
    setGeometry(parent->rect());
    parent->installEventFilter(this);
  }
}

// The controller ends a drag still on while the preview it clears stands.
DragLayer::~DragLayer() { _controller.reset(); }

void DragLayer::setPreview(std::optional<DragPreview> preview, QPoint topLeft) {
  update(previewRect());
  _preview = std::move(preview);
  _topLeft = mapFromGlobal(topLeft);
  setVisible(_preview.has_value());
  update(previewRect());
}

void DragLayer::movePreview(QPoint topLeft) {
  const QPoint local = mapFromGlobal(topLeft);
  if (!_preview || local == _topLeft) return;
  update(previewRect());
  _topLeft = local;
  update(previewRect());
}

void DragLayer::setPreviewLook(double scale, double rotation, double opacity) {
  if (!_preview) return;
  update(previewRect());
  _preview->scale = scale;
  _preview->rotation = rotation;
  _preview->opacity = opacity;
  update(previewRect());
}

QRect DragLayer::previewRect() const {
  if (!_preview) return {};
  const QRectF box = dragPreviewTransform(*_preview, _topLeft).mapRect(QRectF(QPointF(), _preview->size));
  return box.toAlignedRect().adjusted(-kDragLayerBleed, -kDragLayerBleed, kDragLayerBleed, kDragLayerBleed);
}

void DragLayer::paintEvent(QPaintEvent* event) {
  if (!_preview || !_preview->paint || !event->rect().intersects(previewRect())) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(_preview->opacity);
  painter.setTransform(dragPreviewTransform(*_preview, _topLeft));
  _preview->paint(painter);
}

bool DragLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
