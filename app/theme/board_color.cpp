#include "app/theme/board_color.h"

namespace quorvel {

QColor boardColorOf(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char('#'));
  digits.prepend(QStringLiteral("FF"));
  quint64 value = 0;
  for (const QChar c : digits) {
    const int digit = QStringView(&c, 1).toInt(nullptr, 16);
    const bool isHex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                       (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                       (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    if (!isHex) return QColor(0, 0, 0, 0);
    // Only the low 32 bits count, so longer texts keep their last eight digits.
    value = ((value << 4) | static_cast<quint64>(digit)) & 0xffffffffULL;
  }
  return QColor::fromRgba(static_cast<QRgb>(value));
}

QString colorText(const QColor& color) {
  return QLatin1Char('#') + QString::number(color.rgb() & 0xffffff, 16).rightJustified(6, QLatin1Char('0'));
}

}  // namespace quorvel
