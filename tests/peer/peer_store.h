#pragma once

// The peer's data, one JSON document: what the data file holds. Objects are kept under their
// reply key names, so a reply is mostly a selection of stored keys. Not locked: the server holds
// its lock around every use.

#include "tests/peer/peer_support.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::peer {

enum Role { noRole = -1, viewer = 0, editor = 1, owner = 2 };
const char* roleName(int role);
int roleOf(const std::string& name);  // noRole when it is none of the three names

struct ChecklistCounts {
  int total = 0;
  int done = 0;
};

class Store {
public:
  Store();

  json& data() { return _data; }
  const json& data() const { return _data; }
  void load(json data);

  json& users() { return _data["users"]; }
  json& boards() { return _data["boards"]; }
  json& lists() { return _data["lists"]; }
  json& cards() { return _data["cards"]; }
  json& labels() { return _data["labels"]; }
  json& cardLabels() { return _data["card_labels"]; }
  json& items() { return _data["items"]; }
  json& calendars() { return _data["calendars"]; }
  json& templates() { return _data["templates"]; }
  json& invites() { return _data["invites"]; }
  json& sessions() { return _data["sessions"]; }
  json& preferences() { return _data["preferences"]; }
  json& refreshTokens() { return _data["refresh_tokens"]; }
  json& feeds() { return _data["feeds"]; }

  std::string newId(const char* prefix);
  std::int64_t nextSeq();

  std::string userByEmail(const std::string& email) const;  // "" when none
  std::string createUser(const std::string& email, const std::string& password,
                         const std::optional<std::string>& displayName, std::int64_t now);
  std::string createBoard(const std::string& ownerId, const std::string& name, const std::string& color);
  void addMember(const std::string& boardId, const std::string& userId, int role);
  std::string createList(const std::string& boardId, const std::string& name, double position);
  // `fields` holds stored card keys (reply names); the rest get their defaults.
  std::string createCard(const std::string& listId, json fields);
  std::string createLabel(const std::string& boardId, const std::string& name, const std::string& color);
  void attachLabel(const std::string& cardId, const std::string& labelId);
  std::string createItem(const std::string& cardId, const std::string& text, double position, bool done = false);
  std::string createCalendar(const std::string& userId, const std::string& url, std::int64_t now);
  void removeCard(const std::string& cardId);
  void detachLabels(const std::string& cardId);

  int roleOn(const std::string& boardId, const std::string& userId) const;
  int memberCount(const std::string& boardId) const;
  std::map<std::string, int> boardsOf(const std::string& userId) const;  // board id -> role
  std::string boardOfCard(const std::string& cardId) const;
  double endPosition(const std::string& listId) const;
  std::map<std::string, ChecklistCounts> checklistCounts() const;
  static json defaultAvailability();

  ojson boardReply(const std::string& boardId, const std::string& userId) const;
  ojson listReply(const std::string& listId) const;
  ojson cardReply(const std::string& cardId, const std::map<std::string, ChecklistCounts>& counts) const;
  ojson upcomingReply(const std::string& cardId, int role, const std::map<std::string, ChecklistCounts>& counts) const;
  ojson labelReply(const std::string& labelId) const;
  ojson itemReply(const std::string& itemId) const;
  ojson calendarReply(const std::string& calendarId) const;
  ojson templateReply(const std::string& templateId) const;
  ojson inviteReply(const std::string& inviteId) const;

  // Sorted by position, then by creation.
  std::vector<std::string> sortedIds(const json& collection, const std::function<bool(const json&)>& keep) const;

private:
  json _data;
};

}  // namespace quorvel::peer
