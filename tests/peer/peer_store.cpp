/*
 * Holds the peer's data in one JSON document and offers the lookups, changes and replies that work
 * on it. Most collections are objects keyed by id; label links and focus sessions are arrays. The
 * constructor runs load first, because the other methods count on every collection being there.
 * The create methods take an id from newId and a number from nextSeq, store a full object and
 * return the id, and the reply methods copy out chosen fields, so stored fields they don't name
 * stay inside.
 */
#include "tests/peer/peer_store.h"

#include <algorithm>
#include <cctype>

namespace quorvel::peer {

namespace {

// A collection missing from this list is not created by load, and the const methods that reach it
// with at() would throw.
const char* collections[] = {"users",     "boards",    "lists",   "cards",       "labels",         "items",
                             "calendars", "templates", "invites", "preferences", "refresh_tokens", "feeds"};
const char* calendarColors[] = {"#5b8def", "#e0803c", "#3fa66b", "#b05fc7", "#d04f5f"};

template <typename T>
json orNull(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

// A key the object lacks comes out as null, so a reply has the same fields whatever is stored.
ojson pick(const json& object, std::initializer_list<const char*> keys) {
  ojson out;
  for (const char* key : keys) {
    const auto it = object.find(key);
    out[key] = it == object.end() ? ojson(nullptr) : ojson(*it);
  }
  return out;
}

}  // namespace

// Stored members and invitations hold this text, not the number. A new role needs a case here and
// a line in roleOf, or it is stored as empty text and read back as noRole.
const char* roleName(int role) {
  switch (role) {
    case owner:
      return "owner";
    case editor:
      return "editor";
    case viewer:
      return "viewer";
    default:
      return "";
  }
}

int roleOf(const std::string& name) {
  if (name == "owner") return owner;
  if (name == "editor") return editor;
  if (name == "viewer") return viewer;
  return noRole;
}

Store::Store() { load(json::object()); }

// Anything but an object is dropped for an empty store. Parts that are missing or of the wrong
// type are replaced by empty ones, and the rest of the data is kept.
void Store::load(json data) {
  _data = data.is_object() ? std::move(data) : json::object();
  // The [] operator adds a missing key as null, which is no object, so one test covers both a
  // missing and a wrong value.
  for (const char* name : collections)
    if (!_data[name].is_object()) _data[name] = json::object();
  if (!_data["card_labels"].is_array()) _data["card_labels"] = json::array();
  if (!_data["sessions"].is_array()) _data["sessions"] = json::array();
  if (!_data["next_seq"].is_number_integer()) _data["next_seq"] = 1;
}

std::string Store::newId(const char* prefix) { return std::string(prefix) + "-" + randomToken(6); }

// Hands out the stored number and saves the next: a fresh store gives 1, then 2. The counter lives
// in the document itself, so numbering goes on where loaded data left off.
std::int64_t Store::nextSeq() {
  const std::int64_t seq = _data["next_seq"].get<std::int64_t>();
  _data["next_seq"] = seq + 1;
  return seq;
}

std::string Store::userByEmail(const std::string& email) const {
  auto lower = [](std::string text) {
    // The unsigned char matters: tolower is undefined for negative values, which plain char can
    // give for bytes outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  const std::string wanted = lower(email);
  for (const auto& [id, user] : _data.at("users").items())
    if (lower(user.at("email").get<std::string>()) == wanted) return id;
  // Empty text means no user has this address.
  return {};
}

std::string Store::createUser(const std::string& email, const std::string& password,
                              const std::optional<std::string>& displayName, std::int64_t now) {
  const std::string id = newId("u");
  std::string name = displayName.value_or("");
  users()[id] = {{"id", id},
                 {"email", email},
                 {"display_name", name.empty() ? json(nullptr) : json(name)},
                 {"password", hashPassword(password)},
                 {"created_at", isoOf(now)}};
  // The user has no boards yet, so the inbox gets position 0 and the next board 1. The user entry
  // has to be stored before the two inbox ids can be added to it.
  const std::string inbox = createBoard(id, "Inbox", "#8a8178");
  boards()[inbox]["inbox_of"] = id;
  users()[id]["inbox_board"] = inbox;
  users()[id]["inbox_list"] = createList(inbox, "Inbox", 0);
  preferences()[id] = {{"availability", defaultAvailability()}};
  return id;
}

std::string Store::createBoard(const std::string& ownerId, const std::string& name, const std::string& color) {
  // One past the highest position among the user's boards, shared ones included, and never below
  // 0: positions 0 and 3 give 4, a lone board at -1 gives 0.
  double position = 0;
  for (const auto& [id, role] : boardsOf(ownerId))
    position = std::max(position, boards()[id]["position"].get<double>() + 1);
  const std::string id = newId("b");
  boards()[id] = {{"id", id},         {"name", name},
                  {"color", color},   {"position", position},
                  {"seq", nextSeq()}, {"members", json::array()}};
  // The board must be stored first, since addMember appends to its members array.
  addMember(id, ownerId, owner);
  return id;
}

void Store::addMember(const std::string& boardId, const std::string& userId, int role) {
  json& members = boards()[boardId]["members"];
  // A user who is already a member gets the new role in the same entry, so there is one entry for
  // each user.
  for (json& member : members)
    if (member["user_id"] == userId) {
      member["role"] = roleName(role);
      return;
    }
  members.push_back({{"user_id", userId}, {"role", roleName(role)}});
}

std::string Store::createList(const std::string& boardId, const std::string& name, double position) {
  const std::string id = newId("l");
  lists()[id] = {{"id", id},          {"board_id", boardId}, {"name", name}, {"position", position},
                 {"archived", false}, {"seq", nextSeq()}};
  return id;
}

std::string Store::createCard(const std::string& listId, json fields) {
  const std::string id = newId("c");
  json card = {{"id", id},
               {"list_id", listId},
               {"title", ""},
               {"description", nullptr},
               {"position", 0.0},
               {"due_date", nullptr},
               {"completed", false},
               {"archived", false},
               {"cover_color", nullptr},
               {"cover_image_url", nullptr},
               {"remind_minutes_before", nullptr},
               {"duration_minutes", nullptr},
               {"start_at", nullptr},
               {"priority", nullptr},
               {"energy", nullptr},
               {"repeat_rule", nullptr},
               {"completed_at", nullptr},
               {"postponed_count", 0},
               {"seq", nextSeq()}};
  // Given fields win over the defaults, and keys without a default, such as postponed_at, are
  // added. Nothing is checked here, so the caller must pass valid names and types.
  for (auto& [key, value] : fields.items()) card[key] = value;
  cards()[id] = std::move(card);
  return id;
}

std::string Store::createLabel(const std::string& boardId, const std::string& name, const std::string& color) {
  const std::string id = newId("lab");
  labels()[id] = {{"id", id}, {"board_id", boardId}, {"name", name}, {"color", color}, {"seq", nextSeq()}};
  return id;
}

void Store::attachLabel(const std::string& cardId, const std::string& labelId) {
  // Attaching the same label again changes nothing.
  for (const json& entry : cardLabels())
    if (entry["card_id"] == cardId && entry["label_id"] == labelId) return;
  cardLabels().push_back({{"card_id", cardId}, {"label_id", labelId}});
}

std::string Store::createItem(const std::string& cardId, const std::string& text, double position, bool done) {
  const std::string id = newId("i");
  items()[id] = {{"id", id},     {"card_id", cardId},    {"text", text},
                 {"done", done}, {"position", position}, {"seq", nextSeq()}};
  return id;
}

std::string Store::createCalendar(const std::string& userId, const std::string& url, std::int64_t now) {
  const std::string host = calendarHost(url);
  // The name is the feed file's name when it has one: "werk.ics" gives "werk".
  std::string name = host;
  // This relies on the host standing in the url exactly as calendarHost returned it.
  const std::string rest = url.substr(url.find(host) + host.size());
  // The query and fragment go first, so a slash inside them can't be taken for the last one of the
  // path.
  const std::string path = rest.substr(0, rest.find_first_of("?#"));
  if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
    std::string last = path.substr(slash + 1);
    auto lower = [](std::string text) {
      std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
      return text;
    };
    // "Werk.ICS" becomes "Werk". A file called just ".ics" has no more than four characters and
    // keeps its name.
    if (last.size() > 4 && lower(last.substr(last.size() - 4)) == ".ics") last.resize(last.size() - 4);
    // A path ending in a slash leaves nothing here, and the host stays the name.
    if (!last.empty()) name = last;
  }
  // The user's calendars so far choose the colour: the first gets index 0, the sixth starts over
  // at 0.
  int count = 0;
  for (const auto& [id, calendar] : calendars().items()) count += calendar["user_id"] == userId;
  const std::string id = newId("cal");
  calendars()[id] = {{"id", id},         {"user_id", userId},
                     {"url", url},       {"name", name},
                     {"host", host},     {"color", calendarColors[count % 5]},
                     {"enabled", true},  {"fetched_at", isoOf(now)},
                     {"error", nullptr}, {"seq", nextSeq()}};
  return id;
}

void Store::removeCard(const std::string& cardId) {
  cards().erase(cardId);
  // Erasing makes the iterator invalid, so the loop goes on from the one that erase returns.
  for (auto it = items().begin(); it != items().end();) it = (*it)["card_id"] == cardId ? items().erase(it) : ++it;
  detachLabels(cardId);
}

void Store::detachLabels(const std::string& cardId) {
  json kept = json::array();
  // Entries to keep are moved into a new array that then replaces the old one, which keeps their
  // order.
  for (json& entry : cardLabels())
    if (entry["card_id"] != cardId) kept.push_back(std::move(entry));
  cardLabels() = std::move(kept);
}

// An unknown board and a board the user is no member of both give noRole, so callers need no
// separate check that the board exists.
int Store::roleOn(const std::string& boardId, const std::string& userId) const {
  const auto board = _data.at("boards").find(boardId);
  if (board == _data.at("boards").end()) return noRole;
  for (const json& member : board->at("members"))
    if (member.at("user_id") == userId) return roleOf(member.at("role").get<std::string>());
  return noRole;
}

int Store::memberCount(const std::string& boardId) const {
  return static_cast<int>(_data.at("boards").at(boardId).at("members").size());
}

// The map is ordered by board id, not by position.
std::map<std::string, int> Store::boardsOf(const std::string& userId) const {
  std::map<std::string, int> out;
  for (const auto& [id, board] : _data.at("boards").items())
    for (const json& member : board.at("members"))
      if (member.at("user_id") == userId) out[id] = roleOf(member.at("role").get<std::string>());
  return out;
}

// A card has no board id of its own; it follows from its list. Throws when the card or its list
// doesn't exist.
std::string Store::boardOfCard(const std::string& cardId) const {
  const json& card = _data.at("cards").at(cardId);
  return _data.at("lists").at(card.at("list_id").get<std::string>()).at("board_id").get<std::string>();
}

double Store::endPosition(const std::string& listId) const {
  double end = -1;
  bool any = false;
  for (const auto& [id, card] : _data.at("cards").items())
    if (card.at("list_id") == listId) {
      // The first card sets the value outright, so negative positions work too: a lone card at -3
      // gives -2. Archived and completed cards count as well.
      end = any ? std::max(end, card.at("position").get<double>()) : card.at("position").get<double>();
      any = true;
    }
  return any ? end + 1.0 : 0.0;
}

// One pass over all items serves every card, so a caller can build many replies from one result.
// Cards without items are absent, which cardReply turns into zeros.
std::map<std::string, ChecklistCounts> Store::checklistCounts() const {
  std::map<std::string, ChecklistCounts> out;
  for (const auto& [id, item] : _data.at("items").items()) {
    ChecklistCounts& counts = out[item.at("card_id").get<std::string>()];
    ++counts.total;
    counts.done += item.at("done").get<bool>();
  }
  return out;
}

json Store::defaultAvailability() {
  json week = json::object();
  // JSON keys are text, so the days are stored as "1" to "7".
  for (int day = 1; day <= 7; ++day) week[std::to_string(day)] = {540, 1260};
  return week;
}

ojson Store::boardReply(const std::string& boardId, const std::string& userId) const {
  const json& board = _data.at("boards").at(boardId);
  ojson out = pick(board, {"id", "name", "color", "position"});
  // Replaces the copied value with a floating-point one, so a position stored as the integer 2 is
  // written as 2.0.
  out["position"] = board.at("position").get<double>();
  out["role"] = roleName(roleOn(boardId, userId));
  out["member_count"] = memberCount(boardId);
  return out;
}

ojson Store::listReply(const std::string& listId) const {
  ojson out = pick(_data.at("lists").at(listId), {"id", "board_id", "name", "position", "archived"});
  out["position"] = out["position"].get<double>();
  return out;
}

ojson Store::cardReply(const std::string& cardId, const std::map<std::string, ChecklistCounts>& counts) const {
  const json& card = _data.at("cards").at(cardId);
  ojson out = pick(card, {"id", "list_id", "title", "description", "position", "due_date", "completed", "archived",
                          "cover_color", "cover_image_url", "remind_minutes_before"});
  out["position"] = card.at("position").get<double>();
  const auto it = counts.find(cardId);
  out["checklist_total"] = it == counts.end() ? 0 : it->second.total;
  out["checklist_done"] = it == counts.end() ? 0 : it->second.done;
  for (const char* key :
       {"duration_minutes", "start_at", "priority", "energy", "repeat_rule", "completed_at", "postponed_count"})
    out[key] = card.contains(key) ? ojson(card.at(key)) : ojson(nullptr);
  return out;
}

// The role comes from the caller and is not looked up again; list and board are found by following
// the card's list_id and the list's board_id.
ojson Store::upcomingReply(const std::string& cardId, int role,
                           const std::map<std::string, ChecklistCounts>& counts) const {
  ojson out = cardReply(cardId, counts);
  const json& list = _data.at("lists").at(_data.at("cards").at(cardId).at("list_id").get<std::string>());
  const json& board = _data.at("boards").at(list.at("board_id").get<std::string>());
  out["list_name"] = list.at("name");
  out["board_id"] = board.at("id");
  out["board_name"] = board.at("name");
  out["board_color"] = board.at("color");
  out["role"] = roleName(role);
  return out;
}

ojson Store::labelReply(const std::string& labelId) const {
  return pick(_data.at("labels").at(labelId), {"id", "board_id", "name", "color"});
}

ojson Store::itemReply(const std::string& itemId) const {
  ojson out = pick(_data.at("items").at(itemId), {"id", "card_id", "text", "done", "position"});
  out["position"] = out["position"].get<double>();
  return out;
}

ojson Store::calendarReply(const std::string& calendarId) const {
  // The url is left out of the reply; only the host is shown.
  return pick(_data.at("calendars").at(calendarId), {"id", "name", "host", "color", "enabled", "fetched_at", "error"});
}

ojson Store::templateReply(const std::string& templateId) const {
  return pick(_data.at("templates").at(templateId),
              {"id", "name", "title", "description", "duration_minutes", "priority", "energy", "checklist"});
}

ojson Store::inviteReply(const std::string& inviteId) const {
  // The code and the board id stay out of this reply.
  return pick(_data.at("invites").at(inviteId), {"id", "role", "expires_at", "max_uses", "uses"});
}

// Sorts pointers instead of copies of the objects, so keep must not change the collection.
std::vector<std::string> Store::sortedIds(const json& collection, const std::function<bool(const json&)>& keep) const {
  std::vector<const json*> kept;
  for (const auto& [id, object] : collection.items())
    if (keep(object)) kept.push_back(&object);
  std::sort(kept.begin(), kept.end(), [](const json* a, const json* b) {
    const double pa = a->value("position", 0.0), pb = b->value("position", 0.0);
    if (pa != pb) return pa < pb;
    // Equal positions fall back to creation order: seq 4 comes before seq 9. The typed zero makes
    // value() return 64 bits, where a plain 0 would give an int.
    return a->value("seq", std::int64_t(0)) < b->value("seq", std::int64_t(0));
  });
  std::vector<std::string> ids;
  for (const json* object : kept) ids.push_back(object->at("id").get<std::string>());
  return ids;
}

}  // namespace quorvel::peer
