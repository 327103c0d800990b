#include "tests/peer/peer_impl.h"

// The week view's sample, on the week board's weekday lists: chores spread over this week and the
// next, with days planned beyond their time and cards that only have a deadline, for "Plan mijn
// week" to place (one of them too big for any day).

namespace quorvel::peer {

void Peer::Impl::seedWeek(const std::vector<std::string>& dayLists, std::int64_t start) {
  const QDate today = localDate(start);
  auto at = [&](int days, int hour = 0, int minute = 0) {
    return isoOf(QDateTime(today.addDays(days), QTime(hour, minute)).toMSecsSinceEpoch());
  };
  // A card goes to the list of the weekday it is planned or due on.
  auto card = [&](int days, const char* title, json fields) {
    const std::string& list = dayLists[size_t(today.addDays(days).dayOfWeek() - 1)];
    fields["title"] = title;
    fields["position"] = store.endPosition(list);
    return store.createCard(list, std::move(fields));
  };

  // Tomorrow and next week's Tuesday are planned beyond their time.
  static const char* chores[] = {"Ramen zemen", "Schuur opruimen", "Kasten soppen", "Was strijken", "Zolder uitmesten"};
  for (int i = 0; i < 5; ++i) card(1, chores[i], {{"start_at", at(1, 9 + 2 * i)}, {"duration_minutes", 120}});
  const int toNextTuesday = 7 - (today.dayOfWeek() - 1) + 1;
  for (int i = 0; i < 4; ++i)
    card(toNextTuesday, chores[i], {{"start_at", at(toNextTuesday, 8 + 3 * i)}, {"duration_minutes", 150}});
  card(3, "Fietsen nakijken", {{"start_at", at(3, 16, 30)}, {"duration_minutes", 45}, {"due_date", at(4, 12)}});
  card(8, "Afval wegbrengen", {{"start_at", at(8, 10)}, {"duration_minutes", 30}});

  // Only a deadline, within the coming week: the week plan's candidates.
  card(2, "Verzekering opzeggen", {{"due_date", at(2, 17)}, {"duration_minutes", 45}, {"priority", 2}});
  card(3, "Cadeau bestellen", {{"due_date", at(3)}, {"duration_minutes", 30}});
  card(4, "Belastingpapieren sorteren", {{"due_date", at(4, 12)}, {"duration_minutes", 90}, {"priority", 3}});
  card(5, "Huurcontract lezen", {{"due_date", at(5, 18)}, {"duration_minutes", 60}});
  // Larger than any day's free time: it stays under "Past niet voor de deadline".
  card(2, "Hele huis schilderen", {{"due_date", at(2, 12)}, {"duration_minutes", 1200}});
}

}  // namespace quorvel::peer
