/*
 * Fills the test peer's store with a demo account and returns the email and password to log in
 * with. A store that already has the account takes a short path: it gets a new password hash and
 * its own cover addresses are moved to the current port, while boards and dates stay as they were.
 * Otherwise the user comes first, then boards, lists, cards, labels and checklist items, since
 * each call needs the id returned by an earlier one. Dates hang off a single reading of the clock.
 * The seed helpers called at the end receive ids and that same start time, so they come after the
 * boards they build on.
 */
#include "tests/peer/peer_impl.h"

// The demo account: enough of everything to try every screen, dated around today.

namespace quorvel::peer {

namespace {

// This address is how a later run recognises that seeding was done. With a different value, an old
// data file would be seeded a second time beside its first account.
constexpr const char* demoEmail = "demo@quorvel.test";
// Used both to build cover addresses and to find them again on a later run. If it changes, covers
// stored under the old path no longer match and keep their old port.
constexpr const char* demoCoverPath = "/demo/covers/";

}  // namespace

// The port must already hold its final value when this is called, because it is written into the
// stored cover addresses. Cards from an earlier run keep the dates of that run; to get dates
// around today again, start from an empty store.
DemoAccount Peer::Impl::seedDemo() {
  // Covers come from the peer itself, never from its public address.
  const auto ownBase = [this] { return "http://127.0.0.1:" + std::to_string(port); };
  // Made before the lookup because both paths need it. Each call produces a new password, so the
  // one returned by an earlier run stops matching once the hash is replaced.
  const std::string password = inviteCode() + "-" + inviteCode().substr(0, 4);
  if (const std::string existing = store.userByEmail(demoEmail); !existing.empty()) {
    // A data file from an earlier run keeps its boards; only the password is new.
    store.users()[existing]["password"] = hashPassword(password);
    // The covers the peer serves itself move with its port.
    for (auto& [id, card] : store.cards().items()) {
      // The key may be missing or hold something other than a string, such as null, and reading
      // that as a string would throw. Those cards are skipped.
      const auto url = card.find("cover_image_url");
      if (url == card.end() || !url->is_string()) continue;
      const std::string text = url->get<std::string>();
      const std::size_t at = text.find(demoCoverPath);
      if (text.rfind("http://127.0.0.1:", 0) == 0 && at != std::string::npos) *url = ownBase() + text.substr(at);
    }
    return {demoEmail, password};
  }
  // The clock is read once here and reused, so a run that crosses midnight still dates everything
  // from the same day.
  const std::int64_t start = now();
  const QDate today = localDate(start);
  // Turns a day offset and a local wall-clock time into the stored text form. addDays handles
  // month and year ends, and leaving out the hour gives local midnight at the start of that day.
  auto at = [&](int days, int hour = 0, int minute = 0) {
    return isoOf(QDateTime(today.addDays(days), QTime(hour, minute)).toMSecsSinceEpoch());
  };
  const std::string demo = store.createUser(demoEmail, password, std::string("Demo"), start);
  store.users()[demo]["display_name"] = "Demo";

  // The week board: one list per weekday, cards spread over this week.
  const std::string week = store.createBoard(demo, "Deze week", "#5b8def");
  // Monday must come first: the position in this array is also the index into days, and todayIndex
  // counts from Monday as 0.
  static const char* dayNames[] = {"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"};
  std::vector<std::string> days;
  for (int i = 0; i < 7; ++i) days.push_back(store.createList(week, dayNames[i], i));
  // Qt numbers weekdays 1 for Monday to 7 for Sunday, so this gives 0 to 6.
  const int todayIndex = today.dayOfWeek() - 1;
  // Puts a card in the list of the weekday that lies offset days from today. Callers pass the same
  // offset to at(), which keeps the list name and the card's date on the same weekday.
  auto weekCard = [&](int offset, const char* title, json fields) {
    // The remainder of a negative number is negative in C++, hence the added 7. On a Monday,
    // offset -2 gives -2, then 5, which is Saturday; on a Friday, offset 4 gives 8, then 1, which
    // is Tuesday. The list wraps around but the date does not, so such a card can carry a date in
    // the previous or next week.
    const int index = ((todayIndex + offset) % 7 + 7) % 7;
    fields["title"] = title;
    // Asked anew for each card, because several can land in one list, as the three with offset 0
    // do.
    fields["position"] = store.endPosition(days[index]);
    return store.createCard(days[index], std::move(fields));
  };
  weekCard(0, "Weekplanning maken", {{"start_at", at(0, 9, 0)}, {"duration_minutes", 30}, {"priority", 2}});
  // The id is kept because a session further down refers to this card.
  const std::string report = weekCard(0, "Rapport Q1 afronden",
                                      {{"start_at", at(0, 10, 30)},
                                       {"duration_minutes", 90},
                                       {"priority", 3},
                                       {"energy", 3},
                                       {"due_date", at(0, 17, 0)},
                                       {"remind_minutes_before", 60},
                                       {"cover_color", "#e0803c"},
                                       {"description", "Cijfers van maart erbij."}});
  weekCard(0, "Hardlopen",
           {{"start_at", at(0, 18, 0)},
            {"duration_minutes", 45},
            {"energy", 2},
            {"repeat_rule", {{"unit", "week"}, {"every", 1}, {"weekdays", {1, 3, 5}}, {"mode", "fixed"}}},
            {"due_date", at(0, 18, 0)}});
  weekCard(1, "Tandarts",
           {{"start_at", at(1, 14, 0)},
            {"duration_minutes", 60},
            {"due_date", at(1, 14, 0)},
            {"remind_minutes_before", 1440}});
  weekCard(2, "Belastingaangifte", {{"due_date", at(2)}, {"priority", 3}, {"duration_minutes", 120}});
  weekCard(3, "Planten water geven",
           {{"due_date", at(3)},
            {"duration_minutes", 10},
            {"repeat_rule", {{"unit", "day"}, {"every", 3}, {"mode", "after_completion"}}}});
  // Start, duration and completion agree: 17:00 plus 30 minutes is 17:30 yesterday.
  weekCard(
      -1, "Boodschappen gedaan",
      {{"completed", true}, {"completed_at", at(-1, 17, 30)}, {"start_at", at(-1, 17, 0)}, {"duration_minutes", 30}});
  // Due two days ago and not completed, so the board has an overdue card on whatever day it is
  // seeded.
  weekCard(-2, "Offerte versturen", {{"due_date", at(-2)}, {"priority", 2}, {"postponed_count", 2}});
  weekCard(4, "Verjaardag oma",
           {{"due_date", at(4)},
            {"cover_color", "#b05fc7"},
            {"repeat_rule", {{"unit", "month"}, {"every", 12}, {"mode", "fixed"}}}});

  // A project board with labels, covers and checklists.
  const std::string project = store.createBoard(demo, "Verbouwing", "#3fa66b");
  // List positions on this board are numbered by hand. The two archived lists further down
  // continue with 4 and 5.
  const std::string backlog = store.createList(project, "Backlog", 0);
  const std::string doing = store.createList(project, "In uitvoering", 1);
  const std::string review = store.createList(project, "Review", 2);
  const std::string done = store.createList(project, "Klaar", 3);
  const std::string urgent = store.createLabel(project, "urgent", "#d04f5f");
  const std::string job = store.createLabel(project, "klus", "#e0803c");
  const std::string waiting = store.createLabel(project, "wachten", "#8a8178");
  const std::string power = store.createLabel(project, "elektra", "#5b8def");
  const std::string garden = store.createLabel(project, "tuin", "#b05fc7");
  // Has to keep the exact shape the short path above looks for, loopback host first and then the
  // demo path, or a later run on another port would leave these covers pointing at the old one.
  const std::string cover = ownBase() + demoCoverPath;
  // Unlike the week board, cards here get fixed positions, counted per list from 0. Archived cards
  // take a number too: this list runs to 4 and the backlog to 6, so a new card should take the
  // next free one.
  const std::string paint = store.createCard(doing, {{"title", "Woonkamer verven"},
                                                     {"position", 0.0},
                                                     {"due_date", at(5)},
                                                     {"duration_minutes", 240},
                                                     {"priority", 2},
                                                     {"energy", 3},
                                                     {"cover_color", "#3fa66b"}});
  store.attachLabel(paint, job);
  store.createItem(paint, "Verf kopen", 0, true);
  store.createItem(paint, "Afplakken", 1, true);
  store.createItem(paint, "Eerste laag", 2);
  store.createItem(paint, "Tweede laag", 3);
  const std::string plumber = store.createCard(backlog, {{"title", "Loodgieter bellen"},
                                                         {"position", 0.0},
                                                         {"due_date", at(1, 11, 0)},
                                                         {"priority", 3},
                                                         {"duration_minutes", 15},
                                                         {"remind_minutes_before", 30}});
  store.attachLabel(plumber, urgent);
  // The start falls on this week's Saturday, index 5: on a Wednesday 5 - 2 gives three days ahead,
  // on a Saturday 0 gives today. On a Sunday the result is -1, and tomorrow is used instead of a
  // day gone by.
  const std::string tiles =
      store.createCard(backlog, {{"title", "Tegels uitzoeken"},
                                 {"position", 1.0},
                                 {"description", "Showroom in Utrecht, zaterdag open."},
                                 {"start_at", at(5 - todayIndex >= 0 ? 5 - todayIndex : 1, 10, 0)},
                                 {"duration_minutes", 90}});
  store.attachLabel(tiles, waiting);
  store.createCard(
      backlog,
      {{"title", "Budget bijwerken"}, {"position", 2.0}, {"energy", 1}, {"cover_image_url", cover + "budget.png"}});
  const std::string floor = store.createCard(done, {{"title", "Vloer schuren"},
                                                    {"position", 0.0},
                                                    {"completed", true},
                                                    {"completed_at", at(-3, 16, 0)},
                                                    {"duration_minutes", 180}});
  store.attachLabel(floor, job);
  store.createCard(done, {{"title", "Oude keuken weg"},
                          {"position", 1.0},
                          {"archived", true},
                          {"completed", true},
                          {"completed_at", at(-10, 12, 0)}});

  // More of everything, so the filter has something to sift: labels, dates, covers.
  const std::string kitchen = store.createCard(backlog, {{"title", "Keuken kiezen"},
                                                         {"position", 3.0},
                                                         {"due_date", at(12)},
                                                         {"cover_image_url", cover + "keuken.png"},
                                                         {"description", "Drie offertes naast elkaar leggen."}});
  store.attachLabel(kitchen, job);
  store.attachLabel(kitchen, waiting);
  store.createItem(kitchen, "Showroom bezoeken", 0, true);
  store.createItem(kitchen, "Maten opnemen", 1);
  store.createItem(kitchen, "Offertes vergelijken", 2);
  const std::string fence = store.createCard(backlog, {{"title", "Schutting repareren"}, {"position", 4.0}});
  store.attachLabel(fence, garden);
  const std::string planter =
      store.createCard(backlog, {{"title", "Moestuinbak bouwen"}, {"position", 5.0}, {"due_date", at(20)}});
  store.attachLabel(planter, garden);
  store.attachLabel(planter, job);
  const std::string bathroom = store.createCard(doing, {{"title", "Badkamer tegelen"},
                                                        {"position", 1.0},
                                                        {"due_date", at(8)},
                                                        {"duration_minutes", 300},
                                                        {"cover_image_url", cover + "tegels.png"}});
  store.attachLabel(bathroom, job);
  // Overdue by two days and still open, the project board's counterpart to the late card on the
  // week board.
  const std::string sockets = store.createCard(
      doing, {{"title", "Stopcontacten vervangen"}, {"position", 2.0}, {"due_date", at(-2)}, {"priority", 3}});
  store.attachLabel(sockets, power);
  store.attachLabel(sockets, urgent);
  // A long checklist and several labels, for the card sheet.
  const std::string boxes = store.createCard(
      doing,
      {{"title", "Verhuisdozen inpakken"}, {"position", 3.0}, {"due_date", at(3, 18, 0)}, {"cover_color", "#b05fc7"}});
  store.attachLabel(boxes, job);
  store.attachLabel(boxes, urgent);
  store.attachLabel(boxes, waiting);
  static const char* rooms[] = {"Keuken", "Woonkamer", "Slaapkamer", "Zolder", "Schuur"};
  static const char* things[] = {"boeken", "servies", "kleding", "lampen", "papieren", "speelgoed"};
  // Runs on across the rooms rather than restarting, so the 30 items, 5 rooms times 6 things, get
  // the distinct positions 0 to 29.
  int item = 0;
  for (const char* room : rooms) {
    for (const char* thing : things) {
      // The last argument is true for items 0 to 10: all six of the first room and the first five
      // of the second. That leaves the checklist partly done, with the change falling inside a
      // room.
      store.createItem(boxes, std::string(room) + ": " + thing, item, item < 11);
      ++item;
    }
  }
  const std::string quote = store.createCard(review, {{"title", "Offerte aannemer nakijken"},
                                                      {"position", 0.0},
                                                      {"due_date", at(2)},
                                                      {"description", "Let op de post meerwerk."}});
  store.attachLabel(quote, waiting);
  const std::string lamps = store.createCard(review, {{"title", "Lampen ophangen"}, {"position", 1.0}});
  store.attachLabel(lamps, power);
  store.createCard(review, {{"title", "Kozijnen schilderen"},
                            {"position", 2.0},
                            {"cover_color", "#e0803c"},
                            {"repeat_rule", {{"unit", "month"}, {"every", 6}, {"mode", "after_completion"}}},
                            {"due_date", at(30)}});

  // The archive: lists and cards put away, one card in a list that is archived itself.
  const std::string ideas = store.createList(project, "Ideeën", 4);
  // The flag is set on the stored list itself, after creation. The cards below are separate: one
  // carries its own archived flag, the other has none and is put away just through its list.
  store.lists()[ideas]["archived"] = true;
  store.createCard(ideas, {{"title", "Serre bouwen"}, {"position", 0.0}, {"archived", true}});
  store.createCard(ideas, {{"title", "Vloerverwarming"}, {"position", 1.0}});
  const std::string oldPlan = store.createList(project, "Oude planning", 5);
  store.lists()[oldPlan]["archived"] = true;
  // The opposite case: an archived card in a list that is still in use.
  store.createCard(doing, {{"title", "Behang afhalen"},
                           {"position", 4.0},
                           {"archived", true},
                           {"completed", true},
                           {"completed_at", at(-14, 11, 0)}});
  store.createCard(backlog, {{"title", "Offerte schilder"}, {"position", 6.0}, {"archived", true}});

  // A board of someone else, shared with the demo account to read only.
  const std::string sam = store.createUser("sam@quorvel.test", randomToken(16), std::string("Sam de Vries"), start);
  const std::string family = store.createBoard(sam, "Gezin", "#d04f5f");
  store.addMember(family, demo, viewer);
  const std::string shopping = store.createList(family, "Boodschappen", 0);
  const std::string plans = store.createList(family, "Plannen", 1);
  store.createCard(shopping, {{"title", "Melk en brood"}, {"position", 0.0}});
  store.createCard(plans, {{"title", "Ouderavond"},
                           {"position", 0.0},
                           {"start_at", at(2, 19, 30)},
                           {"duration_minutes", 60},
                           {"due_date", at(2, 19, 30)}});
  store.createCard(plans, {{"title", "Weekend weg boeken"}, {"position", 1.0}, {"due_date", at(9)}});

  // The inbox: a few loose cards.
  const std::string inbox = store.users()[demo]["inbox_list"].get<std::string>();
  store.createCard(inbox, {{"title", "Fietsband plakken"}, {"position", 0.0}});
  store.createCard(inbox, {{"title", "Cadeau voor Lisa"}, {"position", 1.0}, {"due_date", at(6)}});
  store.createCard(inbox,
                   {{"title", "Artikel over slaap lezen"}, {"position", 2.0}, {"duration_minutes", 20}, {"energy", 1}});

  store.createCalendar(demo, "https://agenda.example.org/werk.ics", start);
  store.createCalendar(demo, "webcal://kalender.example.net/gezin.ics", start);

  // Templates are written straight into the store, so the id, owner and sequence number are filled
  // in here. Unused fields are stored as null, and the checklist as an empty array, so each
  // template has the same set of keys.
  auto addTemplate = [&](const char* name, const char* title, json fields) {
    const std::string id = store.newId("t");
    json t = {{"id", id},
              {"user_id", demo},
              {"name", name},
              {"title", title},
              {"description", nullptr},
              {"duration_minutes", nullptr},
              {"priority", nullptr},
              {"energy", nullptr},
              {"checklist", json::array()},
              {"seq", store.nextSeq()}};
    // Given fields replace the defaults key by key. They should not include id, because the entry
    // is stored under the id generated above.
    for (auto& [key, value] : fields.items()) t[key] = value;
    store.templates()[id] = std::move(t);
  };
  // In a braced JSON value, a list of plain strings becomes an array, while a list made up of
  // pairs that start with a string becomes an object. That is why the checklist needs no explicit
  // array call.
  addTemplate(
      "Weekreview", "Week doorlopen",
      {{"duration_minutes", 30}, {"priority", 2}, {"checklist", {"Inbox leeg", "Agenda bekijken", "Doelen kiezen"}}});
  addTemplate("Boodschappen", "Boodschappen doen",
              {{"duration_minutes", 45}, {"energy", 1}, {"checklist", {"Melk", "Brood", "Groente"}}});
  addTemplate("Klus voorbereiden", "Klus voorbereiden",
              {{"description", "Gereedschap en materiaal klaarzetten."},
               {"duration_minutes", 60},
               {"priority", 2},
               {"energy", 3},
               {"checklist", {"Materiaal kopen", "Gereedschap checken", "Ruimte vrijmaken", "Afdekken"}}});

  // Begins with the defaults, then overwrites the keys "1" to "7", so no default for those days
  // remains. The keys are strings, hence the conversion in the loop.
  json availability = Store::defaultAvailability();
  for (int day = 1; day <= 5; ++day) availability[std::to_string(day)] = {540, 1020};
  availability["6"] = {600, 840};
  availability["7"] = nullptr;
  store.preferences()[demo]["availability"] = availability;

  // Sessions point to cards by id, so they can be added once those cards exist. The lengths are 25
  // and 50 minutes, in seconds.
  store.sessions().push_back(
      {{"card_id", report}, {"user_id", demo}, {"started_at", at(-1, 10, 0)}, {"seconds", 1500}});
  store.sessions().push_back({{"card_id", paint}, {"user_id", demo}, {"started_at", at(-2, 14, 0)}, {"seconds", 3000}});
  // These run on first seeding alone, since the short path has returned long before; a restart on
  // the same data therefore does not add their content twice.
  seedReview(demo, start);
  seedWeek(days, start);
  seedToday(days, todayIndex, start);
  seedMonth(week, today);
  seedCardSheetDemo(project, backlog, plans, start);
  seedSharing(demo, start);
  seedInbox(demo, start);
  return {demoEmail, password};
}

}  // namespace quorvel::peer
