/*
 * Puts each dated card in one of four groups by its local date, then returns the groups that have
 * cards.
 */
#include "app/screens/today/upcoming_groups.h"

#include <array>

#include "app/services/local_time.h"

namespace quorvel {

std::optional<QDateTime> listDate(const UpcomingCard& card) {
  const QuorvelCard& c = card.card();
  return c.dueDate() ? c.dueDate() : c.startAt();
}

std::vector<UrgencyGroup> groupByUrgency(const std::vector<UpcomingCard>& cards, const QDateTime& now) {
  const QDate today = localDate(now);
  // Qt counts Monday as 1 and Sunday as 7: a Wednesday adds 7 - 3 = 4 days. On a Sunday it adds 0,
  // so tomorrow already falls under "Later".
  const QDate weekEnd = today.addDays(7 - today.dayOfWeek());
  std::array<UrgencyGroup, 4> groups{{{QStringLiteral("Te laat"), {}, true},
                                      {QStringLiteral("Vandaag"), {}, false},
                                      {QStringLiteral("Deze week"), {}, false},
                                      {QStringLiteral("Later"), {}, false}}};
  for (const UpcomingCard& card : cards) {
    const std::optional<QDateTime> at = listDate(card);
    if (!at) continue;
    const QDate date = localDate(*at);
    // Checked from early to late; the number is the index into the groups above.
    const size_t group = date < today ? 0 : date == today ? 1 : date <= weekEnd ? 2 : 3;
    groups[group].cards.push_back(card);
  }
  std::vector<UrgencyGroup> shown;
  for (UrgencyGroup& group : groups) {
    if (!group.cards.empty()) shown.push_back(std::move(group));
  }
  return shown;
}

}  // namespace quorvel
