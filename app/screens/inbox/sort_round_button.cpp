/*
 * Draws a button as a filled circle with an icon and a label below it. The size and the painting
 * use the same metrics and font, so they must change together. Hover is tracked in _hovered by the
 * enter and leave events, while the pressed state and the keyboard focus come from the base
 * classes.
 */
#include "app/screens/inbox/sort_round_button.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/glass/kit_paint.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quorvel {

SortRoundButton::SortRoundButton(Icon icon, const QString& label, bool highlighted, QWidget* parent)
    : FocusRingButton(parent), _icon(icon), _highlighted(highlighted) {
  // The button's text is what sizeHint measures and paintEvent draws.
  setText(label);
  setAccessibleName(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont SortRoundButton::labelFont() const { return textFont(_m.label); }

QSize SortRoundButton::sizeHint() const {
  const QFontMetricsF metrics(labelFont());
  // A label wider than the circle sets the width: at 70, the 52 wide circle starts at (70 - 52) /
  // 2 = 9.
  const double width = std::max<double>(_m.circle, metrics.horizontalAdvance(text()));
  return {int(std::ceil(width)), int(std::ceil(_m.circle + _m.labelGap + metrics.height()))};
}

void SortRoundButton::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF circle((width() - _m.circle) / 2.0, 0, _m.circle, _m.circle);
  p.setPen(Qt::NoPen);
  p.setBrush(_highlighted ? palette.accent : palette.sunken);
  p.drawEllipse(circle);
  const QColor content = _highlighted ? palette.onAccent : palette.ink;
  if (_hovered || isDown()) {
    // A see-through layer of the content colour over the fill, with pressed going before hover.
    const StateLayer layer;
    p.setBrush(withOpacity(content, isDown() ? layer.pressed : layer.hover));
    p.drawEllipse(circle);
  }
  const QRectF icon(circle.center().x() - _m.icon / 2.0, circle.center().y() - _m.icon / 2.0, _m.icon, _m.icon);
  paintIcon(p, icon, _icon, IconFace::regular, content);
  if (hasKeyboardFocus()) paintFocusRing(p, circle, _m.circle / 2.0, palette.accent);
  p.setFont(labelFont());
  p.setPen(palette.muted);
  // The label starts at 52 + 6 = 58 and gets the remaining height.
  p.drawText(QRectF(0, circle.bottom() + _m.labelGap, width(), height() - circle.bottom() - _m.labelGap),
             Qt::AlignHCenter | Qt::AlignTop, text());
}

void SortRoundButton::enterEvent(QEnterEvent* event) {
  _hovered = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SortRoundButton::leaveEvent(QEvent* event) {
  _hovered = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace quorvel
