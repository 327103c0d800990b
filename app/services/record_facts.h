#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"

// What planning reads of cards and events, in one place: among it the rule that a card without
// a planned duration counts as 30 minutes.
namespace quorvel {

inline const QuorvelCard& cardOf(const UpcomingCard& u) { return u.card(); }
inline const std::optional<QDateTime>& startOf(const UpcomingCard& u) { return u.card().startAt(); }
inline const std::optional<QDateTime>& dueOf(const UpcomingCard& u) { return u.card().dueDate(); }
inline bool isDone(const UpcomingCard& u) { return u.card().completed(); }
inline int durationOf(const UpcomingCard& u) { return u.card().durationMinutes().value_or(30); }
inline const std::optional<int>& priorityOf(const UpcomingCard& u) { return u.card().priority(); }
inline const std::optional<int>& energyOf(const UpcomingCard& u) { return u.card().energy(); }
inline const QString& titleOf(const UpcomingCard& u) { return u.card().title(); }
inline const QString& idOf(const UpcomingCard& u) { return u.card().id(); }

inline const QDateTime& startOf(const CalEvent& e) { return e.start(); }
inline const QDateTime& endOf(const CalEvent& e) { return e.end(); }
inline bool isAllDay(const CalEvent& e) { return e.allDay(); }

}  // namespace quorvel
