/*
 * Reads a member from a reply and derives initials from the display name. The fallback name is
 * settled while reading, so initials never has to look at the e-mail address.
 */
#include "app/models/board_member.h"

#include "app/models/json_reader.h"

#include <QRegularExpression>

namespace quorvel {

BoardMember::BoardMember(Fields fields) : _fields(std::move(fields)) {}

BoardMember BoardMember::fromJson(const nlohmann::json& json) {
  const JsonReader reader(json);
  const QString userId = reader.text("user_id");
  const std::optional<QString> displayName = reader.optionalText("display_name");
  const QString email = reader.text("email");
  // Only a boolean true counts; a missing key, a number or a text reads as false instead of
  // failing the whole member.
  const nlohmann::json* isYou = reader.find("is_you");
  return BoardMember({
      .userId = userId,
      .displayName = displayName ? *displayName : email.section(QLatin1Char('@'), 0, 0),
      .email = email,
      .role = readBoardRole(reader),
      .isYou = isYou && isYou->is_boolean() && isYou->get<bool>(),
  });
}

QString BoardMember::initials() const {
  // A run of spaces, dots, underscores or hyphens is one separator: "first.middle - last" has
  // three parts and gives "FL".
  static const QRegularExpression separators(QStringLiteral("[\\s._-]+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
  const QStringList parts = displayName().trimmed().split(separators, Qt::SkipEmptyParts);
  if (parts.isEmpty()) return QStringLiteral("?");
  // Whole code points, so a name that starts outside the BMP is not cut in half.
  const auto first = [](const QString& part) {
    // SkipEmptyParts leaves no empty part, so at(0) has a character to read.
    const int length = part.at(0).isHighSurrogate() && part.size() > 1 ? 2 : 1;
    return part.left(length).toUpper();
  };
  if (parts.size() == 1) return first(parts.first());
  return first(parts.first()) + first(parts.last());
}

}  // namespace quorvel
