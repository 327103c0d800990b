/*
 * Renders the page area behind a layer at reduced size, blurs it and draws it through the outline.
 * The time this takes goes into the caller's budget: after three slow frames in a row the first
 * check refuses, and as refused calls count nothing, it stays spent.
 */
#include "app/widgets/glass_backdrop.h"

#include "app/widgets/frame/app_keys.h"
#include "app/widgets/screen_picture.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace quorvel {

bool paintGlassBackdrop(QPainter& painter, const QPainterPath& outline, double blurSigma, GlassBlurBudget& budget) {
  if (!budget.inBudget() || painter.device() == nullptr || painter.device()->devType() != QInternal::Widget)
    return false;
  auto* layer = static_cast<QWidget*>(painter.device());
  QWidget* behind = appCaptureKey.current();
  if (!behind || behind->window() != layer->window() || behind->isAncestorOf(layer)) return false;
  QElapsedTimer timer;
  timer.start();
  const QPainterPath onLayer = painter.transform().map(outline);
  const QRect box = onLayer.boundingRect().toAlignedRect();
  // The blur reaches as far as its sigma: what lies just outside the outline blurs into it.
  const int reach = int(std::ceil(blurSigma));
  // Neither widget need be the other's ancestor, so the point goes through their shared window.
  const QPoint topLeft = behind->mapFrom(layer->window(), layer->mapTo(layer->window(), box.topLeft()));
  const QRect area = QRect(topLeft, box.size()).adjusted(-reach, -reach, reach, reach).intersected(behind->rect());
  if (area.isEmpty()) return false;
  QImage picture = renderWidget(behind, kGlassLiveBlurScale, area);
  // The sigma shrinks with the picture: 12 becomes 3 at a quarter of the size.
  picture = gaussianBlur(picture, blurSigma * kGlassLiveBlurScale);
  painter.save();
  // `onLayer` already holds the painter's transform; keeping it would apply it twice.
  painter.resetTransform();
  painter.setClipPath(onLayer);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(QPointF(area.topLeft() - topLeft + box.topLeft()), QSizeF(area.size())), picture);
  painter.restore();
  budget.count(timer.nsecsElapsed());
  return true;
}

}  // namespace quorvel
