/*
 * Works out when a card's reminder falls, what it says and whether it should be shown now.
 * withStartLead can give timed cards a default lead; planReminders then sorts cards by their
 * moment, the current time and two sets of keys. Moments and keys read optionals unchecked, so
 * hasReminder must hold before either is asked for.
 */
#include "app/services/reminder_logic.h"

#include "app/services/date_utils.h"
#include "app/services/outside_text.h"

namespace quorvel {

namespace {

constexpr qint64 dayMs = 24LL * 60 * 60 * 1000;
// A batch runs about once a minute: a reminder shown within this of its moment is on time.
constexpr qint64 onTimeMs = 2LL * 60 * 1000;

const QDateTime& anchorOf(const QuorvelCard& card) { return card.startAt() ? *card.startAt() : *card.dueDate(); }

// The order of the checks matters: 0 also divides by 1440, and 1440 by 60. So 2880 reads as 2
// dagen, 120 as 2 uur and 90 as 90 min.
QString leadPhrase(int lead) {
  if (lead == 0) return QStringLiteral(" nu");
  if (lead == 60) return QStringLiteral(" over 1 uur");
  if (lead == 1440) return QStringLiteral(" morgen");
  if (lead % 1440 == 0) return QStringLiteral(" over %1 dagen").arg(lead / 1440);
  if (lead % 60 == 0) return QStringLiteral(" over %1 uur").arg(lead / 60);
  return QStringLiteral(" over %1 min").arg(lead);
}

}  // namespace

QDateTime effectiveDeadline(const QDateTime& moment) {
  const QDateTime local = moment.toLocalTime();
  // A local time of 00:00 stands for a day without a time and counts as 09:00; seconds are not
  // looked at.
  if (local.time().hour() != 0 || local.time().minute() != 0) return local;
  return QDateTime(local.date(), QTime(9, 0));
}

bool hasReminder(const QuorvelCard& card) {
  return (card.startAt() || card.dueDate()) && card.remindMinutesBefore() && !card.completed() && !card.archived();
}

QDateTime reminderMoment(const QuorvelCard& card) {
  // Only a due date gets the 09:00 rule; a start at midnight stays there. A due date at midnight
  // with a lead of 60 is reminded at 08:00.
  const QDateTime deadline = card.startAt() ? card.startAt()->toLocalTime() : effectiveDeadline(*card.dueDate());
  return deadline.addSecs(-60LL * *card.remindMinutesBefore());
}

QString reminderKey(const QuorvelCard& card) {
  // Moving the card or changing its lead gives a new key, so a card that has already fired can
  // fire again for its new moment.
  return card.id() + QLatin1Char('|') + QString::number(anchorOf(card).toMSecsSinceEpoch()) + QLatin1Char('|') +
         QString::number(*card.remindMinutesBefore());
}

int reminderNotificationId(const QString& key) {
  quint32 value = 17;
  // The product may wrap in 32 bits, but the mask keeps only the low 30, which wrapping leaves
  // intact, so the id is never negative.
  for (const QChar c : key) value = (value * 31 + c.unicode()) & 0x3FFFFFFFu;
  return static_cast<int>(value);
}

QString startPhrase(const QuorvelCard& card, const QDateTime& shownAt) {
  const int lead = card.remindMinutesBefore().value_or(0);
  const QDateTime start = card.startAt()->toLocalTime();
  const QDateTime moment = start.addSecs(-60LL * lead);
  // With a start at 14:00 and a lead of 30, 13:31 gives "Begint over 30 min", 13:50 "Begint om
  // 14:00" and 14:05 "Begon om 14:00".
  if (moment.msecsTo(shownAt) <= onTimeMs) return QStringLiteral("Begint") + leadPhrase(lead);
  // Shown late, the lead no longer tells the time left: name the start itself.
  const bool started = shownAt >= start;
  const QString word = started ? QStringLiteral("Begon") : QStringLiteral("Begint");
  const QString clock = formatDutch(start, QStringLiteral("HH:mm"));
  // Counts calendar days, not spans of 24 hours: shown at 23:50, a start at 00:10 is morgen.
  const qint64 days = shownAt.toLocalTime().date().daysTo(start.date());
  if (days == 0) return word + QStringLiteral(" om ") + clock;
  if (days == 1) return word + QStringLiteral(" morgen om ") + clock;
  if (days == -1) return word + QStringLiteral(" gisteren om ") + clock;
  return word + QStringLiteral(" op ") + formatDutch(start, QStringLiteral("EEE d MMM")) + QStringLiteral(" om ") +
         clock;
}

QString reminderBody(const UpcomingCard& entry, const QDateTime& shownAt) {
  const QuorvelCard& card = entry.card();
  const QString phrase = card.startAt()
                             ? startPhrase(card, shownAt)
                             : QStringLiteral("Deadline") + leadPhrase(card.remindMinutesBefore().value_or(0));
  const QString separator = QStringLiteral(" · ");
  // Names come from other people on shared boards: their direction must not run into the rest.
  return phrase + separator + isolatedName(entry.boardName()) + separator + isolatedName(entry.listName());
}

QList<UpcomingCard> withStartLead(const QList<UpcomingCard>& entries, std::optional<int> startLead,
                                  const QDateTime& now) {
  if (!startLead) return entries;
  QList<UpcomingCard> adjusted;
  adjusted.reserve(entries.size());
  for (const UpcomingCard& entry : entries) {
    const QuorvelCard& card = entry.card();
    // Only starts still ahead get the default, and a card's own lead wins, even 0.
    if (card.startAt() && *card.startAt() > now && !card.remindMinutesBefore() && !card.completed()) {
      UpcomingCard::Fields fields = entry.fields();
      fields.card = card.copyWith({.remindMinutesBefore = *startLead});
      adjusted.append(UpcomingCard(std::move(fields)));
    } else {
      adjusted.append(entry);
    }
  }
  return adjusted;
}

ReminderPlan planReminders(const QList<UpcomingCard>& entries, const QDateTime& now, const QSet<QString>& firedKeys,
                           const QSet<QString>& keepKeys) {
  ReminderPlan plan;
  for (const UpcomingCard& entry : entries) {
    if (!hasReminder(entry.card())) continue;
    const QDateTime moment = reminderMoment(entry.card());
    const QString key = reminderKey(entry.card());
    if (firedKeys.contains(key)) continue;
    if (now < moment) {
      plan.upcoming.append(entry);
    } else if (keepKeys.contains(key)) {
      // Kept whatever its age; without this branch it would land in due, or drop out after a day.
      plan.kept.insert(key);
    } else if (moment.msecsTo(now) <= dayMs) {
      // Exactly 24 hours late still counts; anything older enters no list.
      plan.due.append(entry);
    }
  }
  return plan;
}

}  // namespace quorvel
