#include "tests/peer/peer_impl.h"

// The weekly review's data: completions, planned work, focus time and cards put off, over this
// week and the one before; the weeks before those hold nothing.

namespace quorvel::peer {

void Peer::Impl::seedReview(const std::string& user, std::int64_t start) {
  const QDate today = localDate(start);
  const QDate monday = today.addDays(1 - today.dayOfWeek());
  const int todayIndex = today.dayOfWeek() - 1;
  // A moment on day `index` of the week `weeks` away, never later than an hour before the start.
  auto at = [&](int weeks, int index, int hour, int minute = 0) {
    const std::int64_t ms = QDateTime(monday.addDays(7 * weeks + index), QTime(hour, minute)).toMSecsSinceEpoch();
    return std::min(ms, start - 3'600'000);
  };

  // On the project board, so the demo keeps its boards.
  std::string board;
  for (const auto& [id, entry] : store.boards().items())
    if (entry.value("name", "") == "Verbouwing" && store.roleOn(id, user) != noRole) board = id;
  if (board.empty()) board = store.createBoard(user, "Verbouwing", "#3fa66b");
  const std::string done = store.createList(board, "Klusjes gedaan", 10);
  const std::string open = store.createList(board, "Klusjes", 11);

  struct Chore {
    int weeks;
    int day;
    const char* title;
    int minutes;
    int focusSeconds;
  };
  std::vector<Chore> chores{
      {-1, 0, "Ramen lappen", 45, 40 * 60}, {-1, 1, "Fiets repareren", 60, 55 * 60},
      {-1, 1, "Was opvouwen", 20, 0},       {-1, 3, "Keukenkast opruimen", 90, 70 * 60},
      {-1, 5, "Tuin vegen", 30, 0},         {-1, 5, "Bank stofzuigen", 15, 0},
  };
  // This week only up to today, so nothing is done in the future.
  const Chore thisWeek[] = {{0, 0, "Vuilnis buiten zetten", 10, 0},
                            {0, 1, "Badkamer poetsen", 40, 35 * 60},
                            {0, 2, "Planten verpotten", 30, 20 * 60},
                            {0, 3, "Bed verschonen", 20, 0}};
  for (const Chore& chore : thisWeek)
    if (chore.day <= todayIndex) chores.push_back(chore);

  for (const Chore& chore : chores) {
    const std::int64_t finished = at(chore.weeks, chore.day, 17);
    const std::int64_t planned = at(chore.weeks, chore.day, 15);
    const std::string card = store.createCard(done, {{"title", chore.title},
                                                     {"position", store.endPosition(done)},
                                                     {"start_at", isoOf(planned)},
                                                     {"duration_minutes", chore.minutes},
                                                     {"completed", true},
                                                     {"completed_at", isoOf(finished)}});
    if (chore.focusSeconds > 0)
      store.sessions().push_back(
          {{"card_id", card}, {"user_id", user}, {"started_at", isoOf(planned)}, {"seconds", chore.focusSeconds}});
  }
  // Planned but not done: the share of the plan stays below all of it.
  store.createCard(open, {{"title", "Schuur opruimen"},
                          {"position", store.endPosition(open)},
                          {"start_at", isoOf(at(-1, 4, 10))},
                          {"duration_minutes", 120}});
  store.createCard(open, {{"title", "Boekenkast ophangen"},
                          {"position", store.endPosition(open)},
                          {"start_at", isoOf(at(0, std::min(todayIndex, 2), 10))},
                          {"duration_minutes", 60}});

  // Put off again and again, last in the past two weeks.
  store.createCard(open, {{"title", "Dakgoot schoonmaken"},
                          {"position", store.endPosition(open)},
                          {"due_date", isoOf(start + 3 * 86'400'000LL)},
                          {"postponed_count", 5},
                          {"postponed_at", isoOf(at(-1, 2, 9))}});
  store.createCard(open, {{"title", "Zolder uitmesten"},
                          {"position", store.endPosition(open)},
                          {"due_date", isoOf(start + 5 * 86'400'000LL)},
                          {"postponed_count", 3},
                          {"postponed_at", isoOf(at(0, 0, 9))}});
  // The demo's other cards put off before were put off lately too.
  for (auto& [id, card] : store.cards().items())
    if (card.value("postponed_count", 0) > 0 && !card.contains("postponed_at"))
      card["postponed_at"] = isoOf(at(-1, 6, 9));
}

}  // namespace quorvel::peer
