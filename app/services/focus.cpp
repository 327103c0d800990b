/*
 * Ranks open cards for today by adding up points and keeps the three best. pickFocus filters the
 * cards, scores each one through focusScore and asks focusReason for a text only once the winners
 * are known. Due dates count in local calendar days, while instants settle whether a time today
 * has passed and which of two equal scores comes first. The reason follows its own fixed order and
 * doesn't read the score.
 */
#include "app/services/focus.h"

#include <algorithm>

#include "app/services/date_utils.h"
#include "app/services/record_facts.h"

namespace quorvel {

namespace {

// Calendar days from today to the card's due date; none without one.
std::optional<int> dayDistance(const UpcomingCard& card, const QDateTime& now) {
  const auto& due = dueOf(card);
  if (!due) return std::nullopt;
  return calendarDays(now.date(), localDate(*due));
}

bool plannedToday(const UpcomingCard& card, const QDateTime& now) {
  const auto& startAt = startOf(card);
  return startAt && localDate(*startAt) == now.date();
}

int deadlinePoints(const UpcomingCard& card, std::optional<int> distance, const QDateTime& now) {
  if (!distance) return 0;
  const int d = *distance;
  // Lateness counts up to ten days: one day late gives 62, ten or more give 80.
  if (d < 0) return 60 + 2 * std::min(-d, 10);
  // A time still ahead today gives 56; once it passes, or without a time, the card gets 50.
  if (d == 0) return hasTimeOfDay(*dueOf(card)) && instantMsecs(*dueOf(card)) > instantMsecs(now) ? 56 : 50;
  if (d == 1) return 25;
  if (d <= 3) return 12;
  if (d <= 7) return 5;
  return 0;
}

int energyPoints(std::optional<int> cardEnergy, int energy) {
  if (!cardEnergy) return 0;
  // Low energy pushes demanding cards down harder (-25) than high energy pushes light ones (-5);
  // energy 2 changes nothing.
  if (energy == 1) return *cardEnergy == 3 ? -25 : *cardEnergy == 1 ? 10 : 0;
  if (energy == 3) return *cardEnergy == 3 ? 10 : *cardEnergy == 1 ? -5 : 0;
  return 0;
}

}  // namespace

int focusScore(const UpcomingCard& card, const QDateTime& now, int energy, std::optional<int> freeMinutes) {
  const std::optional<int> distance = dayDistance(card, now);
  int score = deadlinePoints(card, distance, now);
  if (plannedToday(card, now)) score += 20;
  const int priority = priorityOf(card).value_or(0);
  if (priority == 3) score += 30;
  if (priority == 2) score += 12;
  score += energyPoints(energyOf(card), energy);
  const bool dueByToday = distance && *distance <= 0;
  // A card longer than the free time loses 15, unless it is late or due today, since then it can't
  // wait for a roomier day.
  if (freeMinutes && !dueByToday && durationOf(card) > *freeMinutes) score -= 15;
  return score;
}

QString focusReason(const UpcomingCard& card, const QDateTime& now) {
  const std::optional<int> distance = dayDistance(card, now);
  if (distance && *distance < 0) return QStringLiteral("te laat");
  // An empty distance never equals 0, so the due date can be dereferenced below.
  if (distance == 0) {
    if (!hasTimeOfDay(*dueOf(card))) return QStringLiteral("deadline vandaag");
    return QStringLiteral("deadline ") + formatDutch(toLocal(*dueOf(card)), QStringLiteral("HH:mm"));
  }
  if (priorityOf(card) == 3) return QStringLiteral("hoge prioriteit");
  if (plannedToday(card, now)) {
    return QStringLiteral("gepland om ") + formatDutch(toLocal(*startOf(card)), QStringLiteral("HH:mm"));
  }
  if (!distance) return QStringLiteral("binnenkort");
  if (distance == 1) return QStringLiteral("deadline morgen");
  return QStringLiteral("deadline ") + formatDutch(toLocal(*dueOf(card)), QStringLiteral("EEE d MMM"));
}

std::vector<FocusPick> pickFocus(const std::vector<UpcomingCard>& cards, const QDateTime& now, int energy,
                                 int freeMinutes) {
  struct Entry {
    const UpcomingCard* card;
    int score;
    std::optional<qint64> due;
  };
  const auto before = [](const Entry& a, const Entry& b) {
    if (a.score != b.score) return a.score > b.score;
    // On equal scores a card with a due date goes first, then the earlier instant, then the title.
    if (a.due.has_value() != b.due.has_value()) return a.due.has_value();
    if (a.due && *a.due != *b.due) return *a.due < *b.due;
    return titleOf(*a.card) < titleOf(*b.card);
  };
  // The first three of a stable sort, in one pass: a card goes before the first one it beats, so
  // of equals the earlier stays ahead.
  std::vector<Entry> best;
  // Room for the three kept and the one briefly inserted before the last is dropped.
  best.reserve(4);
  for (const UpcomingCard& card : cards) {
    if (isDone(card)) continue;
    const std::optional<int> distance = dayDistance(card, now);
    // Late cards have a negative distance, so they count as near too.
    const bool near = distance && *distance < 4;
    if (!near && !plannedToday(card, now) && priorityOf(card).value_or(0) < 2) continue;
    std::optional<qint64> due;
    if (dueOf(card)) due = instantMsecs(*dueOf(card));
    const Entry entry{&card, focusScore(card, now, energy, freeMinutes), due};
    const auto at = std::find_if(best.begin(), best.end(), [&](const Entry& e) { return before(entry, e); });
    // With three kept, a card that beats none of them can't place.
    if (at == best.end() && best.size() == 3) continue;
    best.insert(at, entry);
    if (best.size() > 3) best.pop_back();
  }
  // Reasons only for what is shown: they are the costly part.
  std::vector<FocusPick> picks;
  picks.reserve(best.size());
  for (const Entry& entry : best) picks.push_back({*entry.card, entry.score, focusReason(*entry.card, now)});
  return picks;
}

}  // namespace quorvel
