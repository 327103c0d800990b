/*
 * Stateless painting helpers: tone to palette colour, a focus ring, a group of strokes faded as
 * one, and the test for focus that came from the keyboard.
 */
#include "app/widgets/glass/kit_paint.h"

#include <QPainter>
#include <algorithm>

namespace quorvel {

QColor toneColor(const AppPalette& p, Tone tone) {
  switch (tone) {
    case Tone::muted:
      return p.muted;
    case Tone::accent:
      return p.accent;
    case Tone::onAccent:
      return p.onAccent;
    case Tone::danger:
      return p.danger;
    case Tone::ink:
      break;
  }
  return p.ink;
}

void paintFocusRing(QPainter& painter, const QRectF& shape, double radius, const QColor& color,
                    const FocusRingMetrics& m) {
  // The pen straddles its path, so moving in by half its width keeps the ring within `shape`:
  // width 2 and radius 10 give a path of radius 9 whose outer edge has radius 10.
  const double inset = m.width / 2;
  const QRectF ring = shape.adjusted(inset, inset, -inset, -inset);
  const double r = std::max(0.0, std::min(radius - inset, std::min(ring.width(), ring.height()) / 2));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(color, m.width));
  painter.drawRoundedRect(ring, r, r);
  painter.restore();
}

void paintWithOpacity(QPainter& painter, QImage& scratch, double opacity, const std::function<void(QPainter&)>& shape) {
  // Paints nothing unless the painter draws on a QImage.
  if (!painter.device() || painter.device()->devType() != QInternal::Image) return;
  auto* target = static_cast<QImage*>(painter.device());
  if (scratch.size() != target->size() || scratch.format() != QImage::Format_ARGB32_Premultiplied)
    scratch = QImage(target->size(), QImage::Format_ARGB32_Premultiplied);
  scratch.setDevicePixelRatio(target->devicePixelRatio());
  scratch.fill(Qt::transparent);
  {
    // Shapes overlap at full strength here and fade once below. `shape` must set its own pen and
    // brush; the block ends this painter before the image is read.
    QPainter s(&scratch);
    s.setRenderHints(painter.renderHints());
    s.setWorldTransform(painter.worldTransform());
    shape(s);
  }
  painter.save();
  // The layer already holds the transform, which would otherwise apply twice.
  painter.resetTransform();
  painter.setOpacity(painter.opacity() * opacity);
  painter.drawImage(QPointF(0, 0), scratch);
  painter.restore();
}

bool isKeyboardFocus(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

}  // namespace quorvel
