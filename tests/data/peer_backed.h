#pragma once

// The repository fixture with the stand-in server behind the test server: the test server still
// records every request, and passes it on to the peer, whose answer goes back unchanged.

#include "tests/data/repository_fixture.h"
#include "tests/peer/peer.h"

#include <httplib.h>

#include <atomic>

namespace quorvel::test {

// True while a case runs against the peer: new objects then get the peer's own identifiers.
inline bool againstPeer = false;

// What the wire table's cases name: board b1 with lists l1 and l2 and card c1, the inbox b9/l9
// with four cards, and the rest, all of account "me", whose access token is "tok".
inline nlohmann::json wirePeerState() {
  using nlohmann::json;
  const json noPassword = {{"salt", "-"}, {"iterations", 1}, {"hash", "-"}};
  json cards = json::object();
  auto card = [&](const char* id, const char* list, const char* title, double position) -> json& {
    cards[id] = {{"id", id},
                 {"list_id", list},
                 {"title", title},
                 {"description", nullptr},
                 {"position", position},
                 {"due_date", nullptr},
                 {"completed", false},
                 {"archived", false},
                 {"start_at", nullptr},
                 {"duration_minutes", nullptr},
                 {"repeat_rule", nullptr},
                 {"completed_at", nullptr}};
    return cards[id];
  };
  json& c1 = card("c1", "l1", "Rapport Q1", 1.5);
  c1["start_at"] = "2026-03-11T08:00:00.000Z";
  c1["due_date"] = "2026-03-11T16:00:00.000Z";
  for (int i = 0; i < 4; ++i) card(("c9" + std::to_string(i)).c_str(), "l9", "Los", i);
  return {
      {"users",
       {{"me",
         {{"id", "me"},
          {"email", "me@quorvel.test"},
          {"display_name", "Ik"},
          {"password", noPassword},
          {"inbox_board", "b9"},
          {"inbox_list", "l9"}}},
        {"u1", {{"id", "u1"}, {"email", "an@example.com"}, {"display_name", nullptr}, {"password", noPassword}}}}},
      {"boards",
       {{"b1",
         {{"id", "b1"},
          {"name", "Werk"},
          {"color", "#aabbcc"},
          {"position", 0.0},
          {"members", {{{"user_id", "u1"}, {"role", "editor"}}, {{"user_id", "me"}, {"role", "owner"}}}}}},
        {"b9",
         {{"id", "b9"},
          {"name", "Inbox"},
          {"color", "#8a8178"},
          {"position", 0.0},
          {"inbox_of", "me"},
          {"members", {{{"user_id", "me"}, {"role", "owner"}}}}}}}},
      {"lists",
       {{"l1", {{"id", "l1"}, {"board_id", "b1"}, {"name", "Te doen"}, {"position", 0.0}, {"archived", false}}},
        {"l2", {{"id", "l2"}, {"board_id", "b1"}, {"name", "Klaar"}, {"position", 1.0}, {"archived", false}}},
        {"l9", {{"id", "l9"}, {"board_id", "b9"}, {"name", "Inbox"}, {"position", 0.0}, {"archived", false}}}}},
      {"cards", cards},
      {"labels",
       {{"lab1", {{"id", "lab1"}, {"board_id", "b1"}, {"name", "urgent"}, {"color", "#ff0000"}}},
        {"lab2", {{"id", "lab2"}, {"board_id", "b1"}, {"name", "werk"}, {"color", "#00ff00"}}}}},
      {"card_labels", {{{"card_id", "c1"}, {"label_id", "lab2"}}}},
      {"items", {{"i1", {{"id", "i1"}, {"card_id", "c1"}, {"text", "Bellen"}, {"done", false}, {"position", 0.0}}}}},
      {"calendars",
       {{"cal1",
         {{"id", "cal1"},
          {"user_id", "me"},
          {"url", "https://agenda.example.org/werk.ics"},
          {"name", "Werk"},
          {"host", "agenda.example.org"},
          {"color", "#5b8def"},
          {"enabled", true},
          {"fetched_at", "2026-03-11T06:00:00.000Z"},
          {"error", nullptr}}}}},
      {"templates",
       {{"t1",
         {{"id", "t1"},
          {"user_id", "me"},
          {"name", "Standaard"},
          {"title", "Taak"},
          {"description", nullptr},
          {"duration_minutes", nullptr},
          {"priority", nullptr},
          {"energy", nullptr},
          {"checklist", json::array()}}}}},
      {"invites",
       {{"inv1",
         {{"id", "inv1"},
          {"board_id", "b1"},
          {"role", "viewer"},
          {"expires_at", "2026-03-20T10:00:00.000Z"},
          {"max_uses", 1},
          {"uses", 0},
          {"code", "ABC-123"}}}}},
      {"sessions",
       {{{"card_id", "c1"}, {"user_id", "me"}, {"started_at", "2026-03-10T09:00:00.000Z"}, {"seconds", 1500}}}},
      {"preferences",
       {{"me",
         {{"availability",
           {{"1", {480, 1020}},
            {"2", {540, 1260}},
            {"3", {540, 1260}},
            {"4", {540, 1260}},
            {"5", {540, 1260}},
            {"6", {540, 1260}},
            {"7", {540, 1260}}}}}}}},
      {"feeds", {{"x", "me"}}},
  };
}

class PeerBackedRepositoryTest : public RepositoryTest {
protected:
  PeerBackedRepositoryTest() {
    againstPeer = true;
    peer.start();
    server.setFallback([this](const RecordedRequest& request) { return forward(request); });
  }
  ~PeerBackedRepositoryTest() override {
    againstPeer = false;
    server.stop();
    peer.stop();
  }

  void resetPeer() {
    peer.loadState(wirePeerState());
    peer.grantAccessToken("me@quorvel.test", "tok");
  }

  ScriptedReply forward(const RecordedRequest& request) {
    httplib::Client client("127.0.0.1", peer.port());
    client.set_url_encode(false);  // the path goes on exactly as the client wrote it
    client.set_read_timeout(120);  // a loaded sanitizer build can be slower than the library's default
    httplib::Request out;
    out.method = request.method;
    out.path = request.query.empty() ? request.path : request.path + "?" + request.query;
    for (const char* key : {"Authorization", "Content-Type"})
      if (request.hasHeader(key)) out.headers.emplace(key, request.header(key));
    out.body = request.body;
    httplib::Response in;
    httplib::Error error = httplib::Error::Success;
    if (!client.send(out, in, error)) return ScriptedReply::json(599, "peer unreachable");
    ScriptedReply reply = ScriptedReply::json(in.status, in.body);
    reply.contentType = in.get_header_value("Content-Type");
    return reply;
  }

  // 2026-03-11 08:00 in Amsterdam, the day the table's dates are on.
  std::atomic<std::int64_t> now{1773212400000};
  peer::Peer peer{{.publicUrl = "https://quorvel.example", .clock = [this] { return now.load(); }}};
};

}  // namespace quorvel::test
