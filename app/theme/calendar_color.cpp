/*
 * Checks the text against a pattern kept between calls before QColor parses it, with a fixed text
 * as fallback.
 */
#include "app/theme/calendar_color.h"

#include <QRegularExpression>

namespace quorvel {

QColor calendarColorOf(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  return QColor(form.match(text).hasMatch() ? text : QStringLiteral("#8a8178"));
}

}  // namespace quorvel
