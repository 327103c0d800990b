/*
 * Pulls the first join parameter out of pasted text, ending at the first character that isn't a
 * letter, digit or hyphen.
 */
#include "app/services/invite_code.h"

#include <QRegularExpression>

namespace quorvel {

QString extractInviteCode(const QString& input) {
  static const QRegularExpression joinParameter(QStringLiteral("[?&]join=([A-Za-z0-9-]+)"));
  const QString trimmed = input.trimmed();
  const QRegularExpressionMatch match = joinParameter.match(trimmed);
  return match.hasMatch() ? match.captured(1) : trimmed;
}

}  // namespace quorvel
