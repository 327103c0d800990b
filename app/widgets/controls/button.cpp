/*
 * Sizes and paints the push buttons from one set of metrics that the kind picks. Setters store a
 * value and ask for a repaint, and for a new layout where the size may change. The size methods
 * and paintEvent share labelFont() and labelLines(), so measured and painted lines agree; a change
 * to one side needs the same change in the other. While busy, a child spinner paints over the
 * button and paintEvent leaves out icon and label.
 */
#include "app/widgets/controls/button.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/controls/quorvel_spinner.h"

namespace quorvel {

ButtonMetrics buttonMetrics(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::filled:
    case ButtonKind::outlined:
      return {};
    case ButtonKind::text:
      return {.paddingX = 12, .paddingY = 10};
    case ButtonKind::icon:
      return {.paddingX = 10, .paddingY = 10, .iconSize = 20};
  }
  // Reached only by a value outside the enum.
  return {};
}

Button::Button(ButtonKind kind, const QString& text, QWidget* parent)
    : FocusRingButton(parent),
      _kind(kind),
      _m(buttonMetrics(kind)),
      _tone(kind == ButtonKind::filled ? Tone::onAccent : Tone::accent) {
  setText(text);
  init();
}

Button::Button(Icon icon, const QString& tooltip, QWidget* parent)
    : FocusRingButton(parent),
      _kind(ButtonKind::icon),
      _m(buttonMetrics(ButtonKind::icon)),
      _icon(icon),
      _tone(Tone::muted) {
  setToolTip(tooltip);
  setAccessibleName(tooltip);
  init();
}

void Button::init() {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  if (_kind == ButtonKind::icon) setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Button::setMetrics(const ButtonMetrics& metrics) {
  _m = metrics;
  updateGeometry();
  update();
}

void Button::setGlyph(std::optional<Icon> icon, IconFace face) {
  if (icon == _icon && face == _face) return;
  _icon = icon;
  _face = face;
  updateGeometry();
  update();
}

void Button::setTone(Tone tone) {
  _tone = tone;
  update();
}

void Button::setBusy(bool busy) {
  if (busy == _busy) return;
  _busy = busy;
  // Made at the first busy state and then kept, hidden, for later ones. As a child widget it is
  // deleted with the button.
  if (busy && !_spinner) {
    _spinner = new QuorvelSpinner(_m.spinnerSize, contentColor(AppPalette::of(this)), this);
    _spinner->resize(_spinner->sizeHint());
  }
  if (_spinner) {
    _spinner->setVisible(busy);
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
  }
  setEnabled(!busy);
  setAccessibleBusy(this, busy);
  update();
}

void Button::setMaxLines(int lines) {
  _maxLines = std::max(1, lines);
  QSizePolicy policy = sizePolicy();
  // Kept in step with hasHeightForWidth(), which also turns true above one line.
  policy.setHeightForWidth(_maxLines > 1);
  // A fixed height would hold the button to one line.
  policy.setVerticalPolicy(_maxLines > 1 ? QSizePolicy::Minimum : QSizePolicy::Fixed);
  setSizePolicy(policy);
  updateGeometry();
  update();
}

// Lays the text out in the width inside the padding, with a height too large to limit it, and
// divides the height it needs by the line spacing. Two lines may measure slightly less than two
// spacings, as no leading follows the last: with a font height of 19 and a spacing of 20 they take
// 39, and 39 / 20 = 1.95 rounds to 2.
int Button::labelLines(double width) const {
  if (_maxLines == 1 || _icon || text().isEmpty()) return 1;
  const QFontMetricsF metrics(labelFont());
  // A width smaller than the padding would otherwise give the layout a negative room.
  const double room = std::max(1.0, width - 2 * _m.paddingX);
  const QRectF needed = metrics.boundingRect(QRectF(0, 0, room, 1e6), Qt::TextWordWrap, text());
  const int lines = int(std::lround(std::max(metrics.height(), needed.height()) / metrics.lineSpacing()));
  return std::clamp(lines, 1, _maxLines);
}

// The first line counts with the font height and each further one with the line spacing. With
// paddingY 14, height 19 and spacing 20, two lines give 28 + 19 + 20 = 67. With an icon the label
// stays on one line, and the taller of icon and text decides.
int Button::heightForWidth(int width) const {
  const QFontMetricsF metrics(labelFont());
  const double content = metrics.height() + (labelLines(width) - 1) * metrics.lineSpacing();
  return int(std::ceil(2 * _m.paddingY + std::max(content, _icon ? _m.iconSize : 0.0)));
}

QSize Button::minimumSizeHint() const {
  if (_maxLines == 1 || _icon) return sizeHint();
  // Narrow enough for the longest word on a line of its own.
  const QFontMetricsF metrics(labelFont());
  double widest = 0;
  for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  const double width = 2 * _m.paddingX + widest;
  // The height is that of a single line; heightForWidth() gives the height a narrow button really
  // needs.
  return {int(std::ceil(width)), sizeHint().height()};
}

QFont Button::labelFont() const { return textFont(_m.label); }

QColor Button::contentColor(const AppPalette& palette) const {
  if (_kind == ButtonKind::filled) return palette.onAccent;
  return toneColor(palette, _tone);
}

// The size with the whole label on one line, even when setMaxLines allows more. The gap counts
// only when icon and text are both there: an icon button without text is 2 * 10 + 20 = 40 each
// way.
QSize Button::sizeHint() const {
  const QFont font = labelFont();
  const QFontMetricsF metrics(font);
  const bool hasText = !text().isEmpty();
  double width = 2 * _m.paddingX;
  if (hasText) width += _advance.of(text(), font);
  if (_icon) width += _m.iconSize + (hasText ? _m.iconGap : 0);
  const double content = std::max(hasText ? metrics.height() : 0.0, _icon ? _m.iconSize : 0.0);
  return {int(std::ceil(width)), int(std::ceil(2 * _m.paddingY + content))};
}

void Button::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  const StateLayer layer;
  // A busy button is disabled but keeps its colours: the spinner stands in for the label.
  const bool enabled = isEnabled() || _busy;
  QColor content = contentColor(palette);
  QColor fill = _kind == ButtonKind::filled ? palette.accent : QColor(Qt::transparent);
  if (!enabled) {
    if (_kind == ButtonKind::filled) {
      fill = withOpacity(palette.ink, layer.disabledFill);
      content = withOpacity(palette.ink, layer.disabledContent);
    } else {
      content = withOpacity(content, layer.disabledContent);
    }
  }

  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Half a pixel in on each side, so that an outline one pixel wide, centred on this edge, is not
  // cut off by the widget.
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Caps the radius at half the shorter side, which makes the default 999 a pill: a button 48 high
  // has a shape 47 high and a radius of 23.5.
  const double radius = std::min(_m.radius, std::min(shape.width(), shape.height()) / 2);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(shape, radius, radius);
  if (_kind == ButtonKind::outlined) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(enabled ? withOpacity(palette.muted, 0.45) : withOpacity(palette.muted, 0.2), _m.outline));
    p.drawRoundedRect(shape, radius, radius);
    p.setPen(Qt::NoPen);
  }
  // Asks isEnabled() and not `enabled`, so a busy button keeps its colours but shows no hover or
  // press.
  if (isEnabled() && (isDown() || underMouse())) {
    p.setBrush(withOpacity(content, isDown() ? layer.pressed : layer.hover));
    p.drawRoundedRect(shape, radius, radius);
  }
  if (hasKeyboardFocus()) paintFocusRing(p, shape, radius, _kind == ButtonKind::filled ? palette.ink : palette.accent);
  if (_busy) return;

  const QFontMetricsF metrics(labelFont());
  const double textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
  const double iconWidth = _icon ? _m.iconSize + (text().isEmpty() ? 0 : _m.iconGap) : 0;
  // Icon and label are centred as one group. In a width of 200, a text of 80 and an icon of 18
  // with its gap of 8 start at (200 - 80 - 26) / 2 = 47, and the text at 73.
  double x = (width() - textWidth - iconWidth) / 2;
  if (_icon) {
    paintIcon(p, QRectF(x, (height() - _m.iconSize) / 2, _m.iconSize, _m.iconSize), *_icon, _face, content);
    x += iconWidth;
  }
  if (!text().isEmpty() && labelLines(width()) > 1) {
    p.setFont(labelFont());
    p.setPen(content);
    const QRectF area(_m.paddingX, _m.paddingY, width() - 2 * _m.paddingX, height() - 2 * _m.paddingY);
    // Text that needs more than the allowed lines is cut at the padding instead of running over
    // the button's edge.
    p.setClipRect(area.adjusted(0, 0, 1, 1));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text());
  } else if (!text().isEmpty()) {
    p.setFont(labelFont());
    p.setPen(content);
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  }
}

// Clicks whatever modifiers are held, where the base class asks for none. A held key clicks once,
// because its repeats go on to the base.
void Button::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  KeyboardFocusAware<QAbstractButton>::keyPressEvent(event);
}

void Button::changeEvent(QEvent* event) {
  // The spinner holds the colour it was given, while the button looks its own up at each paint.
  if (event->type() == QEvent::PaletteChange && _spinner) _spinner->setColor(contentColor(AppPalette::of(this)));
  QAbstractButton::changeEvent(event);
}

void Button::resizeEvent(QResizeEvent* event) {
  if (_spinner) _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
  QAbstractButton::resizeEvent(event);
}

}  // namespace quorvel
