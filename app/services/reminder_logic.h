#pragma once

#include "app/models/quorvel_card.h"
#include "app/models/upcoming_card.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvel {

// What planReminders makes of a list of dated cards at one moment.
struct ReminderPlan {
  QList<UpcomingCard> due;       // to show now, in input order
  QList<UpcomingCard> upcoming;  // still ahead, in input order
  QSet<QString> kept;            // due, but held back by the caller's keep keys
};

// The local moment a deadline stands for: a moment at local 00:00 means the whole day, counted
// from 09:00.
QDateTime effectiveDeadline(const QDateTime& moment);

// Whether the card reminds at all: open, not archived, with a start or due date and a lead.
bool hasReminder(const QuorvelCard& card);

// When the card's reminder fires. A planned start counts as it is, also at 00:00; only a due date
// at midnight stands for the whole day. Precondition: hasReminder(card).
QDateTime reminderMoment(const QuorvelCard& card);

// "<id>|<anchor in epoch ms>|<lead>": one firing of one reminder. Precondition: the card has a
// start or due date and a lead.
QString reminderKey(const QuorvelCard& card);

// A 30-bit number from the key, stable across runs.
int reminderNotificationId(const QString& key);

// "Begint over 10 min · Werk · Doen" when shown on time. A start reminder shown late names the
// start instead: "Begint om 12:15 · …" while it is ahead, "Begon om 10:30 · …" once it passed.
QString reminderBody(const UpcomingCard& entry, const QDateTime& shownAt);

// Gives every open card that starts after `now` and has no lead of its own the start lead.
QList<UpcomingCard> withStartLead(const QList<UpcomingCard>& entries, std::optional<int> startLead,
                                  const QDateTime& now);

ReminderPlan planReminders(const QList<UpcomingCard>& entries, const QDateTime& now, const QSet<QString>& firedKeys,
                           const QSet<QString>& keepKeys);

}  // namespace quorvel
