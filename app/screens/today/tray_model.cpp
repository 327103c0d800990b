/*
 * Works out the texts and values for planning a card on a day, without touching widgets. Starts
 * are minutes from midnight, so 540 is 09:00. PlanChoice begins with an optional suggestion, of
 * the kind traySuggestion returns, and then follows the user's picks, with its chips derived from
 * that state.
 */
#include "app/screens/today/tray_model.h"

#include <algorithm>

#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/quick_add_parser.h"
#include "app/services/record_facts.h"

namespace quorvel {

// Lateness is measured against the shown day, not against now: a card due on the 10th is late in
// the tray of the 11th even while today is the 9th. A card without a due date gets an empty text.
TrayReason trayReason(const UpcomingCard& card, const QDateTime& day, const QDateTime& now) {
  const auto& due = dueOf(card);
  if (!due) return {};
  const QDateTime local = toLocal(*due);
  // Before the day's first instant is a date before it: read from the local fields, with no
  // conversion of the day's midnight.
  if (local.date() < day.date()) {
    return {QStringLiteral("Te laat sinds ") + formatDutch(local, QStringLiteral("d MMM")), true};
  }
  if (!hasTimeOfDay(local)) {
    if (localDate(now) == day.date()) return {QStringLiteral("Deadline vandaag"), false};
    return {QStringLiteral("Deadline ") + formatDutch(local, QStringLiteral("EEE d MMM")), false};
  }
  return {QStringLiteral("Deadline ") + formatDutch(local, QStringLiteral("HH:mm")), false};
}

std::optional<int> traySuggestion(const std::vector<PlacedBlock>& blocks, const QDateTime& day, int minutes,
                                  const std::vector<CalEvent>& events, const QDateTime& now,
                                  const Availability& availability) {
  return firstFreeMinute(blocks, day, minutes, busyIntervals(events, day), now, availability.forDay(day));
}

PlanChoice::PlanChoice(const UpcomingCard& card, std::optional<int> suggestion)
    : _suggestion(suggestion),
      _minute(suggestion.value_or(540)),
      _minutes(durationOf(card)),
      _suggested(suggestion.has_value()) {}

std::vector<int> PlanChoice::durationChoices() const {
  std::vector<int> choices{15, 30, 45, 60, 90, 120};
  if (std::find(choices.begin(), choices.end(), _minutes) == choices.end()) {
    // Inserted at its sorted place: 50 goes between 45 and 60.
    choices.insert(std::upper_bound(choices.begin(), choices.end(), _minutes), _minutes);
  }
  return choices;
}

std::optional<QString> PlanChoice::suggestionChip() const {
  if (!_suggestion) return std::nullopt;
  return QStringLiteral("Eerste vrije plek ") + clockText(*_suggestion);
}

QString PlanChoice::timeChip() const { return _suggested ? QStringLiteral("Kies tijd…") : clockText(_minute); }

void PlanChoice::useSuggestion() {
  if (!_suggestion) return;
  _minute = *_suggestion;
  _suggested = true;
}

// 14:30 becomes 870. A picked time equal to the suggestion still counts as the user's own, so
// timeChip shows it.
void PlanChoice::pickTime(int hour, int minute) {
  _minute = hour * 60 + minute;
  _suggested = false;
}

std::optional<QuickAdd> newCardPlan(const QString& typed, const QDateTime& day, int minute, int minutes,
                                    const QDateTime& now) {
  const QuickAdd parsed = parseQuickAdd(typed, now);
  QString title = parsed.title();
  // If parsing leaves no title, the typed text itself becomes the title, so only blank input
  // yields no card.
  if (title.isEmpty()) title = typed.trimmed();
  if (title.isEmpty()) return std::nullopt;
  // A day written in the text is where the card goes, at the tapped time; other words it reads
  // (a time, a length, a repeat) give way to the tap and the dialog.
  return QuickAdd({.title = title,
                   .date = parsed.date() ? dateOnly(*parsed.date()) : dateOnly(day),
                   .minute = minute,
                   .minutes = minutes,
                   .repeat = std::nullopt,
                   .priority = parsed.priority()});
}

}  // namespace quorvel
