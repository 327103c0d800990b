#include "app/widgets/dialog_surface.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/soft_shadow.h"

#include <QPainter>

namespace quorvel {

DialogSurface::DialogSurface(Metrics metrics, QWidget* parent) : QWidget(parent), _m(metrics) {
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
  p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), _m.radius, _m.radius);
}

DialogTextButton::DialogTextButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFont(textFont(TextStyle::titleSmall));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
}

QSize DialogTextButton::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(text()) + 2 * 14, 40};
}

void DialogTextButton::paintEvent(QPaintEvent*) {
  const AppPalette& pal = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (isDown() || underMouse() || hasFocus()) {
    QColor wash = pal.accent;
    wash.setAlphaF(isDown() ? 0.16 : 0.09);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawRoundedRect(shape, height() / 2.0, height() / 2.0);
  }
  p.setPen(pal.accent);
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace quorvel
