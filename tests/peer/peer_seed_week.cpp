#include "tests/peer/peer_impl.h"

// The week view's sample: a board of chores spread over this week and the next, with days planned
// beyond their time and cards that only have a deadline, for "Plan mijn week" to place (one of
// them too big for any day).

namespace quorvel::peer {

void Peer::Impl::seedWeek(const std::string& userId, std::int64_t start) {
  const QDate today = localDate(start);
  auto at = [&](int days, int hour = 0, int minute = 0) {
    return isoOf(QDateTime(today.addDays(days), QTime(hour, minute)).toMSecsSinceEpoch());
  };
  const std::string board = store.createBoard(userId, "Huishouden", "#c7833a");
  const std::string planned = store.createList(board, "Ingepland", 0);
  const std::string open = store.createList(board, "Nog doen", 1);
  auto card = [&](const std::string& list, const char* title, json fields) {
    fields["title"] = title;
    fields["position"] = store.endPosition(list);
    return store.createCard(list, std::move(fields));
  };

  // Tomorrow and next week's Tuesday are planned beyond their time.
  static const char* chores[] = {"Ramen zemen", "Schuur opruimen", "Kasten soppen", "Was strijken", "Zolder uitmesten"};
  for (int i = 0; i < 5; ++i) card(planned, chores[i], {{"start_at", at(1, 9 + 2 * i)}, {"duration_minutes", 120}});
  const int toNextTuesday = 7 - (today.dayOfWeek() - 1) + 1;
  for (int i = 0; i < 4; ++i)
    card(planned, chores[i], {{"start_at", at(toNextTuesday, 8 + 3 * i)}, {"duration_minutes", 150}});
  card(planned, "Fietsen nakijken", {{"start_at", at(3, 16, 30)}, {"duration_minutes", 45}, {"due_date", at(4, 12)}});
  card(planned, "Afval wegbrengen", {{"start_at", at(8, 10)}, {"duration_minutes", 30}});

  // Only a deadline, within the coming week: the week plan's candidates.
  card(open, "Verzekering opzeggen", {{"due_date", at(2, 17)}, {"duration_minutes", 45}, {"priority", 2}});
  card(open, "Cadeau bestellen", {{"due_date", at(3)}, {"duration_minutes", 30}});
  card(open, "Belastingpapieren sorteren", {{"due_date", at(4, 12)}, {"duration_minutes", 90}, {"priority", 3}});
  card(open, "Huurcontract lezen", {{"due_date", at(5, 18)}, {"duration_minutes", 60}});
  // Larger than any day's free time: it stays under "Past niet voor de deadline".
  card(open, "Hele huis schilderen", {{"due_date", at(2, 12)}, {"duration_minutes", 1200}});
}

}  // namespace quorvel::peer
