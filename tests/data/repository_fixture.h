/*
 * Gives repository tests a real client and repository wired to a test server, plus sample JSON
 * that reads as one record of each kind. A test scripts the server with answerAll, calls the
 * repository and then looks at the result or at the recorded requests. The samples share
 * identifiers such as b1, l1 and c1, and tests elsewhere compare with their exact values, so
 * changing one affects several tests.
 */
#pragma once

// A repository on the real ApiClient, talking to the test server.

#include "app/data/api_client.h"
#include "app/data/quorvel_repository.h"
#include "app/models/api_exception.h"
#include "tests/support/test_server.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <optional>

namespace quorvel::test {

class RepositoryTest : public ::testing::Test {
protected:
  // Declared first because the client's callback reads it: members are built in this order and
  // destroyed in reverse, so the server outlives both users.
  TestServer server;
  // The address is asked for through a callback, not copied here. The fixed token is what the
  // tests expect back as "Bearer tok".
  ApiClient api{[this] { return server.baseUrl(); }, [] { return std::optional<QString>(QStringLiteral("tok")); },
                []() -> QCoro::Task<bool> { co_return false; }};
  QuorvelRepository repository{api};

  // Every request is answered with this reply.
  void answerAll(int status, std::string body) {
    // Captures copies, as the function is kept after this call returns. Calling answerAll again
    // replaces the reply for later requests.
    server.setFallback([status, body](const RecordedRequest&) { return ScriptedReply::json(status, body); });
  }
};

// Reply objects that every record reads.
inline constexpr const char* cardJson =
    R"({"id":"c1","list_id":"l1","title":"Tandarts","position":1.5,"completed":false})";
inline constexpr const char* boardJson = R"({"id":"b1","name":"Werk","color":"#aabbcc","position":0})";
inline constexpr const char* listJson = R"({"id":"l1","board_id":"b1","name":"Te doen","position":0})";
inline constexpr const char* labelJson = R"({"id":"lab1","board_id":"b1","name":"urgent","color":"#ff0000"})";
inline constexpr const char* checklistItemJson =
    R"({"id":"i1","card_id":"c1","text":"Bellen","done":false,"position":0})";
// A card together with the names of its list and board; the plain cardJson lacks those.
inline constexpr const char* upcomingJson =
    R"({"id":"c1","list_id":"l1","title":"Tandarts","position":1.5,"completed":false,)"
    R"("list_name":"Te doen","board_id":"b1","board_name":"Werk","board_color":"#aabbcc"})";
inline constexpr const char* searchHitJson =
    R"({"id":"c1","list_id":"l1","title":"Tandarts","position":1.5,"completed":false,)"
    R"("list_name":"Te doen","board_id":"b1","board_name":"Werk","board_color":"#aabbcc",)"
    R"("label_list":[{"name":"werk","color":"#00ff00"}]})";
inline constexpr const char* calendarJson = R"({"id":"cal1","name":"Werk"})";
inline constexpr const char* eventJson =
    R"({"calendar_id":"cal1","start":"2026-03-11T08:00:00Z","end":"2026-03-11T09:00:00Z"})";
inline constexpr const char* templateJson = R"({"id":"t1","name":"Standaard","title":"Taak"})";
inline constexpr const char* memberJson = R"({"user_id":"u1","email":"an@example.com","role":"editor"})";
inline constexpr const char* inviteJson =
    R"({"id":"inv1","role":"viewer","expires_at":"2026-03-20T10:00:00Z","max_uses":1,"uses":0})";
// Only a newly made invitation carries its code and link.
inline constexpr const char* newInviteJson =
    R"({"id":"inv1","role":"viewer","expires_at":"2026-03-20T10:00:00Z","max_uses":1,"uses":0,)"
    R"("code":"ABC-123","link":"https://quorvel.example/app?join=ABC-123"})";
inline constexpr const char* reviewJson = R"({"completed":[],"planned":[],"sessions":[],"postponed":[]})";

// Wraps exactly one element.
inline std::string listOf(const char* element) { return std::string("[") + element + "]"; }

}  // namespace quorvel::test
