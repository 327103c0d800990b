/*
 * Derives changed copies of the settings and compares and hashes them by value, so equal settings
 * hash equally.
 */
#include "app/models/notification_prefs.h"

#include <QHashFunctions>

namespace quorvel {

NotificationPrefs NotificationPrefs::copyWith(const Changes& changes) const {
  Fields next = _fields;
  if (changes.briefing) next.briefing = *changes.briefing;
  if (changes.briefingMinute) next.briefingMinute = *changes.briefingMinute;
  // An absent startLead means keep, so switching the lead off needs its own flag: from 10, the
  // flag with startLead 5 gives none, and neither of them keeps 10.
  if (changes.clearStartLead) {
    next.startLead = std::nullopt;
  } else if (changes.startLead) {
    next.startLead = changes.startLead;
  }
  if (changes.closeDay) next.closeDay = *changes.closeDay;
  if (changes.closeMinute) next.closeMinute = *changes.closeMinute;
  return NotificationPrefs(next);
}

bool NotificationPrefs::operator==(const NotificationPrefs& other) const {
  const Fields& a = _fields;
  const Fields& b = other._fields;
  return a.briefing == b.briefing && a.briefingMinute == b.briefingMinute && a.startLead == b.startLead &&
         a.closeDay == b.closeDay && a.closeMinute == b.closeMinute;
}

size_t qHash(const NotificationPrefs& prefs, size_t seed) {
  const auto lead = prefs.startLead();
  // has_value keeps a lead of 0 apart from none, which value_or turns into 0 as well.
  return qHashMulti(seed, prefs.briefing(), prefs.briefingMinute(), lead.has_value(), lead.value_or(0),
                    prefs.closeDay(), prefs.closeMinute());
}

}  // namespace quorvel
