/*
 * Draws a pill-shaped choice button with a label and an optional icon. The chip has a fixed size
 * policy, so `sizeHint()` sets its room, and `paintEvent()` lays out icon and label with the same
 * metrics; a change to one needs the other. The checked state picks the colours, and the inherited
 * click signal is passed on as `tapped`.
 */
#include "app/widgets/controls/option_chip.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/kit_accessible.h"

namespace quorvel {

OptionChip::OptionChip(const QString& label, bool selected, std::optional<Icon> icon, QWidget* parent,
                       OptionChipMetrics metrics)
    : FocusRingButton(parent), _icon(icon), _m(metrics) {
  setText(label);
  setCheckable(true);
  setChecked(selected);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, &OptionChip::tapped);
}

void OptionChip::setCommand(bool command) {
  // The chip is checkable either way; the push button role keeps readers from announcing it as
  // checked or not.
  setAccessibleRole(this, command ? QAccessible::PushButton : QAccessible::CheckBox);
}

void OptionChip::setIcon(std::optional<Icon> icon) {
  _icon = icon;
  // Gaining or losing the icon changes the width, so the layout must ask for the size again.
  updateGeometry();
  update();
}

// Measures a chip without an icon from its text and font, before any chip exists.
QSize optionChipSize(const QString& text, const QFont& font, TextAdvance& advance, const OptionChipMetrics& m) {
  return {int(std::ceil(2 * m.paddingX + advance.of(text, font))),
          int(std::ceil(2 * m.paddingY + QFontMetricsF(font).height()))};
}

QFont OptionChip::labelFont() const { return textFont(_m.label); }

QSize OptionChip::sizeHint() const {
  const QFont font = labelFont();
  const QFontMetricsF metrics(font);
  double width = 2 * _m.paddingX + _advance.of(text(), font);
  // With padding 12, a 40.3 wide label, icon 16 and gap 6, the width is 24 + 40.3 + 22 = 86.3,
  // rounded up to 87.
  if (_icon) width += _m.iconSize + _m.gap;
  const double height = 2 * _m.paddingY + std::max(metrics.height(), _m.iconSize);
  return {int(std::ceil(width)), int(std::ceil(height))};
}

void OptionChip::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  const bool selected = isChecked();
  const QColor fill = selected ? palette.accent : palette.sunken;
  QColor content = selected ? palette.onAccent : palette.muted;
  const StateLayer layer;
  if (!isEnabled()) content = withOpacity(content, layer.disabledContent);

  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = shape.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(shape, radius, radius);
  if (isEnabled() && (isDown() || underMouse())) {
    // Tinted with the content colour so it shows on either fill; pressed goes before hover.
    p.setBrush(withOpacity(content, isDown() ? layer.pressed : layer.hover));
    p.drawRoundedRect(shape, radius, radius);
  }

  // On a selected chip an accent ring would match the fill.
  if (hasKeyboardFocus()) paintFocusRing(p, shape, radius, selected ? palette.ink : palette.accent);

  double x = _m.paddingX;
  if (_icon) {
    const QRectF box(x, (height() - _m.iconSize) / 2, _m.iconSize, _m.iconSize);
    paintIcon(p, box, *_icon, IconFace::regular, content);
    x += _m.iconSize + _m.gap;
  }
  p.setFont(labelFont());
  p.setPen(content);
  // One pixel wider than the label's reserved room, as slack for rounding.
  p.drawText(QRectF(x, 0, width() - x - _m.paddingX + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace quorvel

namespace quorvel {}  // namespace quorvel
