#include "app/widgets/drag/drag_layer.h"

#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/glass/region_blit.h"
#include "app/widgets/motion/tween.h"

#include <QElapsedTimer>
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
  connect(&TweenFrames::instance(), &TweenFrames::frame, this, [this] {
    if (_waiting) placePreview(*_waiting);
  });
}

// The controller ends a drag still on while the preview it clears stands.
DragLayer::~DragLayer() { _controller.reset(); }

void DragLayer::setPreview(std::optional<DragPreview> preview, QPoint topLeft) {
  update(previewRect());
  _preview = std::move(preview);
  _topLeft = mapFromGlobal(topLeft);
  _waiting.reset();
  _budget = {};
  paintSprite();
  setVisible(_preview.has_value());
  update(previewRect());
}

void DragLayer::movePreview(QPoint topLeft) {
  if (!_preview) return;
  const QPoint local = mapFromGlobal(topLeft);
  // A repaint of its own would fall between two frames of the tweens and paint the window twice
  // in one frame's time.
  if (TweenFrames::instance().running()) {
    _waiting = local;
    return;
  }
  placePreview(local);
}

void DragLayer::placePreview(QPoint local) {
  _waiting.reset();
  if (local == _topLeft) return;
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
  paintSprite();
  update(previewRect());
}

QRect DragLayer::spriteBox() const {
  if (!_preview) return {};
  const QRectF box = dragPreviewTransform(*_preview, QPoint()).mapRect(QRectF(QPointF(), _preview->size));
  return box.toAlignedRect().adjusted(-kDragLayerBleed, -kDragLayerBleed, kDragLayerBleed, kDragLayerBleed);
}

QRect DragLayer::previewRect() const { return _preview ? spriteBox().translated(_topLeft) : QRect(); }

void DragLayer::paintSprite() {
  _face = _through = _still = _shown = QImage();
  if (!_preview || !_preview->paint) return;
  const QRect box = spriteBox();
  const double ratio = devicePixelRatioF();
  const auto blank = [&] {
    QImage image(box.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
  };
  const QTransform look = dragPreviewTransform(*_preview, -box.topLeft());
  _face = blank();
  {
    QPainter p(&_face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(look);
    _preview->paint(p);
  }
  if (!_preview->glass) return;
  QImage mask = blank();
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(look);
    p.fillPath(_preview->glass->outline, Qt::black);
  }
  _through = glassTransmission(_face, mask);
  composeGlass(_face, _through, _preview->glass->cover, _still);
}

void DragLayer::paintEvent(QPaintEvent* event) {
  const QRect sprite = previewRect();
  if (_face.isNull() || !event->rect().intersects(sprite)) return;
  QPainter painter(this);
  const QImage* shown = &_face;
  if (_preview->glass) {
    const DragGlass& glass = *_preview->glass;
    shown = &_still;
    if (_budget.inBudget()) {
      QElapsedTimer timer;
      timer.start();
      // The blur reaches as far as its sigma: what lies just outside the outline blurs into it.
      const int reach = int(std::ceil(glass.blurSigma));
      const GlassBackdrop backdrop =
          glassBackdrop(painter, sprite.adjusted(-reach, -reach, reach, reach), glass.blurSigma);
      if (!backdrop.isNull()) {
        composeGlass(_face, _through, backdrop, sprite, _shown);
        shown = &_shown;
        _budget.count(timer.nsecsElapsed());
      }
    }
  }
  painter.setOpacity(_preview->opacity);
  blitRegion(painter, event->region(), *shown, sprite.topLeft());
}

bool DragLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
