/*
 * Pins the exact request of the repository's operations and the reading of their replies. One
 * table, wireCases, holds for each case the call with its own checks on the result, the expected
 * method, path, query and body, and a scripted reply. A shared loop runs that table twice, once
 * with the scripted replies and once against a peer server that answers from its own data. Three
 * further tests reuse the table with other answers: replies nobody reads, text that does not
 * parse, and an error status. An added row therefore takes part in all of these, and its empty or
 * filled reply decides which expectations apply.
 */
#include "tests/data/peer_backed.h"
#include "tests/data/repository_fixture.h"
#include "tests/support/await.h"

#include "app/models/json_read_error.h"

#include <QTimeZone>

#include <functional>

namespace quorvel::test {
namespace {

// Names the zone explicitly, so the expected UTC texts hold on a machine in any zone. In early
// March Amsterdam is one hour ahead of UTC: 09:15 there is 08:15Z.
QDateTime amsterdam(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Amsterdam"));
}

// A local day in Amsterdam: 2026-03-10T23:00Z to 2026-03-11T23:00Z.
QDateTime dayStart() { return amsterdam(2026, 3, 11); }
// The end is the next local midnight, not the last moment of the day.
QDateTime dayEnd() { return amsterdam(2026, 3, 12); }
// Times go out in UTC with milliseconds. The colons are encoded as %3A, while hyphens and the
// point stay as they are.
constexpr const char* dayQuery = "from=2026-03-10T23%3A00%3A00.000Z&to=2026-03-11T23%3A00%3A00.000Z";

// The weekdays are given as 5, 1 on purpose: the expected body of createCard has them as [1,5], so
// the order of the input must not show.
RepeatRule everyOtherWeek() {
  return RepeatRule({.unit = RepeatUnit::week, .every = 2, .weekdays = {5, 1}, .mode = RepeatBasis::fixed});
}

// A new object's identity: what the scripted reply says, or, from the peer, a new identifier.
void expectMade(const QString& actual, const char* scripted) {
  if (againstPeer) {
    EXPECT_FALSE(actual.isEmpty());
    // The peer has to make something new, so getting the scripted identifier back would mean that
    // an existing object was returned.
    EXPECT_NE(actual, scripted);
  } else {
    EXPECT_EQ(actual, scripted);
  }
}

// One operation with its expected request and a reply to it. The text fields point to string
// literals, so copying a case is cheap and leaves nothing to free.
struct WireCase {
  // Shown in failure traces, and also matched: the test on unreadable text skips the case called
  // exactly "updateCard", so renaming that row changes what is tested.
  const char* name;
  // Checks its own result with EXPECT macros. The fatal ASSERT ones contain a plain return, which
  // a coroutine may not have.
  std::function<QCoro::Task<void>(QuorvelRepository&)> call;
  const char* method;
  const char* path;
  // Encoded and without the question mark; empty when the request has no query.
  const char* query;
  std::optional<std::string> body;  // none: no body and no Content-Type
  // Empty marks an operation that reads no reply, and two tests below select their cases by that.
  // A row that does read its reply needs a readable one here.
  std::string reply;
};

using R = QuorvelRepository;

// Every operation in the order of the repository's interface, with its reply read.
const std::vector<WireCase>& wireCases() {
  // Built on the first call and kept until the program ends, so the returned reference and the
  // lambdas outlast every coroutine started from them.
  static const std::vector<WireCase> cases = {
      {"fetchBoards",
       [](R& r) -> QCoro::Task<void> {
         const auto boards = co_await r.fetchBoards();
         EXPECT_EQ(boards.size(), 1);
         // value(0) gives a default object when the list is empty, so a failed size check above is
         // followed by a second failure and not by a crash. The other rows read their first record
         // in the same way.
         EXPECT_EQ(boards.value(0).name(), "Werk");
       },
       "GET", "/api/boards", "", std::nullopt, listOf(boardJson)},
      {"createBoard",
       [](R& r) -> QCoro::Task<void> {
         // Against the scripted server the new board comes back as b1; the peer makes its own
         // identifier, hence expectMade and not a fixed comparison.
         const auto board = co_await r.createBoard("Werk", "#aabbcc");
         expectMade(board.id(), "b1");
       },
       "POST", "/api/boards", "", R"({"name":"Werk","color":"#aabbcc"})", boardJson},
      {"fetchBoardDetail",
       [](R& r) -> QCoro::Task<void> {
         const auto detail = co_await r.fetchBoardDetail("b1");
         // This board already exists, so both servers must give the same identifier.
         EXPECT_EQ(detail.board().id(), "b1");
       },
       "GET", "/api/boards/b1/full", "", std::nullopt,
       std::string(R"({"board":)") + boardJson +
           R"(,"lists":[],"cards":[],"labels":[],"cardLabels":[],"checklistItems":[]})"},
      {"createList",
       [](R& r) -> QCoro::Task<void> {
         // The position is passed as 2 but written as 2.0: positions are fractional numbers, and
         // the body is compared as text.
         const auto list = co_await r.createList("b1", "Te doen", 2);
         expectMade(list.id(), "l1");
       },
       "POST", "/api/boards/b1/lists", "", R"({"name":"Te doen","position":2.0})", listJson},
      {"updateList with only archived",
       [](R& r) -> QCoro::Task<void> { co_await r.updateList("l1", {.archived = true}); }, "PATCH", "/api/lists/l1", "",
       R"({"archived":true})", ""},
      {"updateList with both",
       [](R& r) -> QCoro::Task<void> { co_await r.updateList("l1", {.position = 1.5, .archived = false}); }, "PATCH",
       "/api/lists/l1", "", R"({"position":1.5,"archived":false})", ""},
      {"deleteList", [](R& r) -> QCoro::Task<void> { co_await r.deleteList("l1"); }, "DELETE", "/api/lists/l1", "",
       std::nullopt, ""},
      {"createCard with everything",
       [](R& r) -> QCoro::Task<void> {
         // The 250 milliseconds have to survive into the body as 09:30:00.250Z.
         const QDateTime start = QDateTime(QDate(2026, 3, 13), QTime(9, 30, 0, 250), Qt::UTC);
         // Sets every optional field once. The due date is midnight in Amsterdam on 13 March, so
         // the body carries 2026-03-12T23:00:00.000Z, a date one day earlier. The next createCard
         // row shows the opposite: an empty description is left out of the body altogether.
         const auto card = co_await r.createCard("l1", "Tandarts", 2,
                                                 {.description = "Om 9 uur",
                                                  .energy = 2,
                                                  .dueDate = amsterdam(2026, 3, 13),
                                                  .startAt = start,
                                                  .durationMinutes = 45,
                                                  .priority = 3,
                                                  .repeatRule = everyOtherWeek()});
         expectMade(card.id(), "c1");
       },
       "POST", "/api/lists/l1/cards", "",
       R"({"title":"Tandarts","position":2.0,"description":"Om 9 uur","energy":2,)"
       R"("dueDate":"2026-03-12T23:00:00.000Z","startAt":"2026-03-13T09:30:00.250Z","durationMinutes":45,)"
       R"("priority":3,"repeatRule":{"unit":"week","every":2,"weekdays":[1,5],"mode":"fixed"}})",
       cardJson},
      {"createCard with an empty description",
       [](R& r) -> QCoro::Task<void> { co_await r.createCard("l1", "Los", 0.5, {.description = ""}); }, "POST",
       "/api/lists/l1/cards", "", R"({"title":"Los","position":0.5})", cardJson},
      {"updateCard",
       [](R& r) -> QCoro::Task<void> {
         const auto change = co_await r.updateCard("c1", {.position = 2, .listId = "l2"});
         // The scripted reply is a whole card, so the change has to carry one. Since updateCard
         // does not fail on a reply it cannot read, an absent card would go unnoticed without this
         // check.
         EXPECT_TRUE(change.card());
       },
       "PATCH", "/api/cards/c1", "", R"({"position":2.0,"listId":"l2"})", cardJson},
      {"moveCardToList", [](R& r) -> QCoro::Task<void> { co_await r.moveCardToList("c1", "l2"); }, "POST",
       "/api/cards/c1/move", "", R"({"listId":"l2"})", ""},
      {"deleteCard", [](R& r) -> QCoro::Task<void> { co_await r.deleteCard("c1"); }, "DELETE", "/api/cards/c1", "",
       std::nullopt, ""},
      {"fetchChecklistItems",
       [](R& r) -> QCoro::Task<void> {
         const auto items = co_await r.fetchChecklistItems("c1");
         EXPECT_EQ(items.value(0).text(), "Bellen");
       },
       "GET", "/api/cards/c1/checklist-items", "", std::nullopt, listOf(checklistItemJson)},
      {"createChecklistItem",
       [](R& r) -> QCoro::Task<void> {
         // As with lists, the whole number 1 is written as 1.0.
         const auto item = co_await r.createChecklistItem("c1", "Bellen", 1);
         expectMade(item.id(), "i1");
       },
       "POST", "/api/cards/c1/checklist-items", "", R"({"text":"Bellen","position":1.0})", checklistItemJson},
      {"updateChecklistItem", [](R& r) -> QCoro::Task<void> { co_await r.updateChecklistItem("i1", true); }, "PATCH",
       "/api/checklist-items/i1", "", R"({"done":true})", ""},
      {"deleteChecklistItem", [](R& r) -> QCoro::Task<void> { co_await r.deleteChecklistItem("i1"); }, "DELETE",
       "/api/checklist-items/i1", "", std::nullopt, ""},
      {"createLabel",
       [](R& r) -> QCoro::Task<void> {
         // The color's # stays as it is, because it travels in a JSON body and not in a path or
         // query.
         const auto label = co_await r.createLabel("b1", "urgent", "#ff0000");
         expectMade(label.id(), "lab1");
       },
       "POST", "/api/boards/b1/labels", "", R"({"name":"urgent","color":"#ff0000"})", labelJson},
      {"attachLabel", [](R& r) -> QCoro::Task<void> { co_await r.attachLabel("c1", "lab1"); }, "PUT",
       "/api/cards/c1/labels/lab1", "", std::nullopt, ""},
      {"detachLabel", [](R& r) -> QCoro::Task<void> { co_await r.detachLabel("c1", "lab1"); }, "DELETE",
       "/api/cards/c1/labels/lab1", "", std::nullopt, ""},

      {"fetchInbox",
       [](R& r) -> QCoro::Task<void> {
         const auto inbox = co_await r.fetchInbox();
         // These three values are expected from both servers, so the peer's data has to hold the
         // same inbox: b9, l9 and four cards. The same goes for every row that compares with a
         // fixed value.
         EXPECT_EQ(inbox.boardId(), "b9");
         EXPECT_EQ(inbox.listId(), "l9");
         EXPECT_EQ(inbox.cardCount(), 4);
       },
       "GET", "/api/inbox", "", std::nullopt, R"({"board_id":"b9","list_id":"l9","card_count":4})"},
      {"fetchUpcoming",
       [](R& r) -> QCoro::Task<void> {
         const auto cards = co_await r.fetchUpcoming();
         EXPECT_EQ(cards.value(0).boardName(), "Werk");
       },
       "GET", "/api/cards/upcoming", "", std::nullopt, listOf(upcomingJson)},
      {"fetchCalendar",
       [](R& r) -> QCoro::Task<void> {
         const auto cards = co_await r.fetchCalendar();
         EXPECT_EQ(cards.size(), 1);
       },
       "GET", "/api/cards/calendar", "", std::nullopt, listOf(upcomingJson)},
      {"fetchAgenda for a local day",
       [](R& r) -> QCoro::Task<void> {
         // Both bounds are local midnights and go out as dayQuery, so the agenda of a local day
         // starts at 23:00Z of the day before.
         const auto cards = co_await r.fetchAgenda(dayStart(), dayEnd());
         EXPECT_EQ(cards.size(), 1);
       },
       "GET", "/api/cards/agenda", dayQuery, std::nullopt, listOf(upcomingJson)},
      {"search",
       [](R& r) -> QCoro::Task<void> {
         const auto hits = co_await r.search({.text = "rapport q1", .openOnly = true});
         // Goes down to the label, to show that the nested list of a hit is read along with the
         // card.
         EXPECT_EQ(hits.value(0).labels().value(0).name(), "werk");
       },
       "GET", "/api/search", "q=rapport+q1&openOnly=true", std::nullopt, listOf(searchHitJson)},
      {"fetchCalendars",
       [](R& r) -> QCoro::Task<void> {
         const auto calendars = co_await r.fetchCalendars();
         EXPECT_EQ(calendars.value(0).id(), "cal1");
       },
       "GET", "/api/calendars", "", std::nullopt, listOf(calendarJson)},
      {"addCalendar", [](R& r) -> QCoro::Task<void> { co_await r.addCalendar("webcal://agenda.example/werk.ics"); },
       "POST", "/api/calendars", "", R"({"url":"webcal://agenda.example/werk.ics"})", calendarJson},
      {"updateCalendar", [](R& r) -> QCoro::Task<void> { co_await r.updateCalendar("cal1", false); }, "PATCH",
       "/api/calendars/cal1", "", R"({"enabled":false})", calendarJson},
      {"refreshCalendar", [](R& r) -> QCoro::Task<void> { co_await r.refreshCalendar("cal1"); }, "POST",
       "/api/calendars/cal1/refresh", "", "{}", calendarJson},
      {"deleteCalendar", [](R& r) -> QCoro::Task<void> { co_await r.deleteCalendar("cal1"); }, "DELETE",
       "/api/calendars/cal1", "", std::nullopt, ""},
      {"fetchEvents",
       [](R& r) -> QCoro::Task<void> {
         const auto events = co_await r.fetchEvents(dayStart(), dayEnd());
         // The event refers to the calendar by the same identifier that fetchCalendars expects.
         EXPECT_EQ(events.value(0).calendarId(), "cal1");
       },
       "GET", "/api/calendars/events", dayQuery, std::nullopt, listOf(eventJson)},
      {"fetchAvailability",
       [](R& r) -> QCoro::Task<void> {
         const auto availability = co_await r.fetchAvailability();
         // The extra parentheses keep the comma inside the braces from splitting the macro's
         // arguments.
         EXPECT_EQ(availability.forWeekday(1), (AvailabilityWindow{480, 1020}));
       },
       "GET", "/api/preferences", "", std::nullopt, R"({"availability":{"1":[480,1020]}})"},
      {"saveAvailability",
       [](R& r) -> QCoro::Task<void> {
         // Only weekday 2 is given, as a null. The weekdays left out take the default window,
         // which is why the expected body lists all seven: 2 as null and the other six as
         // [540,1260].
         const Availability week = Availability::fromJson(nlohmann::json::parse(R"({"2":null})"));
         const auto saved = co_await r.saveAvailability(week);
         // The reply names weekday 2 alone and is read by the same rule: a null is a day without a
         // window, not a day with the default one.
         EXPECT_EQ(saved.forWeekday(2), std::nullopt);
       },
       "PATCH", "/api/preferences", "",
       R"({"availability":{"1":[540,1260],"2":null,"3":[540,1260],"4":[540,1260],"5":[540,1260],)"
       R"("6":[540,1260],"7":[540,1260]}})",
       R"({"availability":{"2":null}})"},
      {"fetchFeedUrl",
       [](R& r) -> QCoro::Task<void> {
         const auto url = co_await r.fetchFeedUrl();
         EXPECT_EQ(url, "https://quorvel.example/feed/x.ics");
       },
       "GET", "/api/preferences/feed", "", std::nullopt, R"({"url":"https://quorvel.example/feed/x.ics"})"},
      {"createFeedUrl",
       [](R& r) -> QCoro::Task<void> {
         // The call has nothing to send, yet its body is {} and not absent, so a Content-Type is
         // expected too. The refresh of a calendar does the same.
         const auto url = co_await r.createFeedUrl();
         expectMade(url, "https://quorvel.example/feed/y.ics");
       },
       "POST", "/api/preferences/feed", "", "{}", R"({"url":"https://quorvel.example/feed/y.ics"})"},
      {"deleteFeedUrl", [](R& r) -> QCoro::Task<void> { co_await r.deleteFeedUrl(); }, "DELETE",
       "/api/preferences/feed", "", std::nullopt, ""},
      {"fetchTemplates",
       [](R& r) -> QCoro::Task<void> {
         const auto templates = co_await r.fetchTemplates();
         EXPECT_EQ(templates.value(0).name(), "Standaard");
       },
       "GET", "/api/templates", "", std::nullopt, listOf(templateJson)},
      {"createTemplate with everything",
       [](R& r) -> QCoro::Task<void> {
         // The three numbers are duration, priority and energy, in that order. They differ, so
         // swapping two of them would change the body. In the next row an empty description and an
         // absent duration are left out, while an empty checklist is still written as [].
         co_await r.createTemplate("Standaard", "Taak", "Uitleg", 30, 2, 1, {"Een", "Twee"});
       },
       "POST", "/api/templates", "",
       R"({"name":"Standaard","title":"Taak","description":"Uitleg","durationMinutes":30,"priority":2,"energy":1,)"
       R"("checklist":["Een","Twee"]})",
       templateJson},
      {"createTemplate with an empty description and no duration",
       [](R& r) -> QCoro::Task<void> { co_await r.createTemplate("Standaard", "Taak", "", std::nullopt, 3, 2, {}); },
       "POST", "/api/templates", "", R"({"name":"Standaard","title":"Taak","priority":3,"energy":2,"checklist":[]})",
       templateJson},
      {"deleteTemplate", [](R& r) -> QCoro::Task<void> { co_await r.deleteTemplate("t1"); }, "DELETE",
       "/api/templates/t1", "", std::nullopt, ""},
      {"fetchMembers",
       [](R& r) -> QCoro::Task<void> {
         const auto members = co_await r.fetchMembers("b1");
         // The role is read from its text into the enum; changeMemberRole below writes the same
         // role back as "editor".
         EXPECT_EQ(members.value(0).role(), BoardRole::editor);
       },
       "GET", "/api/boards/b1/members", "", std::nullopt, listOf(memberJson)},
      {"changeMemberRole",
       [](R& r) -> QCoro::Task<void> { co_await r.changeMemberRole("b1", "u1", BoardRole::editor); }, "PATCH",
       "/api/boards/b1/members/u1", "", R"({"role":"editor"})", ""},
      {"removeMember", [](R& r) -> QCoro::Task<void> { co_await r.removeMember("b1", "u1"); }, "DELETE",
       "/api/boards/b1/members/u1", "", std::nullopt, ""},
      {"fetchInvites",
       [](R& r) -> QCoro::
                    Task<void> {
                      const auto invites = co_await r.fetchInvites("b1");
                      EXPECT_EQ(invites.value(0).maxUses(), 1);
                    },
       "GET", "/api/boards/b1/invites", "", std::nullopt, listOf(inviteJson)},
      {"createInvite",
       [](R& r) -> QCoro::
                    Task<void> {
                      // 7 is the number of days until the invitation expires and 1 the number of
                      // uses.
                      const auto invite = co_await r.createInvite("b1", BoardRole::viewer, 7, 1);
                      expectMade(invite.code(), "ABC-123");
                    },
       "POST", "/api/boards/b1/invites", "", R"({"role":"viewer","expiresInDays":7,"maxUses":1})", newInviteJson},
      {"revokeInvite", [](R& r) -> QCoro::Task<void> { co_await r.revokeInvite("b1", "inv1"); }, "DELETE",
       "/api/boards/b1/invites/inv1", "", std::nullopt, ""},
      {"redeemInvite",
       [](R& r) -> QCoro::
                    Task<void> {
                      const auto board = co_await r.redeemInvite("ABC-123");
                      // Redeeming leads to a board that already exists, so the identifier is b1 on
                      // both servers.
                      EXPECT_EQ(board.id(), "b1");
                    },
       "POST", "/api/invites/redeem", "", R"({"code":"ABC-123"})", boardJson},
      {"fetchReview",
       [](R& r) -> QCoro::
                    Task<void> {
                      const auto review = co_await r.fetchReview(dayStart(), dayEnd());
                      // The four lists of this reply may be empty but not absent: the reading test
                      // has a reply without sessions that fails.
                      EXPECT_TRUE(review.completed().isEmpty());
                    },
       "GET", "/api/review", dayQuery, std::nullopt, reviewJson},
      {"fetchSpentSeconds",
       [](R& r) -> QCoro::
                    Task<void> {
                      const int seconds = co_await r.fetchSpentSeconds("c1");
                      EXPECT_EQ(seconds, 1500);
                    },
       "GET", "/api/cards/c1/sessions", "", std::nullopt, R"({"total_seconds":1500})"},
      {"addSession",
       [](R& r) -> QCoro::
                    Task<void> {
                      // The start is converted to UTC, 08:15. The result is the card's total and
                      // not the length of this session: the 1500 seconds of the row above plus
                      // these 1500 make 3000.
                      const int total = co_await r.addSession("c1", amsterdam(2026, 3, 11, 9, 15), 1500);
                      EXPECT_EQ(total, 3000);
                    },
       "POST", "/api/cards/c1/sessions", "", R"({"startedAt":"2026-03-11T08:15:00.000Z","seconds":1500})",
       R"({"total_seconds":3000})"},
  };
  return cases;
}

// Runs every case once and compares the recorded request in full. The answer function prepares the
// server for a case, which is the only difference between the two tests that use this loop.
void expectEveryOperationSendsItsRequestAndReadsItsReply(TestServer& server, QuorvelRepository& repository,
                                                         const std::function<void(const WireCase&)>& answer) {
  for (const WireCase& c : wireCases()) {
    SCOPED_TRACE(c.name);
    answer(c);
    // Cleared after the preparation, so that only the request of the call itself is counted.
    server.clearRequests();
    // The call's own checks on the result run inside this await.
    EXPECT_NO_THROW(await(c.call(repository)));
    const auto requests = server.requests();
    // A fatal failure leaves this function, so the remaining cases do not run. Exactly one request
    // also rules out a silent retry or an additional fetch.
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& request = requests[0];
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.query, c.query);
    // The token comes from the callback in the fixture, and every operation has to send it.
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    if (c.body) {
      // Compared as text, so the order of the keys and the form of the numbers count, and not just
      // the values.
      EXPECT_EQ(request.body, *c.body);
      EXPECT_EQ(request.header("Content-Type"), "application/json");
    } else {
      EXPECT_EQ(request.body, "");
      // A request without a body must not announce a type for one. This is where an absent body
      // differs from the {} that some writes send.
      EXPECT_FALSE(request.hasHeader("Content-Type"));
    }
  }
}

TEST_F(RepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply) {
  // The lambda takes the reply from the case, and answerAll copies it, so nothing in the server
  // refers back to the table.
  expectEveryOperationSendsItsRequestAndReadsItsReply(server, repository,
                                                      [this](const WireCase& c) { answerAll(200, c.reply); });
}

// The same table, answered by the stand-in server from a fresh copy of its fixture for each case.
TEST_F(PeerBackedRepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply) {
  // The scripted replies go unused here. The reset for each case matters, because the table
  // deletes c1 in one row and asks for its checklist in the next.
  expectEveryOperationSendsItsRequestAndReadsItsReply(server, repository, [this](const WireCase&) { resetPeer(); });
}

TEST_F(RepositoryTest, OperationsThatReadNoReplyAcceptAnyAnswerBelow400) {
  for (const WireCase& c : wireCases()) {
    // An operation that reads its reply would rightly fail on most of the bodies below.
    if (!c.reply.empty()) continue;
    SCOPED_TRACE(c.name);
    // Besides valid JSON and no body, these are plain text, a list cut short, a number too large
    // for a double, and 150000 opening brackets. The last would cost a recursive parser its stack,
    // so these operations must not let the body's content decide the outcome.
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{{200, R"({"ok":true})"},
                                                                               {204, ""},
                                                                               {200, "OK"},
                                                                               {201, "[1,2"},
                                                                               {200, "7e888"},
                                                                               {200, std::string(150000, '[')}}) {
      answerAll(status, body);
      EXPECT_NO_THROW(await(c.call(repository))) << status << " " << body;
    }
  }
}

TEST_F(RepositoryTest, EveryOperationThatReadsItsReplyFailsAsAReadingErrorOnTextThatDoesNotRead) {
  // Nested too deep, a value is left out in its place: an object of objects is no list, no record
  // and holds no text.
  std::string deep;
  // The key has to be url. With another key fetchFeedUrl would find none, take that as no feed and
  // not fail; here it finds an object where text belongs.
  for (int i = 0; i < 2000; ++i) deep += R"({"url":)";
  deep += "1" + std::string(2000, '}');
  // 1e400 and 7e888 lie beyond the largest double, about 1.8e308. Such a number makes the whole
  // text unreadable, even for an operation that never looks at position.
  const std::string unreadable[] = {"{nope", "1e400", R"({"id":"c1","position":7e888})", deep};
  for (const WireCase& c : wireCases()) {
    // updateCard never fails on its reply.
    if (c.reply.empty() || std::string(c.name) == "updateCard") continue;
    SCOPED_TRACE(c.name);
    for (const std::string& body : unreadable) {
      answerAll(200, body);
      // The nested body is 16001 characters long (2000 times 7, the 1 and 2000 braces), so only
      // its start goes into the message.
      EXPECT_THROW(await(c.call(repository)), JsonReadError) << body.substr(0, 40);
    }
  }
}

// No case is skipped: an operation that ignores a successful reply, and updateCard too, must still
// report an error status.
TEST_F(RepositoryTest, EveryOperationFailsWithTheServersStatus) {
  for (const WireCase& c : wireCases()) {
    SCOPED_TRACE(c.name);
    answerAll(409, R"({"error":"member limit"})");
    try {
      await(c.call(repository));
      // Reached only when the call returns normally, which would otherwise let the case pass
      // without a single check.
      ADD_FAILURE() << "no failure";
    } catch (const ApiException& error) {
      EXPECT_EQ(error.statusCode, 409);
      // The body arrives unread and unchanged, so a caller can still take the server's message
      // from it.
      EXPECT_EQ(error.body, R"({"error":"member limit"})");
    }
  }
}

}  // namespace
}  // namespace quorvel::test
