#pragma once

// Dated cards with reminders, as the upcoming list gives them (times in UTC, as read from JSON).

#include "app/models/upcoming_card.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvel::test {

struct ReminderSpec {
  QString id = QStringLiteral("c1");
  QString title = QStringLiteral("Tandarts");
  std::optional<QDateTime> start;  // local wall times; stored as UTC
  std::optional<QDateTime> due;
  std::optional<int> lead;
  bool completed = false;
  bool archived = false;
  QString boardName = QStringLiteral("Werk");
  QString listName = QStringLiteral("Doen");
};

inline UpcomingCard reminderCard(const ReminderSpec& spec) {
  QuorvelCard::Fields card;
  card.id = spec.id;
  card.listId = QStringLiteral("l1");
  card.title = spec.title;
  if (spec.start) card.startAt = spec.start->toUTC();
  if (spec.due) card.dueDate = spec.due->toUTC();
  card.remindMinutesBefore = spec.lead;
  card.completed = spec.completed;
  card.archived = spec.archived;
  UpcomingCard::Fields fields;
  fields.card = QuorvelCard(card);
  fields.listName = spec.listName;
  fields.boardId = QStringLiteral("b1");
  fields.boardName = spec.boardName;
  fields.boardColor = QStringLiteral("#aabbcc");
  return UpcomingCard(fields);
}

inline QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

}  // namespace quorvel::test
