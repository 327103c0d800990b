/*
 * Keeps a label's format plain and its text colour tied to a tone. The constructor, setTone and
 * palette changes from outside all lead to applyTone, which looks the tone up in the current theme
 * palette and writes the colour into the label's own palette.
 */
#include "app/widgets/text/plain_label.h"

#include <QEvent>

#include "app/theme/app_palette.h"
#include "app/widgets/controls/kit_accessible.h"

namespace quorvel {

PlainLabel::PlainLabel(const QString& text, TextStyle style, Tone tone, QWidget* parent) : QLabel(parent), _tone(tone) {
  makePlain(this);
  setText(text);
  setFont(textFont(style));
  // A page's title, in the display styles, reads as its heading.
  if (style == TextStyle::displayLarge || style == TextStyle::displayMedium)
    setAccessibleRole(this, QAccessible::Heading);
  applyTone();
}

void PlainLabel::setTextStyle(TextStyle style) { setFont(textFont(style)); }

void PlainLabel::setTone(Tone tone) {
  _tone = tone;
  applyTone();
}

void PlainLabel::changeEvent(QEvent* event) {
  // The application palette changes with the theme; the label's own colour follows it.
  if (event->type() == QEvent::PaletteChange && !_applying) applyTone();
  QLabel::changeEvent(event);
}

void PlainLabel::applyTone() {
  const QColor color = toneColor(AppPalette::of(this), _tone);
  // A matching colour that is only inherited does not count as done: it must be set on the label
  // itself.
  if (palette().color(QPalette::WindowText) == color && palette().isBrushSet(QPalette::Active, QPalette::WindowText))
    return;
  // setPalette delivers a PaletteChange before it returns; the flag stops changeEvent from
  // entering applyTone again.
  _applying = true;
  QPalette own = palette();
  own.setColor(QPalette::WindowText, color);
  own.setColor(QPalette::Text, color);
  setPalette(own);
  _applying = false;
}

void makePlain(QLabel* label) {
  label->setTextFormat(Qt::PlainText);
  label->setOpenExternalLinks(false);
}

}  // namespace quorvel
