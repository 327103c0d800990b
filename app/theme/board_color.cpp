/*
 * Turns colour texts into QColor and back, reading the digits by hand so that one foreign
 * character rejects the whole text.
 */
#include "app/theme/board_color.h"

namespace quorvel {

QColor boardColorOf(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char('#'));
  // "#1A2B3C" becomes FF1A2B3C, which is opaque; "801A2B3C" becomes FF801A2B3C, whose FF is later
  // shifted out, leaving alpha 80.
  digits.prepend(QStringLiteral("FF"));
  quint64 value = 0;
  for (const QChar c : digits) {
    const char16_t u = c.unicode();
    int digit = 0;
    if (u >= u'0' && u <= u'9') {
      digit = u - u'0';
    } else if (u >= u'a' && u <= u'f') {
      digit = u - u'a' + 10;
    } else if (u >= u'A' && u <= u'F') {
      digit = u - u'A' + 10;
    } else {
      return QColor(0, 0, 0, 0);
    }
    // Only the low 32 bits count, so longer texts keep their last eight digits.
    value = ((value << 4) | static_cast<quint64>(digit)) & 0xffffffffULL;
  }
  return QColor::fromRgba(static_cast<QRgb>(value));
}

QString colorText(const QColor& color) {
  // Padding keeps leading zeros: 0x0a0000 prints as "a0000" and becomes "0a0000".
  return QLatin1Char('#') + QString::number(color.rgb() & 0xffffff, 16).rightJustified(6, QLatin1Char('0'));
}

}  // namespace quorvel
