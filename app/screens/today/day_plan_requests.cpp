/*
 * Turns the day's agenda into proposals to replan, to schedule the focus or to close the day, and
 * words the labels for moved cards. A request function picks the cards that may move, has
 * planIntoFreeTime place them where a time is needed, and wraps the outcome in a DayPlanStep
 * holding a request, a message why there is none, or neither. Nothing is stored or moved here; the
 * functions work only on their arguments.
 */
#include "app/screens/today/day_plan_requests.h"

#include <QSet>
#include <algorithm>

#include "app/models/format_duration.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"

namespace quorvel {

namespace {

bool dayPlanEditable(const UpcomingCard& card) { return card.role() != BoardRole::viewer; }

// A card without a start has not started, and one that starts exactly now does not count as
// earlier either.
bool dayPlanStartedBefore(const UpcomingCard& card, qint64 nowMsecs) {
  const auto& start = startOf(card);
  return start && instantMsecs(*start) < nowMsecs;
}

// The day's open scheduled cards that stay where they are.
std::vector<UpcomingCard> dayPlanFixed(const DayAgenda& agenda, const std::vector<UpcomingCard>& moving) {
  // The moving cards are left out by id, otherwise a card's present place would block the time it
  // could move to. Cards that a viewer may not edit never become candidates, so they stay in this
  // list and keep their time.
  QSet<QString> ids;
  for (const UpcomingCard& c : moving) ids.insert(idOf(c));
  std::vector<UpcomingCard> fixed;
  for (const UpcomingCard& c : agenda.scheduled) {
    if (!isDone(c) && !ids.contains(idOf(c))) fixed.push_back(c);
  }
  return fixed;
}

// `one` is the complete text with its number, while `many` begins with a space and gets the number
// in front: 3 with " kaarten ingepland" gives "3 kaarten ingepland".
QString dayPlanCount(int n, const char* one, const char* many) {
  return n == 1 ? QString::fromUtf8(one) : QString::number(n) + QString::fromUtf8(many);
}

}  // namespace

DayPlanStep replanRequest(const DayAgenda& agenda, const Availability& availability, int energy,
                          const std::vector<CalEvent>& events, const QDateTime& day, const QDateTime& now) {
  const qint64 nowMsecs = instantMsecs(now);
  std::vector<UpcomingCard> candidates;
  // Of the scheduled cards only the open ones whose start has passed take part; later ones keep
  // their place and reach the planner as fixed.
  for (const UpcomingCard& c : agenda.scheduled) {
    if (!isDone(c) && dayPlanStartedBefore(c, nowMsecs) && dayPlanEditable(c)) candidates.push_back(c);
  }
  for (const UpcomingCard& c : agenda.due) {
    if (dayPlanEditable(c)) candidates.push_back(c);
  }
  if (candidates.empty()) return {std::nullopt, QStringLiteral("Er is niets om te herplannen.")};
  std::vector<std::pair<int, size_t>> scored;
  // Sorts pairs of score and index instead of whole cards. The stable sort keeps the order of
  // collection on equal scores, scheduled before due: scores 5, 9, 5 give the order 1, 0, 2.
  for (size_t i = 0; i < candidates.size(); ++i) scored.emplace_back(focusScore(candidates[i], now, energy), i);
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<UpcomingCard> sorted;
  sorted.reserve(scored.size());
  for (const auto& [score, i] : scored) sorted.push_back(candidates[i]);

  // The cards go in by falling score, and the same list tells dayPlanFixed what to leave out.
  PlanProposal plan = planIntoFreeTime(day, availability.forDay(day), dayPlanFixed(agenda, sorted), sorted,
                                       busyIntervals(events, day), now);
  ProposalRequest request;
  request.title = QStringLiteral("Herplan mijn dag");
  request.intro = QStringLiteral("Het is ") + clockText(localMinute(now)) +
                  QStringLiteral(". Dit is niet meer gelukt of staat nog open.");
  // The size has to be read before plan.unplaced is moved into the request below.
  request.postponedNote = plan.unplaced.size() == 1 ? QStringLiteral("Dit past er vandaag niet meer bij.")
                                                    : QStringLiteral("Deze passen er vandaag niet meer bij.");
  request.moves = std::move(plan.moves);
  request.postponed = std::move(plan.unplaced);
  request.confirmLabel = QStringLiteral("Herplannen");
  request.undoLabel = QStringLiteral("Dag opnieuw gepland");
  return {std::move(request), {}};
}

DayPlanStep focusRequest(const std::vector<FocusPick>& picks, const DayAgenda& agenda, const Availability& availability,
                         const std::vector<CalEvent>& events, const QDateTime& day, const QDateTime& now) {
  const qint64 nowMsecs = instantMsecs(now);
  std::vector<UpcomingCard> toPlace;
  for (const FocusPick& p : picks) {
    // A pick that still lies ahead today or later keeps its time; only picks without a start, or
    // with one already past, are placed.
    if ((!startOf(p.card) || dayPlanStartedBefore(p.card, nowMsecs)) && dayPlanEditable(p.card)) {
      toPlace.push_back(p.card);
    }
  }
  if (toPlace.empty()) return {std::nullopt, QStringLiteral("De kaarten van je focus staan al ingepland.")};
  PlanProposal plan = planIntoFreeTime(day, availability.forDay(day), dayPlanFixed(agenda, toPlace), toPlace,
                                       busyIntervals(events, day), now);
  // Without a single move there is nothing to confirm, so this ends in a message. replanRequest
  // does go on in that case, with the cards listed as postponed.
  if (plan.moves.empty()) return {std::nullopt, QStringLiteral("Er is vandaag geen ruimte meer voor deze kaarten.")};
  const int unplaced = int(plan.unplaced.size());
  QString note;
  // Cards that do not fit are only counted in the intro and not added to the request. With none
  // left over the note stays empty.
  if (unplaced == 1) note = QStringLiteral(" 1 kaart past er vandaag niet meer bij.");
  if (unplaced > 1) note = QStringLiteral(" %1 kaarten passen er vandaag niet meer bij.").arg(unplaced);
  ProposalRequest request;
  request.title = QStringLiteral("Plan je focus in");
  request.intro = QStringLiteral("Zo komen ze in je vrije tijd van vandaag.") + note;
  // Counted before the moves are moved out on the next line.
  request.undoLabel = dayPlanCount(int(plan.moves.size()), "1 kaart ingepland", " kaarten ingepland");
  request.moves = std::move(plan.moves);
  request.confirmLabel = QStringLiteral("Inplannen");
  return {std::move(request), {}};
}

// Takes every open scheduled card that may be edited, also one whose start is still to come, and
// then the due ones. No planner is needed, as the cards are passed on as postponed without a new
// time.
DayPlanStep closeDayRequest(const DayAgenda& agenda) {
  std::vector<UpcomingCard> cards;
  for (const UpcomingCard& c : agenda.scheduled) {
    if (!isDone(c) && dayPlanEditable(c)) cards.push_back(c);
  }
  for (const UpcomingCard& c : agenda.due) {
    if (dayPlanEditable(c)) cards.push_back(c);
  }
  // Neither a request nor a message, unlike the two functions above, so the caller must handle a
  // step with both empty.
  if (cards.empty()) return {};
  ProposalRequest request;
  request.title = QStringLiteral("Dag afsluiten");
  request.intro = QStringLiteral("Deze kaarten staan nog open.");
  request.postponedNote = QStringLiteral("Ze schuiven naar morgen, op dezelfde tijd.");
  request.confirmLabel = QStringLiteral("Naar morgen");
  request.undoLabel = dayPlanCount(int(cards.size()), "1 kaart naar morgen", " kaarten naar morgen");
  request.postponed = std::move(cards);
  return {std::move(request), {}};
}

QString movedLabel(int start) { return QStringLiteral("Verplaatst naar ") + clockText(start); }

QString changedLabel(const UpcomingCard& card, const QDateTime& day, int start, int minutes) {
  const auto& startAt = startOf(card);
  // The date counts as well as the minute: a card at 14:00 on another day has the same minute,
  // 840, but has still moved.
  const bool sameStart = startAt && localDate(*startAt) == day.date() && wallMinute(*startAt) == start;
  // Only a changed length at an unchanged start is named as such. A card at 14:00 going from 30 to
  // 45 minutes reports its duration; if the start changes too, the move is what gets reported.
  if (sameStart && minutes != durationOf(card)) return QStringLiteral("Duur aangepast: ") + formatDuration(minutes);
  return movedLabel(start);
}

QString plannedAtLabel(int start) { return QStringLiteral("Ingepland om ") + clockText(start); }

}  // namespace quorvel
