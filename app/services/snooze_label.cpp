/*
 * Gives each snooze choice its Dutch label, and an empty string for a value outside the enum.
 */
#include "app/services/snooze_label.h"

namespace quorvel {

QString snoozeLabel(Snooze choice) {
  switch (choice) {
    case Snooze::tomorrow:
      return QStringLiteral("Morgen");
    case Snooze::weekend:
      return QStringLiteral("Dit weekend");
    case Snooze::nextWeek:
      return QStringLiteral("Volgende week");
  }
  return {};
}

}  // namespace quorvel
