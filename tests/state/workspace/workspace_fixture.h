#pragma once

// A state container whose one ApiClient talks to the test server, with the board "b1" served
// from a reply the test can change, and helpers to read the holders the board edits touch.

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/state/agenda_provider.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/calendar_cards_provider.h"
#include "app/state/undo_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "platform/clock.h"
#include "platform/provider_container.h"
#include "tests/support/await.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorvel::test {

// Reply objects of the full board.
inline std::string cardJson(const std::string& id, const std::string& listId, double position,
                            const std::string& extra = "") {
  return R"({"id":")" + id + R"(","list_id":")" + listId + R"(","title":"Kaart )" + id + R"(","position":)" +
         nlohmann::json(position).dump() + R"(,"completed":false)" + extra + "}";
}
inline std::string listJson(const std::string& id, double position, bool archived = false) {
  return R"({"id":")" + id + R"(","board_id":"b1","name":"Lijst )" + id + R"(","position":)" +
         nlohmann::json(position).dump() + R"(,"archived":)" + (archived ? "true" : "false") + "}";
}
inline std::string labelJson(const std::string& id) {
  return R"({"id":")" + id + R"(","board_id":"b1","name":"Label )" + id + R"(","color":"#aabbcc"})";
}
inline std::string joined(const std::vector<std::string>& items) {
  std::string result = "[";
  for (std::size_t i = 0; i < items.size(); ++i) result += (i ? "," : "") + items[i];
  return result + "]";
}
inline std::string boardJson(const std::vector<std::string>& lists, const std::vector<std::string>& cards,
                             const std::string& name = "Werk", const std::string& checklistItems = "[]",
                             const std::string& cardLabels = "[]", const std::vector<std::string>& labels = {}) {
  return R"({"board":{"id":"b1","name":")" + name + R"(","color":"#aabbcc","position":0},"role":"owner","lists":)" +
         joined(lists) + R"(,"cards":)" + joined(cards) + R"(,"labels":)" + joined(labels) + R"(,"cardLabels":)" +
         cardLabels + R"(,"checklistItems":)" + checklistItems + "}";
}

class WorkspaceFixture : public ::testing::Test {
protected:
  WorkspaceFixture() {
    server.setFallback([this](const RecordedRequest& request) { return answer(request); });
    container->overrideWith(apiClientProvider, [this](Ref&) {
      return std::make_shared<ApiClient>([this] { return server.baseUrl(); },
                                         [] { return std::optional<QString>(QStringLiteral("tok")); },
                                         []() -> QCoro::Task<bool> { co_return false; });
    });
    container->overrideWith(clockProvider, [](Ref&) -> Clock {
      return [] { return QDateTime(QDate(2026, 3, 11), QTime(10, 0)); };  // a Wednesday
    });
  }
  ~WorkspaceFixture() override {
    container.reset();
    std::lock_guard lock(_mutex);
    for (const auto& gate : _gates) gate->release();
  }

  // The standing answer to a method and path, replacing the one before.
  void serve(const std::string& method, const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(_mutex);
    _standing.insert_or_assign(method + " " + path, std::move(reply));
  }
  // Answers the next such request only, before the standing answer.
  void once(const std::string& method, const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(_mutex);
    if (reply.gate) _gates.push_back(reply.gate);
    _once[method + " " + path].push_back(std::move(reply));
  }
  // The next such request waits until the test releases its reply.
  std::shared_ptr<ReplyGate> hold(const std::string& method, const std::string& path, int status = 200,
                                  std::string body = "") {
    auto gate = std::make_shared<ReplyGate>();
    ScriptedReply reply = ScriptedReply::json(status, std::move(body));
    reply.gate = gate;
    once(method, path, std::move(reply));
    return gate;
  }
  void reached(const std::shared_ptr<ReplyGate>& gate) {
    waitUntil([&] { return gate->reached(); });
  }
  // What GET /api/boards/b1/full answers from now on.
  void serveBoard(std::string reply) {
    serve("GET", "/api/boards/b1/full", ScriptedReply::json(200, std::move(reply)));
  }

  std::shared_ptr<BoardWorkspaceNotifier> board(const QString& id = QStringLiteral("b1")) {
    return container->notifier(boardWorkspaceProvider(id));
  }
  // Waits for the board's load.
  BoardWorkspace loaded() { return await(container->future(boardWorkspaceProvider(QStringLiteral("b1")))); }
  BoardWorkspace workspace() {
    return *container->read(boardWorkspaceProvider(QStringLiteral("b1"))).currentValueOrNone();
  }
  QuorvelCard card(const QString& id) {
    for (const QuorvelCard& c : workspace().cards()) {
      if (c.id() == id) return c;
    }
    ADD_FAILURE() << "no card " << id.toStdString();
    return {};
  }
  QStringList shownIds(const QString& listId) {
    QStringList ids;
    for (const QuorvelCard& c : workspace().cardsForList(listId)) ids << c.id();
    return ids;
  }

  // "METHOD path body" of every request but the reads.
  std::vector<std::string> writes() {
    std::vector<std::string> result;
    for (const RecordedRequest& r : server.requests()) {
      if (r.method != "GET") result.push_back(r.method + " " + r.path + (r.body.empty() ? "" : " " + r.body));
    }
    return result;
  }
  std::vector<std::string> requestLines() {
    std::vector<std::string> result;
    for (const RecordedRequest& r : server.requests()) result.push_back(r.method + " " + r.path);
    return result;
  }

  QList<UndoEntry> undoEntries() { return container->read(undoProvider); }
  QStringList undoLabels() {
    QStringList labels;
    for (const UndoEntry& e : undoEntries()) labels << e.label();
    return labels;
  }
  void undoLast() { await(container->notifier(undoProvider)->undoLast()); }

  // Loads the three date-based holders, so a discard shows as their absence.
  void makeDateViews() {
    await(container->future(upcomingCardsProvider));
    await(container->future(calendarCardsProvider));
    await(container->future(agendaProvider(dayKey())));
  }
  // Which of the three date-based holders are gone: upcoming, calendar, agenda.
  std::vector<bool> discarded() {
    return {!container->contains(upcomingCardsProvider), !container->contains(calendarCardsProvider),
            !container->contains(agendaProvider(dayKey()))};
  }
  static QDateTime dayKey() { return QDateTime(QDate(2026, 3, 11), QTime(0, 0)); }

private:
  // Runs on the server's thread.
  ScriptedReply answer(const RecordedRequest& request) {
    std::lock_guard lock(_mutex);
    const std::string key = request.method + " " + request.path;
    if (auto queued = _once.find(key); queued != _once.end() && !queued->second.empty()) {
      ScriptedReply reply = queued->second.front();
      queued->second.pop_front();
      return reply;
    }
    if (auto standing = _standing.find(key); standing != _standing.end()) return standing->second;
    // Reads of lists give an empty list, writes an empty reply.
    return ScriptedReply::json(200, request.method == "GET" ? "[]" : "");
  }

  // Before the server, which answers from them until it stops.
  std::mutex _mutex;
  std::map<std::string, ScriptedReply> _standing;
  std::map<std::string, std::deque<ScriptedReply>> _once;
  std::vector<std::shared_ptr<ReplyGate>> _gates;

protected:
  TestServer server;
  std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();
};

}  // namespace quorvel::test
