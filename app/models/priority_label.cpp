/*
 * Maps a level to its Dutch word; none is folded into 0, which ends in the default like any
 * unknown level.
 */
#include "app/models/priority_label.h"

namespace quorvel {

QString priorityLabel(std::optional<int> level) {
  switch (level.value_or(0)) {
    case 1:
      return QStringLiteral("Laag");
    case 2:
      return QStringLiteral("Normaal");
    case 3:
      return QStringLiteral("Hoog");
    default:
      return QString();
  }
}

QString energyLabel(std::optional<int> level) { return priorityLabel(level); }

}  // namespace quorvel
