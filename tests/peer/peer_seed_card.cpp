/*
 * Fills two existing lists with one richly filled card each, through the store's create methods.
 * The first card also gets every label its board has at that moment, so labels made earlier by
 * other seeding count too and those made later do not. All dates are reckoned from the start
 * moment passed in, which keeps the result the same for the same start.
 */
#include "tests/peer/peer_impl.h"

#include <QDateTime>

namespace quorvel::peer {

// The card sheet's demo: a card with ten labels and a short checklist on the project board, and a
// card on the shared board with every field filled, for the read-only sheet.
void Peer::Impl::seedCardSheetDemo(const std::string& project, const std::string& projectList,
                                   const std::string& sharedList, std::int64_t start) {
  const QDate today = QDateTime::fromMSecsSinceEpoch(start).date();
  // Days are added to the date and not as milliseconds, so the wall-clock time holds across a
  // clock change. With a start on 10 June, at(14, 16, 30) is 24 June at 16:30 local time.
  auto at = [&](int days, int hour = 0, int minute = 0) {
    return isoOf(QDateTime(today.addDays(days), QTime(hour, minute)).toMSecsSinceEpoch());
  };
  const std::string attic = store.createCard(projectList, {{"title", "Zolder isoleren"},
                                                           {"position", 10.0},
                                                           {"description", "Eerst de dakplaten nakijken."},
                                                           {"due_date", at(14, 16, 30)},
                                                           {"remind_minutes_before", 1440},
                                                           {"duration_minutes", 25},
                                                           {"priority", 1},
                                                           {"energy", 2}});
  static const char* names[] = {"isolatie", "hout", "sanitair", "budget", "offerte"};
  static const char* colors[] = {"#6e8b6b", "#d9a441", "#5f7ea6", "#8b6ca8", "#b5603f"};
  // These have to exist before the loop below, which finds labels by their board and not by this
  // array.
  for (int i = 0; i < 5; ++i) store.createLabel(project, names[i], colors[i]);
  // Every label of the board, ten in all.
  for (auto& [id, label] : store.labels().items())
    if (label["board_id"] == project) store.attachLabel(attic, id);
  // Only this item is done, so checklistCounts gives 1 of 3 for the card.
  store.createItem(attic, "Dakplaten nakijken", 0, true);
  store.createItem(attic, "Isolatie bestellen", 1);
  store.createItem(attic, "Dampscherm plaatsen", 2);

  // Fields not named here keep the defaults of createCard: the card is open and not archived.
  const std::string trip = store.createCard(sharedList, {{"title", "Zomervakantie plannen"},
                                                         {"position", 2.0},
                                                         {"description", "Camping of huisje, in juli."},
                                                         {"due_date", at(21)},
                                                         {"remind_minutes_before", 60},
                                                         {"start_at", at(3, 20, 0)},
                                                         {"duration_minutes", 60},
                                                         {"priority", 2},
                                                         {"energy", 1},
                                                         {"cover_color", "#d9a441"}});
  store.createItem(trip, "Data kiezen", 0, true);
  store.createItem(trip, "Plekken vergelijken", 1);
}

}  // namespace quorvel::peer
