// A reply whose mark is the one a holder knows is not read: its mark follows every byte of the
// reply and the local time zone the reply is read in.

#include "app/data/reply_records.h"
#include "app/models/json_read_error.h"
#include "app/models/json_reply.h"
#include "app/models/reply_mark.h"
#include "tests/data/repository_fixture.h"
#include "tests/support/await.h"
#include "tests/support/local_zone.h"
#include "tests/support/qstring_printer.h"

#include <QSemaphore>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

namespace quorvel::test {
namespace {

// "Werk" occurs once in this reply, as the board's name, which oneByteChanged relies on.
const std::string boardReply = std::string(R"({"board":)") + boardJson + R"(,"role":"owner","lists":[)" + listJson +
                               R"(],"cards":[)" + cardJson + R"(],"labels":[],"cardLabels":[],"checklistItems":[]})";

// One byte of `text` changed: the first "Werk" becomes "Werf".
std::string oneByteChanged(std::string text) {
  // The offset 3 is the last letter of "Werk". The text has to contain that word, and its length
  // stays the same, so only the content can tell the two replies apart.
  text[text.find("Werk") + 3] = 'f';
  return text;
}

TEST(ReplyMark, FollowsEveryByteAndTheZone) {
  const QByteArray bytes = QByteArray::fromStdString(boardReply);
  const ReplyMark mark = replyMark(bytes);
  // A second array with equal content: the mark depends on the bytes, not on the buffer that holds
  // them.
  EXPECT_EQ(replyMark(QByteArray::fromStdString(boardReply)), mark);
  for (qsizetype at = 0; at < bytes.size(); ++at) {
    QByteArray changed = bytes;
    // Flips the lowest bit of one byte at a time, the smallest change there is. The result need
    // not be valid JSON, since a mark is taken without reading the text.
    changed[at] = char(changed[at] ^ 0x01);
    // Fatal, so a mark that ignores its input reports one byte and not every one.
    ASSERT_NE(replyMark(changed), mark) << "byte " << at;
  }
  // Length counts as well: one byte more, one byte less, and nothing against a single space.
  EXPECT_NE(replyMark(bytes + ' '), mark);
  EXPECT_NE(replyMark(bytes.chopped(1)), mark);
  EXPECT_NE(replyMark(QByteArray()), replyMark(QByteArray(" ")));
  // Picks a zone that is not the machine's own, or the comparison below would test nothing.
  const char* zone = QTimeZone::systemTimeZoneId() == "America/Havana" ? "Asia/Tokyo" : "America/Havana";
  {
    const LocalZone other(zone);
    EXPECT_NE(replyMark(bytes), mark);
  }
  // The zone is back once the block has ended, and so is the mark: it holds no trace of the change
  // in between.
  EXPECT_EQ(replyMark(bytes), mark);
}

// Adds nothing to the fixture; a class of its own gives these tests their own suite name.
class UnchangedReplyTest : public RepositoryTest {};

TEST_F(UnchangedReplyTest, ABoardWithTheKnownMarkIsNotRead) {
  answerAll(200, boardReply);
  const BoardDetail first = await(repository.fetchBoardDetail("b1"));
  EXPECT_EQ(first.signature(), replyMark(QByteArray::fromStdString(boardReply)));

  // The counter runs on across tests, so only differences from this value mean anything.
  const std::uint64_t readBefore = repliesRead();
  const MarkedReply<BoardDetail> same = await(repository.fetchBoardDetailIfChanged("b1", first.signature()));
  EXPECT_FALSE(same.records.has_value());
  EXPECT_EQ(same.mark, first.signature());
  EXPECT_EQ(repliesRead(), readBefore);
  // The second request was really sent. A known mark saves the reading of the reply, not the
  // fetch.
  EXPECT_EQ(server.requestCount(), 2u);

  answerAll(200, oneByteChanged(boardReply));
  const MarkedReply<BoardDetail> changed = await(repository.fetchBoardDetailIfChanged("b1", first.signature()));
  ASSERT_TRUE(changed.records.has_value());
  EXPECT_EQ(repliesRead(), readBefore + 1);
  EXPECT_EQ(changed.records->board().name(), "Werf");
  EXPECT_NE(changed.mark, first.signature());
  // The records carry the same mark as the reply around them, so a holder can keep just the board
  // and ask again with its signature.
  EXPECT_EQ(changed.records->signature(), changed.mark);
  // Without a known mark every reply is read.
  EXPECT_TRUE(await(repository.fetchBoardDetailIfChanged("b1", std::nullopt)).records.has_value());
  EXPECT_EQ(repliesRead(), readBefore + 2);
}

TEST_F(UnchangedReplyTest, TheBoardsAndAnAgendaWithTheKnownMarkAreNotRead) {
  const std::string boards = listOf(boardJson);
  const std::string agenda = listOf(upcomingJson);
  // Capturing by reference works because both strings live until the last request of this test.
  server.setFallback([&](const RecordedRequest& request) {
    return ScriptedReply::json(200, request.path == "/api/boards" ? boards : agenda);
  });
  const QDateTime from(QDate(2026, 3, 11), QTime(0, 0));
  const QDateTime to(QDate(2026, 3, 12), QTime(0, 0));
  const MarkedReply<QList<Board>> firstBoards = await(repository.fetchBoardsIfChanged(std::nullopt));
  const MarkedReply<QList<UpcomingCard>> firstAgenda = await(repository.fetchAgendaIfChanged(from, to, std::nullopt));
  ASSERT_TRUE(firstBoards.records && firstAgenda.records);
  EXPECT_EQ(firstBoards.records->size(), 1);
  EXPECT_EQ(firstAgenda.records->size(), 1);

  const std::uint64_t readBefore = repliesRead();
  EXPECT_FALSE(await(repository.fetchBoardsIfChanged(firstBoards.mark)).records);
  EXPECT_FALSE(await(repository.fetchAgendaIfChanged(from, to, firstAgenda.mark)).records);
  EXPECT_EQ(repliesRead(), readBefore);
  // Each mark is its own reply's.
  EXPECT_TRUE(await(repository.fetchBoardsIfChanged(firstAgenda.mark)).records);
  EXPECT_EQ(repliesRead(), readBefore + 1);
}

TEST_F(UnchangedReplyTest, TheSameBytesInAnotherZoneAreReadAgain) {
  // A due time without an offset is local wall time: the zone changes what it reads as.
  const std::string agenda = R"([{"id":"c1","list_id":"l1","title":"Tandarts","position":1.5,"completed":false,)"
                             R"("due_date":"2026-03-11T09:00:00","list_name":"Te doen","board_id":"b1",)"
                             R"("board_name":"Werk","board_color":"#aabbcc"}])";
  answerAll(200, agenda);
  const QDateTime from(QDate(2026, 3, 11), QTime(0, 0));
  const QDateTime to(QDate(2026, 3, 12), QTime(0, 0));
  const MarkedReply<QList<UpcomingCard>> here = await(repository.fetchAgendaIfChanged(from, to, std::nullopt));
  ASSERT_TRUE(here.records);
  // Taken as a plain number before the zone changes, so the comparison at the end does not depend
  // on how this older date behaves in the new zone.
  const qint64 hereDue = here.records->at(0).card().dueDate()->toMSecsSinceEpoch();
  const char* zone = QTimeZone::systemTimeZoneId() == "Asia/Tokyo" ? "America/Havana" : "Asia/Tokyo";
  // Lives until the end of the test, so both fetches below run in the other zone.
  const LocalZone other(zone);
  const MarkedReply<QList<UpcomingCard>> there = await(repository.fetchAgendaIfChanged(from, to, here.mark));
  ASSERT_TRUE(there.records);
  EXPECT_NE(there.mark, here.mark);
  // In Tokyo 09:00 is 00:00Z, in Havana it is hours later. Skipping the reply because its bytes
  // were equal would have kept the old moment.
  EXPECT_NE(there.records->at(0).card().dueDate()->toMSecsSinceEpoch(), hereDue);
  // The mark made in this zone is known now, so the same reply is skipped again.
  EXPECT_FALSE(await(repository.fetchAgendaIfChanged(from, to, there.mark)).records);
}

TEST_F(UnchangedReplyTest, AnUnreadableReplyFailsAsBeforeUnlessItsMarkIsKnown) {
  answerAll(200, R"([{"id":"b1"}])");
  EXPECT_THROW(await(repository.fetchBoardsIfChanged(std::nullopt)), JsonReadError);
  answerAll(204, "");
  EXPECT_THROW(await(repository.fetchBoardsIfChanged(std::nullopt)), JsonReadError);
  EXPECT_THROW(await(repository.fetchBoardDetailIfChanged("b1", std::nullopt)), JsonReadError);
  answerAll(500, "kapot");
  // The mark given is exactly that of the error's body, and the call must fail all the same: a
  // status of 500 may not pass for an unchanged reply.
  EXPECT_THROW(await(repository.fetchBoardsIfChanged(replyMark("kapot"))), ApiException);
}

// A board reply of `cards` cards, each with a description of 200 characters.
std::string bigBoardReply(int cards, const std::string& name = "Werk") {
  std::string text = R"({"board":{"id":"b1","name":")" + name +
                     R"(","color":"#aabbcc","position":0},"role":"owner","lists":[)" + listJson + R"(],"cards":[)";
  // Makes every card longer than 200 bytes, so 1000 cards come to more than 200000.
  const std::string description(200, 'x');
  for (int i = 0; i < cards; ++i) {
    if (i > 0) text += ",";
    text += R"({"id":"c)" + std::to_string(i) + R"(","list_id":"l1","title":"Kaart )" + std::to_string(i) +
            R"(","description":")" + description + R"(","position":)" + std::to_string(i) + R"(,"completed":false})";
  }
  return text + R"(],"labels":[],"cardLabels":[],"checklistItems":[]})";
}

TEST(ReplyRecords, ASmallReplyIsReadAtOnceInTheCallersThread) {
  const std::uint64_t before = repliesReadOnWorker();
  QThread* readIn = nullptr;
  // The size is only stated; no reply of that length exists. One byte under the limit is the
  // largest size still read in the caller's thread.
  QCoro::Task<int> task = recordsOfReply<int>(kWorkerReplyBytes - 1, [&] {
    readIn = QThread::currentThread();
    return 7;
  });
  // Done before the event loop turns.
  EXPECT_TRUE(task.isReady());
  EXPECT_EQ(readIn, QThread::currentThread());
  // The task can be moved but not copied, so it is handed over to await.
  EXPECT_EQ(await(std::move(task)), 7);
  EXPECT_EQ(repliesReadOnWorker(), before);
}

TEST(ReplyRecords, ABigReplyIsReadOnAWorkerAndItsFailureComesBack) {
  const std::uint64_t before = repliesReadOnWorker();
  // Atomic because the worker writes it while this thread reads it.
  std::atomic<QThread*> readIn = nullptr;
  // Exactly the limit already goes to a worker, so the limit itself counts as big.
  EXPECT_EQ(await(recordsOfReply<QString>(kWorkerReplyBytes,
                                          [&] {
                                            readIn = QThread::currentThread();
                                            return QStringLiteral("gelezen");
                                          })),
            "gelezen");
  EXPECT_NE(readIn.load(), nullptr);
  EXPECT_NE(readIn.load(), QThread::currentThread());
  EXPECT_EQ(repliesReadOnWorker(), before + 1);
  // Until its caller resumes, a read on a worker is awaited.
  QSemaphore go;
  QCoro::Task<int> pending = recordsOfReply<int>(kWorkerReplyBytes, [&go] {
    go.acquire();
    return 1;
  });
  // The count is 1 before anything awaits the task here, as the task starts on its own.
  EXPECT_EQ(repliesAwaitedFromWorker(), 1);
  // Has to come before the await, which would otherwise wait for a worker that nobody lets go.
  go.release();
  EXPECT_EQ(await(std::move(pending)), 1);
  EXPECT_EQ(repliesAwaitedFromWorker(), 0);
  try {
    // Thrown on the worker and caught in the caller's thread, with its type, key and problem
    // intact.
    await(recordsOfReply<int>(kWorkerReplyBytes, []() -> int {
      throw JsonReadError(QStringLiteral("cards.3.title"), QStringLiteral("missing"));
    }));
    ADD_FAILURE() << "no failure";
  } catch (const JsonReadError& error) {
    EXPECT_EQ(error.key(), "cards.3.title");
    EXPECT_EQ(error.problem(), "missing");
  }
  // Three reads were handed out, but the one that threw is not counted: the text and the held
  // number make two.
  EXPECT_EQ(repliesReadOnWorker(), before + 2);
  EXPECT_EQ(repliesAwaitedFromWorker(), 0);
}

TEST_F(UnchangedReplyTest, ABigBoardIsReadOnAWorkerAndAnUnchangedOneNotAtAll) {
  const std::string reply = bigBoardReply(1000);
  // Fatal, because with a reply under the limit the rest would say nothing about workers.
  ASSERT_GE(qsizetype(reply.size()), kWorkerReplyBytes);
  answerAll(200, reply);
  const std::uint64_t onWorker = repliesReadOnWorker();
  const BoardDetail first = await(repository.fetchBoardDetail("b1"));
  EXPECT_EQ(repliesReadOnWorker(), onWorker + 1);
  EXPECT_EQ(first.cards().size(), 1000);
  // The last card shows that the list is complete and in order.
  EXPECT_EQ(first.cards().at(999).title(), "Kaart 999");
  EXPECT_EQ(first.signature(), replyMark(QByteArray::fromStdString(reply)));

  const std::uint64_t read = repliesRead();
  EXPECT_FALSE(await(repository.fetchBoardDetailIfChanged("b1", first.signature())).records);
  EXPECT_EQ(repliesRead(), read);
  // An unchanged reply is recognised before any worker is asked, however big it is.
  EXPECT_EQ(repliesReadOnWorker(), onWorker + 1);

  answerAll(200, bigBoardReply(1000, "Werf"));
  const MarkedReply<BoardDetail> changed = await(repository.fetchBoardDetailIfChanged("b1", first.signature()));
  ASSERT_TRUE(changed.records);
  EXPECT_EQ(changed.records->board().name(), "Werf");
  EXPECT_EQ(repliesReadOnWorker(), onWorker + 2);

  // A big reply reads as a small one does: a card that does not read is left out, an envelope
  // that does not read fails.
  std::string spoiled = bigBoardReply(1000);
  const std::string title = R"("title":"Kaart 500")";
  // Only card 500 gets a number for a title, and the closing quote in the search text makes the
  // match exact. The board keeps 999 cards and reports the one it left out.
  spoiled.replace(spoiled.find(title), title.size(), R"("title":7)");
  answerAll(200, spoiled);
  const BoardDetail leftOut = await(repository.fetchBoardDetail("b1"));
  EXPECT_EQ(leftOut.cards().size(), 999);
  EXPECT_EQ(leftOut.unreadableCards(), 1);
  std::string broken = bigBoardReply(1000);
  // Puts 7 where the board belongs and moves the old object under "was", so the text is still
  // valid JSON and fails for its shape alone.
  broken.replace(0, std::string(R"({"board":)").size(), R"({"board":7,"was":)");
  answerAll(200, broken);
  EXPECT_THROW(await(repository.fetchBoardDetail("b1")), JsonReadError);
}

// The week asks for seven days at once: a day of more than a few cards is read on a worker, a
// near-empty one at once; a list of boards that size stays on the UI thread.
TEST_F(UnchangedReplyTest, ADaysAgendaOfMoreThanAFewCardsIsReadOnAWorker) {
  const QDateTime from(QDate(2026, 3, 11), QTime(0, 0), Qt::UTC);
  std::string cards;
  // Rounds down and adds one, so the records alone exceed the limit, without counting commas and
  // brackets.
  const int many = int(kWorkerAgendaBytes / std::strlen(upcomingJson)) + 1;
  for (int i = 0; i < many; ++i) cards += std::string(i == 0 ? "" : ",") + upcomingJson;
  const struct {
    std::string reply;
    qsizetype records;
    // How many reads on a worker this reply should add, 0 or 1.
    int onWorker;
  } cases[] = {{"[]", 0, 0}, {listOf(upcomingJson), 1, 0}, {"[" + cards + "]", many, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.size());
    answerAll(200, c.reply);
    const std::uint64_t before = repliesReadOnWorker();
    EXPECT_EQ(await(repository.fetchAgenda(from, from.addDays(1))).size(), c.records);
    EXPECT_EQ(repliesReadOnWorker(), before + c.onWorker);
  }
  std::string boards;
  // Stops once the boards together reach the agenda's limit. The check at the end then shows that
  // this lower limit does not apply to boards.
  for (int i = 0; i * std::strlen(boardJson) < std::size_t(kWorkerAgendaBytes); ++i)
    boards += std::string(i == 0 ? "" : ",") + boardJson;
  answerAll(200, "[" + boards + "]");
  const std::uint64_t before = repliesReadOnWorker();
  EXPECT_FALSE(await(repository.fetchBoards()).isEmpty());
  EXPECT_EQ(repliesReadOnWorker(), before);
}

// The cards with dates, search hits and calendar events read big replies on a worker, as they
// read small ones.
TEST_F(UnchangedReplyTest, BigUpcomingCalendarAndSearchRepliesAreReadOnAWorker) {
  using Count = std::function<QCoro::Task<qsizetype>(QuorvelRepository&)>;
  const struct {
    const char* name;
    Count count;
    const char* record;
    // Calendar events are the strict ones here; the other three lists drop the record and go on.
    bool strict = false;  // one record that does not read fails the whole list
  } cases[] = {
      {"upcoming",
       [](QuorvelRepository& r) -> QCoro::Task<qsizetype> { co_return (co_await r.fetchUpcoming()).size(); },
       upcomingJson},
      {"calendar cards",
       [](QuorvelRepository& r) -> QCoro::Task<qsizetype> { co_return (co_await r.fetchCalendar()).size(); },
       upcomingJson},
      {"search hits",
       [](QuorvelRepository& r) -> QCoro::Task<qsizetype> { co_return (co_await r.search({.text = "x"})).size(); },
       searchHitJson},
      {"calendar events",
       [](QuorvelRepository& r) -> QCoro::Task<qsizetype> {
         const QDateTime now(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC);
         co_return (co_await r.fetchEvents(now, now.addDays(31))).size();
       },
       eventJson, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string records;
    const int many = int(kWorkerReplyBytes / std::strlen(c.record)) + 1;
    // The record in the middle becomes 7, so a reader has to get past good records on both sides
    // of it.
    for (int i = 0; i < many; ++i) records += std::string(i == 0 ? "" : ",") + (i == many / 2 ? "7" : c.record);
    const std::uint64_t onWorker = repliesReadOnWorker();
    answerAll(200, "[" + records + "]");
    if (c.strict) {
      EXPECT_THROW(await(c.count(repository)), JsonReadError);
      std::string readable = records;
      // The pattern includes both commas, so it finds the bare 7 and no digit inside a record. The
      // replacement puts them back around a good record.
      readable.replace(readable.find(",7,"), 3, std::string(",") + c.record + ",");
      answerAll(200, "[" + readable + "]");
      EXPECT_EQ(await(c.count(repository)), many);
    } else {
      // All records but the 7.
      EXPECT_EQ(await(c.count(repository)), many - 1);
    }
    // One for both kinds: a strict list was read twice, but its failed read does not count.
    EXPECT_EQ(repliesReadOnWorker(), onWorker + 1);
    answerAll(200, R"({"list":[)" + records + "]}");
    // Just as big, but an object and not a list, so the lenient lists fail here too, and the count
    // stays where it was.
    EXPECT_THROW(await(c.count(repository)), JsonReadError);
    answerAll(200, listOf(c.record));
    EXPECT_EQ(await(c.count(repository)), 1);
    // A single record is below the limit and is read without a worker.
    EXPECT_EQ(repliesReadOnWorker(), onWorker + 1);
    // Failed reads must end their wait as well, or this count would stay above zero.
    EXPECT_EQ(repliesAwaitedFromWorker(), 0);
  }
}

}  // namespace
}  // namespace quorvel::test
