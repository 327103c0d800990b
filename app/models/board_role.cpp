/*
 * Maps board roles to and from their wire names, with owner as the fallback in both directions.
 * Names are matched by case, so "Editor" reads as owner.
 */
#include "app/models/board_role.h"

#include "app/models/json_reader.h"

namespace quorvel {

BoardRole boardRoleFromName(const QString& name) {
  if (name == QLatin1String("editor")) return BoardRole::editor;
  if (name == QLatin1String("viewer")) return BoardRole::viewer;
  return BoardRole::owner;
}

BoardRole readBoardRole(const JsonReader& reader) {
  const nlohmann::json* value = reader.find("role");
  // The type check must come before get_ref, which throws on a value that is not a string.
  if (!value || !value->is_string()) return BoardRole::owner;
  return boardRoleFromName(QString::fromStdString(value->get_ref<const std::string&>()));
}

QString boardRoleName(BoardRole role) {
  switch (role) {
    case BoardRole::editor:
      return QStringLiteral("editor");
    case BoardRole::viewer:
      return QStringLiteral("viewer");
    case BoardRole::owner:
      break;
  }
  return QStringLiteral("owner");
}

}  // namespace quorvel
