/*
 * Draws an on/off switch and animates it between two ends, 0 for off and 1 for on. One tween holds
 * that position, and paintEvent derives the track colour, the outline, the thumb's size and its
 * place from it, so they move together. A flip through nextCheckState slides the tween, while a
 * state set by other code makes checkStateSet jump it; _flipping tells the two apart.
 */
#include "app/widgets/controls/switch.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/motion/tween.h"

namespace quorvel {

namespace {

using namespace std::chrono_literals;

constexpr auto kSlide = 180ms;

}  // namespace

Switch::Switch(bool on, QWidget* parent, SwitchMetrics metrics)
    : FocusRingButton(parent), _m(metrics), _position(new Tween(this, on ? 1.0 : 0.0)) {
  setCheckable(true);
  // Runs checkStateSet, which uses _position, so the tween must exist by now. The button must also
  // be checkable already, or the state would be ignored.
  setChecked(on);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Repaints on enter and leave, which the hover halo in paintEvent depends on.
  setAttribute(Qt::WA_Hover);
}

QSize Switch::sizeHint() const { return {int(std::ceil(_m.trackWidth)), int(std::ceil(_m.trackHeight))}; }

void Switch::checkStateSet() {
  // Set from outside (a new state rendered): show it at once. A flip by the user slides.
  if (!_flipping) _position->set(isChecked() ? 1.0 : 0.0);
}

// The target is read after the base call, which emits toggled: if a slot sets the state back, the
// slide follows the final state.
void Switch::nextCheckState() {
  _flipping = true;
  QAbstractButton::nextCheckState();
  _flipping = false;
  _position->to(isChecked() ? 1.0 : 0.0, kSlide, motion::easeInOut());
}

// Auto-repeat is left out, so holding Enter flips the switch once instead of back and forth.
void Switch::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  KeyboardFocusAware<QAbstractButton>::keyPressEvent(event);
}

void Switch::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  const StateLayer layer;
  const double t = _position->value();
  const bool enabled = isEnabled();

  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!enabled) p.setOpacity(layer.disabledContent);
  const QRectF track((width() - _m.trackWidth) / 2, (height() - _m.trackHeight) / 2, _m.trackWidth, _m.trackHeight);
  const double r = _m.trackHeight / 2;

  // The track turns from sunken with an outline to accent.
  p.setPen(Qt::NoPen);
  p.setBrush(lerpColor(palette.sunken, palette.accent, t));
  p.drawRoundedRect(track, r, r);
  // The outline is inset by half its pen, 1 for a width of 2, so the stroke stays within the
  // track. It fades as the accent comes in and is skipped at the on end.
  if (t < 1.0) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(palette.muted, 1.0 - t), _m.outline));
    const double inset = _m.outline / 2;
    p.drawRoundedRect(track.adjusted(inset, inset, -inset, -inset), r - inset, r - inset);
  }

  // A diameter: halfway along the defaults give 16 + 8 * 0.5 = 20, and a press gives 28 at either
  // end.
  const double thumb = isDown() && enabled ? _m.thumbPressed : _m.thumbOff + (_m.thumbOn - _m.thumbOff) * t;
  const double left = track.left() + r;
  const double right = track.right() - r;
  // The centre stays one track radius from each end: on a 52 by 32 track it runs from 16 to 36, so
  // halfway is 26.
  const QPointF centre(left + (right - left) * t, track.center().y());
  if (enabled && (underMouse() || isDown())) {
    const QColor halo = t >= 0.5 ? palette.accent : palette.ink;
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(halo, isDown() ? layer.pressed : layer.hover));
    p.drawEllipse(centre, r, r);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(lerpColor(palette.muted, palette.onAccent, t));
  p.drawEllipse(centre, thumb / 2, thumb / 2);

  if (hasKeyboardFocus()) paintFocusRing(p, track, r, t >= 0.5 ? palette.ink : palette.accent);
}

}  // namespace quorvel
