#include "app/services/sharing_texts.h"

#include <QRegularExpression>

#include <array>

namespace quorvel {

QString extractInviteCode(const QString& input) {
  static const QRegularExpression joinParameter(QStringLiteral("[?&]join=([A-Za-z0-9-]+)"));
  const QString trimmed = input.trimmed();
  const QRegularExpressionMatch match = joinParameter.match(trimmed);
  return match.hasMatch() ? match.captured(1) : trimmed;
}

QString shortDate(const QDateTime& moment) {
  static const std::array<const char*, 12> months = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                                     "jul", "aug", "sep", "okt", "nov", "dec"};
  const QDate date = moment.date();
  if (!date.isValid()) return {};
  return QString::number(date.day()) + QLatin1Char(' ') + QLatin1String(months[date.month() - 1]);
}

}  // namespace quorvel
