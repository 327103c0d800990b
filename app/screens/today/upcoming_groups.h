#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "app/models/upcoming_card.h"
#include "platform/export.h"

// The deadline list of the "Vandaag" page: the upcoming cards grouped by how soon they are due.
namespace quorvel {

struct UrgencyGroup {
  QString title;
  std::vector<UpcomingCard> cards;  // in the order of the upcoming list
  bool overdue = false;             // only "Te laat"
};

// The date a card is listed and grouped by: its due date, else its start; none without either.
QUORVEL_EXPORT std::optional<QDateTime> listDate(const UpcomingCard& card);

// "Te laat", "Vandaag", "Deze week" (up to this week's Sunday), "Later", in that order; empty groups
// are left out. Dates are compared as local calendar dates. A card without a list date is left out.
QUORVEL_EXPORT std::vector<UrgencyGroup> groupByUrgency(const std::vector<UpcomingCard>& cards, const QDateTime& now);

}  // namespace quorvel
