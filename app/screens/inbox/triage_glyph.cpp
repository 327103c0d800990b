/*
 * Paints one icon scaled about the widget's centre by a tween that starts at 1.0, so the glyph has
 * its full size until popIn() restarts it from zero.
 */
#include "app/screens/inbox/triage_glyph.h"

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/widgets/motion/tween.h"

#include <QPainter>

#include <chrono>

namespace quorvel {

TriageGlyph::TriageGlyph(Icon icon, IconFace face, int size, Tone tone, QWidget* parent)
    : QWidget(parent), _icon(icon), _face(face), _tone(tone), _scale(new Tween(this, 1.0)) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(_scale, &Tween::changed, this, qOverload<>(&QWidget::update));
}

void TriageGlyph::set(Icon icon, IconFace face, Tone tone) {
  _icon = icon;
  _face = face;
  _tone = tone;
  update();
}

void TriageGlyph::popIn() { _scale->run(0.0, 1.0, std::chrono::milliseconds(700), motion::elasticOut()); }

double TriageGlyph::scale() const { return _scale->value(); }

void TriageGlyph::paintEvent(QPaintEvent*) {
  const double s = _scale->value();
  // At zero there is nothing to draw, and the scaling could not be inverted.
  if (s <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(rect()).center();
  // Scales about the centre: at size 100 and scale 0.5 the icon covers 25 to 75, not 0 to 50.
  p.translate(centre);
  p.scale(s, s);
  p.translate(-centre);
  paintIcon(p, QRectF(rect()), _icon, _face, toneColor(AppPalette::of(this), _tone));
}

}  // namespace quorvel
