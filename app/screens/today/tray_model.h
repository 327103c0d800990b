#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/day_layout.h"
#include "app/services/quick_add.h"
#include "platform/export.h"

// The rules behind the day's tray of cards still to plan, its plan dialog and a new card at a
// tapped time.
namespace quorvel {

// Open with at most 2 cards and closed from 3 on, until the first tap, which stores the opposite
// of what is shown; the stored choice then holds for every day.
class QUORVEL_EXPORT TrayOpenState {
public:
  bool isOpen(int cards) const { return _choice.value_or(cards <= 2); }
  void toggle(int cards) { _choice = !isOpen(cards); }

private:
  std::optional<bool> _choice;
};

// A tray row's second line: "Te laat sinds 3 dec" (overdue against the shown day's midnight),
// for a due date without a time "Deadline vandaag" on today and "Deadline do 17 dec." on another
// day, else "Deadline 17:00".
struct TrayReason {
  QString text;
  bool overdue = false;
};
QUORVEL_EXPORT TrayReason trayReason(const UpcomingCard& card, const QDateTime& day, const QDateTime& now);

// The plan dialog's first free place for the card on the day, around the day's blocks and events.
QUORVEL_EXPORT std::optional<int> traySuggestion(const std::vector<PlacedBlock>& blocks, const QDateTime& day,
                                                 int minutes, const std::vector<CalEvent>& events, const QDateTime& now,
                                                 const Availability& availability);

// The plan dialog's choice: a start and a length, kept only when it ends by midnight.
class QUORVEL_EXPORT PlanChoice {
public:
  PlanChoice(const UpcomingCard& card, std::optional<int> suggestion);

  int minute() const { return _minute; }
  int minutes() const { return _minutes; }
  bool suggested() const { return _suggested; }
  bool fits() const { return _minute + _minutes <= 1440; }

  // 15, 30, 45, 60, 90 and 120 minutes, with the chosen length among them, ascending.
  std::vector<int> durationChoices() const;
  // "Eerste vrije plek 10:15", only with a suggestion.
  std::optional<QString> suggestionChip() const;
  // "Kies tijd…" while the suggestion is chosen, else the chosen start.
  QString timeChip() const;

  void setMinutes(int minutes) { _minutes = minutes; }
  void useSuggestion();
  void pickTime(int hour, int minute);

private:
  std::optional<int> _suggestion;
  int _minute;
  int _minutes;
  bool _suggested;
};

// The card a tap at `minute` of the day creates: the typed title without what quick add reads from
// it, starting at that minute for `minutes`, on the day the text names (else the day tapped), with
// the text's priority; none when no title is left.
QUORVEL_EXPORT std::optional<QuickAdd> newCardPlan(const QString& typed, const QDateTime& day, int minute, int minutes,
                                                   const QDateTime& now);

}  // namespace quorvel
