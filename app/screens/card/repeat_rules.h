#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "app/models/repeat_rule.h"
#include "platform/export.h"

// The repeat dialog's working copy and how each control replaces it; rules are never changed in
// place.
namespace quorvel {

struct RepeatPreset {
  QString label;
  RepeatRule rule;  // carries no time zone
};
QUORVEL_EXPORT const QList<RepeatPreset>& repeatPresets();

// The working copy at start: the card's rule, else every week, no weekdays, fixed.
QUORVEL_EXPORT RepeatRule repeatStartRule(const std::optional<RepeatRule>& current);
// The preset equal to the rule by value (time zone ignored), or -1.
QUORVEL_EXPORT int selectedRepeatPreset(const RepeatRule& rule);

inline constexpr int kRepeatEveryMin = 1;
inline constexpr int kRepeatEveryMax = 365;
QUORVEL_EXPORT bool canRepeatLess(const RepeatRule& rule);
QUORVEL_EXPORT bool canRepeatMore(const RepeatRule& rule);
// "Minder" and "Meer": one step, never past the counter's ends.
QUORVEL_EXPORT RepeatRule repeatLess(const RepeatRule& rule);
QUORVEL_EXPORT RepeatRule repeatMore(const RepeatRule& rule);

// Week keeps the weekdays; day and month empty them.
QUORVEL_EXPORT RepeatRule withRepeatUnit(const RepeatRule& rule, RepeatUnit unit);
// Fixed keeps the weekdays; after completion empties them.
QUORVEL_EXPORT RepeatRule withRepeatBasis(const RepeatRule& rule, RepeatBasis basis);
// A chosen weekday is removed, another appended.
QUORVEL_EXPORT RepeatRule withWeekdayToggled(const RepeatRule& rule, int weekday);
// The weekday chips show only for a fixed weekly rule.
QUORVEL_EXPORT bool showsWeekdays(const RepeatRule& rule);

// "dag" / "dagen", "week" / "weken", "maand" / "maanden" by the counter.
QUORVEL_EXPORT QString repeatUnitLabel(RepeatUnit unit, int every);
// "ma" for 1 to "zo" for 7.
QUORVEL_EXPORT QString weekdayLabel(int weekday);

// The dialog's answer: none for "Annuleren" or a dismissal; a rule of none for "Stoppen"; the
// working copy for "Opslaan".
struct RepeatAnswer {
  std::optional<RepeatRule> rule;
};

}  // namespace quorvel
