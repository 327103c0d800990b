/*
 * Adds cards to the weekday lists, each at the end of its list and dated relative to the start. A
 * card with start_at has a place in the day, while one with only due_date has a deadline but no
 * planned time. The order of the calls sets the order within a list.
 */
#include "tests/peer/peer_impl.h"

// The demo's days around today: blocks to move, one past midnight and two that overlap, cards
// still to plan (due today and overdue), and the next days planned.

namespace quorvel::peer {

void Peer::Impl::seedToday(const std::vector<std::string>& weekLists, int todayIndex, std::int64_t start) {
  const QDate today = localDate(start);
  auto at = [&](int days, int hour = 0, int minute = 0) {
    return isoOf(QDateTime(today.addDays(days), QTime(hour, minute)).toMSecsSinceEpoch());
  };
  // The remainder of a negative number is negative in C++, hence the added 7: index 0 with offset
  // -1 gives -1, then 6, the last list. weekLists must therefore hold seven ids.
  auto card = [&](int offset, const char* title, json fields) {
    const std::string& list = weekLists[std::size_t(((todayIndex + offset) % 7 + 7) % 7)];
    fields["title"] = title;
    fields["position"] = store.endPosition(list);
    store.createCard(list, std::move(fields));
  };
  card(0, "Mail wegwerken", {{"start_at", at(0, 8, 0)}, {"duration_minutes", 45}, {"priority", 2}});
  card(0, "Overleg voorbereiden", {{"start_at", at(0, 13, 0)}, {"duration_minutes", 60}, {"energy", 2}});
  card(0, "Presentatie oefenen", {{"start_at", at(0, 13, 30)}, {"duration_minutes", 60}, {"energy", 3}});
  // 23:00 plus 120 minutes ends at 01:00 tomorrow.
  card(0, "Back-up draaien", {{"start_at", at(0, 23, 0)}, {"duration_minutes", 120}});
  card(0, "Verzekering opzeggen", {{"due_date", at(0)}, {"duration_minutes", 20}, {"priority", 3}});
  card(0, "Formulier school invullen", {{"due_date", at(0)}});
  card(-1, "Factuur betalen", {{"due_date", at(-1)}, {"duration_minutes", 10}, {"priority", 3}});
  card(1, "Sollicitatiegesprek", {{"start_at", at(1, 10, 0)}, {"duration_minutes", 60}, {"due_date", at(1, 10, 0)}});
  card(2, "Auto naar de garage", {{"start_at", at(2, 8, 30)}, {"duration_minutes", 30}});
  card(3, "Etentje met vrienden", {{"start_at", at(3, 19, 0)}, {"duration_minutes", 120}});
}

}  // namespace quorvel::peer
