#include "tests/peer/peer_impl.h"

// A household list on the week board whose cards fill the month around today: most days something,
// two days more than fits, a Sunday (no time for tasks) with cards, and open cards whose date has
// passed.

namespace quorvel::peer {

void Peer::Impl::seedMonth(const std::string& boardId, const QDate& today) {
  auto at = [](const QDate& day, int hour = 0, int minute = 0) {
    return isoOf(QDateTime(day, QTime(hour, minute)).toMSecsSinceEpoch());
  };
  // After the weekdays' lists.
  const std::string list = store.createList(boardId, "Huishouden", 7);
  static const char* titles[] = {"Stofzuigen",          "Was ophangen",     "Rekeningen betalen",
                                 "Bonnetjes sorteren",  "Bakker en slager", "Ramen lappen",
                                 "Post doornemen",      "Bloemen kopen",    "Koelkast schoonmaken",
                                 "Pakketje wegbrengen", "Afval wegzetten",  "Bed verschonen"};
  auto add = [&](const std::string& into, const std::string& title, json fields) {
    fields["title"] = title;
    fields["position"] = store.endPosition(into);
    return store.createCard(into, std::move(fields));
  };

  // From the first of this month to two weeks into the next, zero to three cards a day.
  const QDate first(today.year(), today.month(), 1);
  const QDate last = first.addMonths(1).addDays(13);
  int n = 0;
  for (QDate day = first; day <= last; day = day.addDays(1)) {
    // Today is the day demo's own: its timeline stays the same whatever the date.
    if (day == today) continue;
    const int count = (day.day() * 7 + day.month()) % 4;
    for (int i = 0; i < count; ++i, ++n) {
      json fields = {{"duration_minutes", 30 + 15 * (n % 5)}};
      if (n % 2 == 0) {
        fields["start_at"] = at(day, 9 + 2 * i + n % 3, (n % 2) * 30);
      } else {
        fields["due_date"] = n % 4 == 1 ? at(day) : at(day, 17, 0);
      }
      // What lies behind today is mostly done.
      if (day < today && n % 5 != 0) {
        fields["completed"] = true;
        fields["completed_at"] = at(day, 20, 0);
      }
      add(list, titles[n % 12], std::move(fields));
    }
  }

  // Two days with more than fits.
  add(list, "Zolder opruimen", {{"start_at", at(today.addDays(2), 10, 0)}, {"duration_minutes", 300}});
  add(list, "Kasten schilderen", {{"due_date", at(today.addDays(2), 17, 0)}, {"duration_minutes", 240}});
  add(list, "Belastingpapieren ordenen", {{"due_date", at(today.addDays(9))}, {"duration_minutes", 360}});
  add(list, "Grote boodschappen", {{"start_at", at(today.addDays(9), 14, 0)}, {"duration_minutes", 180}});

  // The next Sunday has no time for tasks, yet cards are due.
  const int toSunday = 7 - today.dayOfWeek();
  const QDate sunday = today.addDays(toSunday == 0 ? 7 : toSunday);
  add(list, "Fietsen nakijken", {{"due_date", at(sunday)}, {"duration_minutes", 60}});
  add(list, "Cadeaus inpakken", {{"due_date", at(sunday, 15, 0)}, {"duration_minutes", 45}});

  // Open and overdue: they weigh on today, but stand on their own dates.
  add(list, "Huur overmaken", {{"due_date", at(today.addDays(-3))}, {"priority", 3}, {"duration_minutes", 15}});
  add(list, "Verzekering opzeggen", {{"due_date", at(today.addDays(-5), 12, 0)}, {"duration_minutes", 30}});
}

}  // namespace quorvel::peer
