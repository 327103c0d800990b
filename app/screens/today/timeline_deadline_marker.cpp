/*
 * Paints one deadline as a thin line with a flag and a single line of text under it, and leaves
 * taps and keys to its base class. New content comes in through setShown, which asks for a repaint
 * only when something differs. Painting then elides the text to the width that is left and draws
 * it from a kept layout.
 */
#include "app/screens/today/timeline_deadline_marker.h"

#include <QFontMetricsF>
#include <QPainter>

#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"

namespace quorvel {

TimelineDeadlineMarker::TimelineDeadlineMarker(const TimelineDeadlineShown& shown, QWidget* parent)
    : TimelineTapItem(parent), _shown(shown) {
  setObjectName(QStringLiteral("deadline-") + shown.id);
  setAccessibleName(shown.text);
}

void TimelineDeadlineMarker::setShown(const TimelineDeadlineShown& shown) {
  if (shown == _shown) return;
  _shown = shown;
  setAccessibleName(shown.text);
  update();
}

void TimelineDeadlineMarker::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, width(), _m.border), withOpacity(palette.accent, _m.borderOpacity));
  const double top = _m.border + _m.rowGap;
  paintIcon(p, QRectF(0, top, _m.iconSize, _m.iconSize), Icon::flag, IconFace::fill, palette.accent);
  const QFont font = textFont(_m.text);
  const double left = _m.iconSize + _m.iconGap;
  // The flag and its gap take 13 + 4 = 17 px, so a narrower marker gets a text width of 0, not a
  // negative one.
  const double width = std::max(0.0, this->width() - left);
  p.setFont(font);
  p.setPen(palette.accent);
  // Centred on the icon's row.
  const double textTop = top + (_m.iconSize - QFontMetricsF(font).height()) / 2;
  _lines.draw(p, 0, _fit.elided(_shown.text, font, width), font, QPointF(left, textTop));
  if (showsFocusRing(this)) paintFocusRing(p, QRectF(rect()), _m.focusRadius, palette.accent);
}

}  // namespace quorvel
