#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

#include "app/models/maybe.h"
#include "app/models/quorvel_card.h"
#include "app/models/repeat_rule.h"
#include "app/state/card_details.h"
#include "platform/export.h"

// What the card sheet's planning block shows and sends, before any widget.
namespace quorvel {

// The duration chips' minutes: the fixed choices and the card's own when it is none of them,
// ascending.
QUORVEL_EXPORT QList<int> durationChips(const std::optional<int>& cardMinutes);

// A chip of duration, priority or energy tapped: the selected one clears, another sets.
QUORVEL_EXPORT Maybe<int> chipChoice(const std::optional<int>& current, int tapped);

// The duration dialog's field at start: the minutes in decimal digits, empty for none.
QUORVEL_EXPORT QString durationFieldText(const std::optional<int>& cardMinutes);
// "Opslaan": trimmed, an optional sign and decimal digits, kept within 5 to 1440; any other text
// is no answer.
inline constexpr int kDurationAnswerMin = 5;
inline constexpr int kDurationAnswerMax = 1440;
QUORVEL_EXPORT std::optional<int> durationAnswer(const QString& text);

// "wo 16 dec. · 09:30" for a start in local time.
QUORVEL_EXPORT QString startText(const QDateTime& start);
// The start button: "Inplannen" without a start.
QUORVEL_EXPORT QString startButtonLabel(const QuorvelCard& card);
// The start pickers' initial date (start, else due date, else now; kept within the bounds) and
// initial time (the start's time of day, else 09:00).
QUORVEL_EXPORT QDate startInitialDate(const QuorvelCard& card, const QDateTime& now);
QUORVEL_EXPORT QTime startInitialTime(const QuorvelCard& card);
// Both pickers answered: the local moment.
QUORVEL_EXPORT CardDetails startUpdate(QDate date, QTime time);
// "Starttijd wissen".
QUORVEL_EXPORT CardDetails clearStartUpdate();

// The repeat button: the rule's summary, else "Herhalen".
QUORVEL_EXPORT QString repeatButtonLabel(const QuorvelCard& card);
// The repeat dialog's answer: none removes the rule; a rule is set, and a card without a due date
// also gets today at 00:00.
QUORVEL_EXPORT CardDetails repeatUpdate(const QuorvelCard& card, const std::optional<RepeatRule>& rule,
                                        const QDateTime& now);

// A viewer's rows, only for the fields that have a value, in the block's order.
struct PlanningRowText {
  QString title;
  QString text;
};
QUORVEL_EXPORT QList<PlanningRowText> readOnlyPlanningRows(const QuorvelCard& card);

}  // namespace quorvel
