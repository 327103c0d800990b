/*
 * Paints a dialog's rounded panel inside a margin kept free for its shadow, and starts the column
 * layout that subclasses fill. Painting and layout use the same shadow size, so content stays on
 * the panel.
 */
#include "app/widgets/dialog_surface.h"

#include "app/theme/app_palette.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/soft_shadow.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

DialogSurface::DialogSurface(Metrics metrics, QWidget* parent) : QWidget(parent), _m(metrics) {
  // Without this the shadow's margin would be filled instead of showing what lies behind.
  setAttribute(Qt::WA_TranslucentBackground);
}

void DialogSurface::paintEvent(QPaintEvent*) {
  const AppPalette& pal = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF panel = QRectF(rect()).adjusted(_m.shadow, _m.shadow, -_m.shadow, -_m.shadow);
  paintSoftShadow(p, panel, _m.radius, _m.shadow - 6, 0.2, 6);
  // A hairline keeps the panel's edge where the scrim and the panel are close in tone (dark).
  p.setPen(QPen(pal.line, 1));
  p.setBrush(pal.background);
  // Half a pixel inwards puts the 1 pixel line on whole pixels, so it stays sharp.
  p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), _m.radius, _m.radius);
}

QVBoxLayout* DialogSurface::titledColumn(const QString& title, const QString& titleKey, int padding, int titleGap) {
  auto* column = new QVBoxLayout(this);
  // With the default shadow, a padding of 24 gives 18 + 24 = 42, and 34 at the bottom.
  const int edge = shadowMargin() + padding;
  column->setContentsMargins(edge, edge, edge, edge - 8);
  column->setSpacing(0);
  auto* heading = new PlainLabel(title, TextStyle::headlineMedium, Tone::ink, this);
  heading->setObjectName(titleKey);
  column->addWidget(heading);
  column->addSpacing(titleGap);
  return column;
}

}  // namespace quorvel
