/*
 * Turns a card's planning fields into chip values, texts and picker starting points, and turns
 * answers back into CardDetails. The functions keep no state and take the current moment as an
 * argument. An update fills in just the fields it is about; clearing one is written as a Maybe
 * holding nullopt.
 */
#include "app/screens/card/planning_rules.h"

#include "app/models/format_duration.h"
#include "app/models/priority_label.h"
#include "app/screens/card/card_rules.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"

#include <algorithm>

namespace quorvel {

QList<int> durationChips(const std::optional<int>& cardMinutes) {
  QList<int> chips{15, 30, 45, 60, 90, 120};
  // A card of 45 minutes leaves the six fixed chips as they are; one of 50 gives 15, 30, 45, 50,
  // 60, 90, 120.
  if (cardMinutes && !chips.contains(*cardMinutes)) {
    chips.append(*cardMinutes);
    std::sort(chips.begin(), chips.end());
  }
  return chips;
}

Maybe<int> chipChoice(const std::optional<int>& current, int tapped) {
  // An empty optional equals no number, so without a current value a tap sets.
  if (current == tapped) return Maybe<int>(std::nullopt);
  return Maybe<int>(tapped);
}

QString durationFieldText(const std::optional<int>& cardMinutes) {
  return cardMinutes ? QString::number(*cardMinutes) : QString();
}

std::optional<int> durationAnswer(const QString& text) {
  // Minutes are typed as digits alone: a sign, a point or a unit makes it no number.
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  // Past the upper bound the exact value no longer matters, so long digit strings cannot overflow.
  int magnitude = 0;
  for (const QChar c : trimmed) {
    if (c < u'0' || c > u'9') return std::nullopt;
    // "99999" runs 9, 99, 999, 1441, 1441 and ends as 1440. The largest intermediate value is 1441
    // * 10 + 9 = 14419. The loop still reads to the end, so "99999x" is no answer.
    magnitude = std::min(magnitude * 10 + (c.unicode() - u'0'), kDurationAnswerMax + 1);
  }
  // Small numbers are raised rather than refused: "0" and "3" both give 5.
  return std::clamp(magnitude, kDurationAnswerMin, kDurationAnswerMax);
}

QString startText(const QDateTime& start) { return formatDutch(toLocal(start), QStringLiteral("EEE d MMM · HH:mm")); }

QString startButtonLabel(const QuorvelCard& card) {
  return card.startAt() ? startText(*card.startAt()) : QStringLiteral("Inplannen");
}

QDate startInitialDate(const QuorvelCard& card, const QDateTime& now) {
  const QDateTime initial = card.startAt() ? *card.startAt() : card.dueDate() ? *card.dueDate() : now;
  return clampedInto(localDate(initial), pickerBounds(now));
}

QTime startInitialTime(const QuorvelCard& card) {
  if (!card.startAt()) return QTime(9, 0);
  // Minutes since local midnight: 570 becomes 9:30, as 570 / 60 is 9 and the remainder is 30.
  const int minute = localMinute(*card.startAt());
  return QTime(minute / 60, minute % 60);
}

CardDetails startUpdate(QDate date, QTime time) {
  CardDetails details;
  // The reverse of startInitialTime(): 9:30 is passed as 570, and seconds are dropped.
  details.startAt = Maybe<QDateTime>(localDateTime(date, time.hour() * 60 + time.minute()));
  return details;
}

CardDetails clearStartUpdate() {
  CardDetails details;
  details.startAt = Maybe<QDateTime>(std::nullopt);
  return details;
}

QString repeatButtonLabel(const QuorvelCard& card) {
  return card.repeatRule() ? card.repeatRule()->describe() : QStringLiteral("Herhalen");
}

CardDetails repeatUpdate(const QuorvelCard& card, const std::optional<RepeatRule>& rule, const QDateTime& now) {
  CardDetails details;
  details.repeat = Maybe<RepeatRule>(rule);
  // Removing a rule leaves the due date alone.
  if (rule && !card.dueDate()) details.dueDate = localMidnight(localDate(now));
  return details;
}

QList<PlanningRowText> readOnlyPlanningRows(const QuorvelCard& card) {
  QList<PlanningRowText> rows;
  // These titles are also the keys of the icon table in PlanningSection::renderReadOnly() and part
  // of its object names, so both places must change together.
  if (card.durationMinutes()) rows.append({QStringLiteral("Duur"), formatDuration(*card.durationMinutes())});
  if (card.startAt()) rows.append({QStringLiteral("Starttijd"), startText(*card.startAt())});
  if (card.priority()) rows.append({QStringLiteral("Prioriteit"), priorityLabel(card.priority())});
  if (card.energy()) rows.append({QStringLiteral("Energie"), energyLabel(card.energy())});
  if (card.repeatRule()) rows.append({QStringLiteral("Herhalen"), card.repeatRule()->describe()});
  return rows;
}

}  // namespace quorvel
