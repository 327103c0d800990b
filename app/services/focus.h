#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "app/models/upcoming_card.h"

// The day view's suggestions of what to work on today, each with a short reason.
namespace quorvel {

struct FocusPick {
  UpcomingCard card;
  int score = 0;
  QString reason;
};

// At most three picks, best first. `energy` is today's energy, 1 to 3.
std::vector<FocusPick> pickFocus(const std::vector<UpcomingCard>& cards, const QDateTime& now, int energy,
                                 int freeMinutes);

int focusScore(const UpcomingCard& card, const QDateTime& now, int energy,
               std::optional<int> freeMinutes = std::nullopt);

QString focusReason(const UpcomingCard& card, const QDateTime& now);

}  // namespace quorvel
