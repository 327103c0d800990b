/*
 * Turns short test descriptions into full model records by filling a Fields struct and moving it
 * into the record, with fixed list, board and calendar values where tests have no say.
 */
#include "tests/services/planning_fixtures.h"

namespace quorvel::test {

UpcomingCard makeCard(const CardSpec& spec) {
  QuorvelCard::Fields card;
  card.id = spec.id;
  card.listId = QStringLiteral("list");
  card.title = spec.title;
  card.dueDate = spec.due;
  card.completed = spec.done;
  card.durationMinutes = spec.minutes;
  card.startAt = spec.start;
  card.priority = spec.priority;
  card.energy = spec.energy;
  UpcomingCard::Fields upcoming;
  // The card must be complete before this move; a field set on it afterwards would not reach the
  // record.
  upcoming.card = QuorvelCard(std::move(card));
  upcoming.listName = QStringLiteral("Lijst");
  upcoming.boardId = QStringLiteral("board");
  upcoming.boardName = QStringLiteral("Bord");
  upcoming.boardColor = QStringLiteral("#336699");
  return UpcomingCard(std::move(upcoming));
}

// Start and end go in unchecked, so a test can also build an empty or reversed span.
CalEvent makeEvent(const QDateTime& start, const QDateTime& end, bool allDay, const QString& title) {
  CalEvent::Fields fields;
  fields.calendarId = QStringLiteral("cal");
  fields.title = title;
  fields.allDay = allDay;
  fields.start = start;
  fields.end = end;
  return CalEvent(std::move(fields));
}

}  // namespace quorvel::test
