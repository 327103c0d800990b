/*
 * Builds a shared board from the top down: the board, its members, its lists and labels, then
 * cards, checklist items and invitations. Each step needs the ids returned by the ones before it.
 * The store makes new ids at every call, so a second run would add a second board and second users
 * instead of updating the first.
 */
#include "tests/peer/peer_impl.h"

// A board the demo account owns and shares: two other members, two open invitations, and cards
// whose words the search finds next to those of the other boards.

namespace quorvel::peer {

void Peer::Impl::seedSharing(const std::string& demo, std::int64_t start) {
  const QDate today = localDate(start);
  auto at = [&](int days, int hour = 0) {
    return isoOf(QDateTime(today.addDays(days), QTime(hour, 0)).toMSecsSinceEpoch());
  };
  // createBoard makes the demo user the owner and places the board after the ones that user
  // already has.
  const std::string trip = store.createBoard(demo, "Zomervakantie", "#e0643c");
  // createUser stores only a hash of this random password and gives the new user an inbox board as
  // well, which the demo user is no member of.
  const std::string noor = store.createUser("noor@quorvel.test", randomToken(16), std::string("Noor Jansen"), start);
  const std::string ali = store.createUser("ali@quorvel.test", randomToken(16), std::string("Ali Bakker"), start);
  // With the owner already added by createBoard, memberCount comes to 3.
  store.addMember(trip, noor, editor);
  store.addMember(trip, ali, viewer);

  const std::string arrange = store.createList(trip, "Regelen", 0);
  const std::string pack = store.createList(trip, "Inpakken", 1);
  const std::string urgent = store.createLabel(trip, "urgent", "#d04f5f");
  const std::string travel = store.createLabel(trip, "reis", "#5b8def");
  const std::string camping = store.createCard(arrange, {{"title", "Camping boeken"},
                                                         {"position", 0.0},
                                                         {"due_date", at(10)},
                                                         {"description", "Offertes van drie campings vergelijken."}});
  store.attachLabel(camping, travel);
  store.attachLabel(camping, urgent);
  const std::string passports =
      store.createCard(arrange, {{"title", "Paspoorten verlengen"}, {"position", 1.0}, {"due_date", at(4, 12)}});
  store.attachLabel(passports, urgent);
  store.createCard(arrange, {{"title", "Huisdieroppas vragen"}, {"position", 2.0}});
  store.createCard(arrange, {{"title", "Route plannen"},
                             {"position", 3.0},
                             {"completed", true},
                             {"completed_at", at(-2, 20)},
                             {"description", "Via de Ardennen, met een stop in Luik."}});
  const std::string bags =
      store.createCard(pack, {{"title", "Koffers pakken"}, {"position", 0.0}, {"due_date", at(14)}});
  store.attachLabel(bags, travel);
  store.createItem(bags, "Zonnebrand", 0);
  store.createItem(bags, "Boeken voor onderweg", 1);
  store.createItem(bags, "Opladers", 2, true);

  // Writes straight into the collection, so every field has to be given here. The expiry counts
  // whole days from the exact start moment, whereas at() counts calendar days and sets the hour.
  auto invite = [&](int role, int days, int maxUses, int uses) {
    const std::string id = store.newId("inv");
    store.invites()[id] = {{"id", id},
                           {"board_id", trip},
                           {"role", roleName(role)},
                           {"expires_at", isoOf(start + days * dayMs)},
                           {"max_uses", maxUses},
                           {"uses", uses},
                           {"code", inviteCode()},
                           {"seq", store.nextSeq()}};
  };
  invite(editor, 7, 1, 0);
  // One of five uses is taken, so this invitation shows a partly used state.
  invite(viewer, 30, 5, 1);
}

}  // namespace quorvel::peer
