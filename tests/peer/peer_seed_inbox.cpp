#include "tests/peer/peer_impl.h"

// The demo inbox: loose cards to sort by swiping, and a few that already have a day, a length or
// a rule, as quick add leaves them. Their days lie past this week, so the day and week views keep
// their own sample data.

namespace quorvel::peer {

void Peer::Impl::seedInbox(const std::string& demo, std::int64_t start) {
  const QDate today = localDate(start);
  auto at = [&](int days, int hour = 0, int minute = 0) {
    return isoOf(QDateTime(today.addDays(days), QTime(hour, minute)).toMSecsSinceEpoch());
  };
  const std::string inbox = store.users()[demo]["inbox_list"].get<std::string>();
  auto card = [&](const char* title, json fields) {
    fields["title"] = title;
    fields["position"] = store.endPosition(inbox);
    return store.createCard(inbox, std::move(fields));
  };
  card("Huisarts bellen voor controle", json::object());
  card("Boek terugbrengen naar de bibliotheek",
       {{"description", "Het ligt op de trap. De boete loopt vanaf volgende week op."}});
  card("Wachtwoorden opruimen", {{"duration_minutes", 30}});
  card("Idee: fotoalbum van de vakantie",
       {{"description", "Foto's van de telefoon en de camera samenvoegen, dan een album bestellen."},
        {"duration_minutes", 120}});
  card("Verzekering vergelijken", {{"priority", 3}});
  card("Band van de aanhanger oppompen", json::object());
  card("Podcast over tuinieren luisteren", {{"duration_minutes", 45}, {"energy", 1}});
  card("Afspraak kapper", {{"start_at", at(9, 16, 30)}, {"duration_minutes", 45}, {"due_date", at(9, 16, 30)}});
  card("Container aan de straat",
       {{"due_date", at(8)}, {"repeat_rule", {{"unit", "week"}, {"every", 2}, {"mode", "fixed"}}}});
  card("Vitamine D halen", {{"due_date", at(10)}, {"duration_minutes", 15}});
  card("Sporttas inpakken",
       {{"start_at", at(11, 7, 30)},
        {"duration_minutes", 10},
        {"due_date", at(11, 7, 30)},
        {"repeat_rule", {{"unit", "week"}, {"every", 1}, {"weekdays", {2, 4}}, {"mode", "fixed"}}}});
  card("Kaartjes concert gekocht", {{"completed", true}, {"completed_at", at(-1, 20, 0)}});
}

}  // namespace quorvel::peer
