/*
 * Drives the focus screen from the outside: a test sets the server's answers, stores a session
 * where it needs one, opens the frame, asks for focus on a card and then checks the widgets, the
 * session and the writes that went out. A stored session has to be in place before openFrame(),
 * and answers before the request that uses them. Time moves by hand, through `now`, advance() and
 * the timers, so elapsed times are exact figures. ask() stops at whatever comes up first, a
 * question included, while openOn() goes on until the card or its absence is on screen. The
 * parameterized suites cover what depends on the server's status: switching cards, ending a
 * session and giving up a refused one.
 */
#include "app/screens/focus/focus_screen.h"
#include "app/screens/focus/focus_clock.h"
#include "app/screens/focus/focus_ending.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/screen_openers.h"
#include "tests/screens/focus/focus_fixture.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

class FocusScreenTest : public FocusTest {
protected:
  // Asks for focus on `cardId` as the card sheet does, and waits for the screen or the question.
  // The flag is shared: a screen still open at the end closes with the frame, after this test
  // object is gone, and its ask ends then.
  void ask(const QString& cardId) {
    // A new flag for each ask: an earlier ask that is still open keeps its own flag and cannot
    // mark this one as ended.
    ended = std::make_shared<bool>(false);
    // The lambda captures nothing and takes its values as parameters, because parameters are
    // copied into the coroutine frame. Captures would live in the lambda object, which is gone
    // after this statement while the coroutine is still suspended in openFocus.
    detach([](ScreenContext& context, QString card, std::shared_ptr<bool> done) -> QCoro::Task<void> {
      co_await openFocus(context, QStringLiteral("b1"), card);
      *done = true;
    }(*context, cardId, ended));
    waitForIdle();
  }
  void openOn(const QString& cardId) {
    ask(cardId);
    // Either name means the board's load has been dealt with. While the spinner or a question
    // stands neither is shown, so tests of those call ask() and wait for their own widget.
    waitUntil([&] { return shown(QStringLiteral("focus-done")) || shown(QStringLiteral("focus-missing")); });
    waitForIdle();
  }
  FocusClock* clock() { return key<FocusClock>(QStringLiteral("focus-clock")); }
  bool screenOpen() { return shown(QStringLiteral("focus-screen")); }
  bool enabled(const QString& name) { return key(name)->isEnabled(); }

  // The last ask has ended: it opened nothing, or its screen was closed.
  bool askEnded() const { return ended && *ended; }
  // Null until the first ask, which is why askEnded() tests the pointer before the value.
  std::shared_ptr<bool> ended;
};

TEST_F(FocusScreenTest, StartsAtTheMomentAskedAndTicksFromTheClock) {
  openFrame();
  // Kept before opening, so the session's start is compared with the moment of asking and not with
  // a later reading of the clock.
  const QDateTime asked = now;
  openOn(QStringLiteral("c1"));

  // An assertion that stops the test, since the lines below dereference the session.
  ASSERT_TRUE(session());
  EXPECT_EQ(session()->cardId(), QStringLiteral("c1"));
  EXPECT_EQ(session()->startedAt(), asked);
  EXPECT_TRUE(session()->isRunning());
  EXPECT_EQ(key<QLabel>(QStringLiteral("focus-title"))->text(), QStringLiteral("Kaart c1"));
  EXPECT_EQ(clock()->text(), QStringLiteral("00:00"));
  EXPECT_FALSE(shown(QStringLiteral("focus-paused")));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("focus-toggle"))->text(), QStringLiteral("Pauze"));

  // 61 seconds is one minute and one second, so both halves of the figure have to change.
  advance(61s);
  EXPECT_EQ(clock()->text(), QStringLiteral("01:01"));
  EXPECT_TRUE(clock()->isTicking());

  // Covered by another page, the clock stops; shown again it shows the time from the clock.
  detach(frame->navigator().pushPage(new QWidget));
  waitForIdle();
  EXPECT_FALSE(clock()->isTicking());
  // Moves the time without advance(), so the hidden clock gets no ticks to count. The 61 seconds
  // from before plus 3600 make 3661, which is 1:01:01: the figure has to come from the session and
  // the time, not from counted ticks.
  now = now.addSecs(3600);
  frame->navigator().pop();
  waitForIdle();
  EXPECT_TRUE(clock()->isTicking());
  EXPECT_EQ(clock()->text(), QStringLiteral("1:01:01"));
}

TEST_F(FocusScreenTest, APausedSessionOfTheCardIsShownAsItIsAndResumes) {
  // Started 600 seconds ago but with 90,000 ms gathered and no running period, so it is paused.
  // The clock must show the gathered 01:30, not the ten minutes since the start.
  FocusSession paused({.cardId = QStringLiteral("c1"), .startedAt = now.addSecs(-600), .accumulatedMs = 90'000});
  storeSession(paused);
  openFrame();
  openOn(QStringLiteral("c1"));

  EXPECT_EQ(session(), paused);
  EXPECT_TRUE(shown(QStringLiteral("focus-paused")));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("focus-toggle"))->text(), QStringLiteral("Verder"));
  EXPECT_EQ(clock()->text(), QStringLiteral("01:30"));
  EXPECT_FALSE(clock()->isTicking());
  // Time passing during a pause adds nothing.
  advance(5s);
  EXPECT_EQ(clock()->text(), QStringLiteral("01:30"));

  click(QStringLiteral("focus-toggle"));
  waitForIdle();
  ASSERT_TRUE(session());
  // Resuming opens a new running period at the present moment; the 90 seconds gathered earlier
  // stay beside it.
  EXPECT_EQ(session()->runningSince(), now);
  EXPECT_FALSE(shown(QStringLiteral("focus-paused")));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("focus-toggle"))->text(), QStringLiteral("Pauze"));
  // 90 seconds gathered plus 2 running make 92, shown as 01:32.
  advance(2s);
  EXPECT_EQ(clock()->text(), QStringLiteral("01:32"));
}

// One way the question about another card's running timer can end. `recording` is the status the
// server gives for c1's time, and it plays no part when `confirm` is false, as nothing is sent
// then.
struct FocusSwitchCase {
  const char* name;
  bool confirm;
  int recording;  // the other card's recording answers this
  bool switched;  // B runs and its screen opens
  QString message;
};

class FocusSwitchTest : public FocusScreenTest, public ::testing::WithParamInterface<FocusSwitchCase> {};

TEST_P(FocusSwitchTest, AnotherCardsTimerIsSettledFirst) {
  const FocusSwitchCase& c = GetParam();
  // 125 seconds is 2 minutes and 5 seconds, the 02:05 in the question's text below.
  const FocusSession running = FocusSession::start(QStringLiteral("c1"), now.addSecs(-125));
  storeSession(running);
  answer("POST", "/api/cards/c1/sessions", R"({"total_seconds":125})", c.recording);
  openFrame();
  const QDateTime asked = now;
  // Not openOn(): the question comes before the screen, so neither of the names openOn() waits for
  // would show.
  ask(QStringLiteral("c2"));
  waitUntil([&] { return shown(QStringLiteral("focus-switch")); });
  EXPECT_EQ(key<QLabel>(QStringLiteral("focus-switch-dialog-title"))->text(), QStringLiteral("Er loopt al een timer"));
  EXPECT_EQ(key<QLabel>(QStringLiteral("focus-switch-dialog-body"))->text(),
            QStringLiteral("Die staat op 02:05. Stoppen en de tijd bewaren, en hier beginnen?"));
  // The answer comes later; both the ending and the start keep the moment focus was asked for.
  now = now.addSecs(30);
  click(c.confirm ? QStringLiteral("focus-switch") : QStringLiteral("focus-switch-dialog-cancel"));
  // When focus does not switch, no screen appears to wait for, so the end of the ask itself is the
  // signal.
  waitUntil([&] { return c.switched ? screenOpen() : askEnded(); });
  waitForIdle();

  if (c.confirm) {
    const auto body = nlohmann::json::parse(requests("POST", "/api/cards/c1/sessions").at(0).body);
    // Still 125 and not 155, although 30 seconds passed while the question stood.
    EXPECT_EQ(body["seconds"], 125);
  } else {
    EXPECT_TRUE(requests("POST", "/api/cards/c1/sessions").empty());
  }
  ASSERT_TRUE(session());
  if (c.switched) {
    EXPECT_EQ(session()->cardId(), QStringLiteral("c2"));
    // Likewise the new session starts at the asking, 30 seconds before the answer was clicked.
    EXPECT_EQ(session()->startedAt(), asked);
  } else {
    // The whole session is compared: after a cancel or a failed recording the other card's timer
    // runs on exactly as it was.
    EXPECT_EQ(session(), running);
  }
  EXPECT_EQ(message(), c.message);
}

// The status decides what a confirmed switch does. With 201 the time is recorded and c2 starts;
// with 500 c1 keeps its session and nothing opens; with 404 there is no card left to record on, so
// c1's time is dropped with a message and c2 starts all the same.
INSTANTIATE_TEST_SUITE_P(
    Answers, FocusSwitchTest,
    ::testing::Values(FocusSwitchCase{"CancelKeepsTheOther", false, 201, false, {}},
                      FocusSwitchCase{"ConfirmRecordsAndStarts", true, 201, true, {}},
                      FocusSwitchCase{"ARefusedRecordingOpensNothing", true, 500, false, kFocusSaveFailed},
                      FocusSwitchCase{"TheOtherCardGoneStillStarts", true, 404, true, kFocusDroppedUnsaved}),
    [](const auto& info) { return std::string(info.param.name); });

// One ending by button, with what must have been written and said afterwards. `ranSeconds` is the
// length of the period being ended, while `total` is what the server reports for the card as a
// whole; the offered duration follows from the total.
struct FocusEndingCase {
  const char* name;
  const char* button;
  int ranSeconds;
  // Spliced into the card's JSON after its other fields, so a value that is not empty has to start
  // with a comma.
  std::string cardExtra;
  int completion;  // status of the completing PATCH
  int total;       // the card's total recorded seconds afterwards
  // In the order sent, and without the write that accepting the offer adds.
  std::vector<std::string> writes;
  QString message;
  // Empty means that no suggestion may show.
  std::optional<QString> offer;  // the accept button's text
};

class FocusEndingScreenTest : public FocusScreenTest, public ::testing::WithParamInterface<FocusEndingCase> {};

TEST_P(FocusEndingScreenTest, EndsRecordsAndReports) {
  const FocusEndingCase& c = GetParam();
  answer("GET", "/api/boards/b1/full", focusBoard({focusCard("c1", c.cardExtra)}));
  answer("PATCH", "/api/cards/c1", "{}", c.completion);
  answer("GET", "/api/cards/c1/sessions", R"({"total_seconds":)" + std::to_string(c.total) + "}");
  storeSession(FocusSession::start(QStringLiteral("c1"), now.addSecs(-c.ranSeconds)));
  openFrame();
  openOn(QStringLiteral("c1"));

  click(QString::fromLatin1(c.button));
  // Each of these cases closes the screen, the one with a failed completion included, because the
  // time itself was recorded or was too short to keep.
  waitUntil([&] { return !screenOpen(); });
  // The offer may come after the screen has closed, so it gets a wait of its own. Without an
  // offer, waitForIdle() gives a wrong one the chance to appear before the check below.
  if (c.offer) waitUntil([&] { return shown(QStringLiteral("focus-accept")); });
  waitForIdle();

  EXPECT_FALSE(session());
  EXPECT_EQ(writes(), c.writes);
  EXPECT_EQ(message(), c.message);
  EXPECT_EQ(shown(QStringLiteral("focus-suggestion")), c.offer.has_value());
  if (c.offer) {
    EXPECT_EQ(key<QAbstractButton>(QStringLiteral("focus-accept"))->text(), *c.offer);
    click(QStringLiteral("focus-accept"));
    // The writes so far were already checked to equal the expected list, so one more than that is
    // the write from accepting.
    waitUntil([&] { return writes().size() > c.writes.size(); });
    // The number is read from the button's text: "10 min" splits at the space into "10", which
    // gives {"durationMinutes":10}. An offer in another form, such as hours, would not fit this
    // line.
    EXPECT_EQ(writes().back(),
              "PATCH /api/cards/c1 {\"durationMinutes\":" + c.offer->split(' ')[0].toStdString() + "}");
  }
}

// Builds one entry in the form writes() gives a recording, for the expected lists below.
std::string focusPost(int seconds) { return "POST /api/cards/c1/sessions seconds=" + std::to_string(seconds); }

// 1200 seconds is the 20 minutes in the messages, and the totals differ from it on purpose, so an
// offer made from the period alone would fail. 600 gives 10 min on a card without a duration, and
// 2700 gives 45 min against a duration of 30. 1980 is 33 minutes against 30 and brings no offer.
// Eight seconds writes nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Endings, FocusEndingScreenTest,
    ::testing::Values(
        FocusEndingCase{"StopAfterEightSeconds", "focus-stop", 8, "", 200, 0, {}, "Te kort om te bewaren", {}},
        FocusEndingCase{
            "StopRecordsOnly", "focus-stop", 1200, "", 200, 1200, {focusPost(1200)}, "Tijd bewaard: 20 min", {}},
        FocusEndingCase{"DoneCompletesAndOffersTheTime",
                        "focus-done",
                        1200,
                        "",
                        200,
                        600,
                        {focusPost(1200), R"(PATCH /api/cards/c1 {"completed":true})"},
                        "Afgevinkt · Tijd bewaard: 20 min",
                        QStringLiteral("10 min")},
        FocusEndingCase{"DoneOnACompletedCardLeavesIt",
                        "focus-done",
                        1200,
                        R"(,"completed":true,"duration_minutes":30)",
                        200,
                        1980,
                        {focusPost(1200)},
                        "Afgevinkt · Tijd bewaard: 20 min",
                        {}},
        FocusEndingCase{"DoneWithAFailedCompletion",
                        "focus-done",
                        1200,
                        R"(,"duration_minutes":30)",
                        500,
                        2700,
                        {focusPost(1200), R"(PATCH /api/cards/c1 {"completed":true})"},
                        "Tijd bewaard: 20 min · afvinken is niet gelukt",
                        QStringLiteral("45 min")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusScreenTest, ARefusedRecordingKeepsTheScreenAndTheSession) {
  answer("POST", "/api/cards/c1/sessions", R"({"error":"nope"})", 500);
  const FocusSession running = FocusSession::start(QStringLiteral("c1"), now.addSecs(-300));
  storeSession(running);
  openFrame();
  openOn(QStringLiteral("c1"));
  // The same refusal, now held back until release(), so that the state during the wait can be
  // looked at. It is set after the screen has opened and before the click that sends the request.
  auto gate = hold("POST", "/api/cards/c1/sessions", R"({"error":"nope"})", 500);

  click(QStringLiteral("focus-done"));
  waitForIdle();
  // While the ending runs nothing else can start.
  EXPECT_FALSE(enabled(QStringLiteral("focus-done")));
  EXPECT_FALSE(enabled(QStringLiteral("focus-toggle")));
  EXPECT_FALSE(enabled(QStringLiteral("focus-stop")));
  // After a second of waiting the pressed button shows that it waits, and only that one.
  const auto busy = [&](const char* name) { return key<Button>(QString::fromLatin1(name))->isBusy(); };
  // 999 ms and then 1 ms more, to pin the change to exactly one second.
  timers.advance(std::chrono::milliseconds(999));
  EXPECT_FALSE(busy("focus-done"));
  timers.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(busy("focus-done"));
  EXPECT_FALSE(busy("focus-stop"));
  gate->release();
  // The button being enabled again marks the end of the attempt; the checks after it look at what
  // a failed ending leaves behind.
  waitUntil([&] { return enabled(QStringLiteral("focus-done")); });
  EXPECT_FALSE(busy("focus-done"));

  EXPECT_TRUE(screenOpen());
  EXPECT_EQ(session(), running);
  EXPECT_EQ(message(), kFocusSaveFailed);
  // Completing comes after recording, so a failed recording must not tick the card off.
  EXPECT_EQ(requests("PATCH", "/api/cards/c1").size(), 0u);
}

// The recording refused for good: the screen offers to stop without saving, and either way it is
// not stuck.
class FocusDropTest : public FocusScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FocusDropTest, ARecordingRefusedForGoodOffersToStopWithoutSaving) {
  const bool stop = GetParam();
  // A 403 leads to a question, unlike the 500 in the test before, which just gives a message and
  // leaves the session running.
  answer("POST", "/api/cards/c1/sessions", R"({"error":"forbidden"})", 403);
  const FocusSession running = FocusSession::start(QStringLiteral("c1"), now.addSecs(-300));
  storeSession(running);
  openFrame();
  openOn(QStringLiteral("c1"));

  click(QStringLiteral("focus-done"));
  waitUntil([&] { return shown(QStringLiteral("focus-drop")); });
  EXPECT_EQ(key<QLabel>(QStringLiteral("focus-drop-dialog-title"))->text(), QStringLiteral("Tijd niet bewaard"));
  EXPECT_EQ(
      key<QLabel>(QStringLiteral("focus-drop-dialog-body"))->text(),
      QStringLiteral("De server neemt de tijd van deze taak niet aan. De timer stoppen zonder de tijd te bewaren?"));
  // While the question stands nothing is reported yet; the message comes with the choice to stop.
  EXPECT_EQ(message(), QString());
  click(stop ? QStringLiteral("focus-drop") : QStringLiteral("focus-drop-dialog-cancel"));
  if (stop) {
    waitUntil([&] { return !screenOpen(); });
    EXPECT_FALSE(session());
    // The stored preference is checked apart from session(), since a stopped session must not stay
    // behind there.
    EXPECT_FALSE(prefs->getString(QStringLiteral("focus_session")).has_value());
    EXPECT_EQ(message(), kFocusStoppedUnsaved);
  } else {
    // Choosing to keep the timer has to give the buttons back, or the screen could do nothing
    // more.
    waitUntil([&] { return enabled(QStringLiteral("focus-done")); });
    EXPECT_TRUE(screenOpen());
    EXPECT_EQ(session(), running);
  }
  // Not completed: only the one refused period went out.
  EXPECT_EQ(writes(), std::vector<std::string>{"POST /api/cards/c1/sessions seconds=300"});
}

INSTANTIATE_TEST_SUITE_P(Answers, FocusDropTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Stop" : "KeepRunning"); });

TEST_F(FocusScreenTest, AnotherCardsPeriodRefusedForGoodDoesNotKeepFocusFromStartingHere) {
  answer("POST", "/api/cards/c1/sessions", R"({"error":"forbidden"})", 403);
  storeSession(FocusSession::start(QStringLiteral("c1"), now.addSecs(-125)));
  openFrame();
  // Two questions follow each other here: first whether to switch, then, after the 403 on c1's
  // time, whether to drop that time. c2 starts once both are confirmed.
  ask(QStringLiteral("c2"));
  waitUntil([&] { return shown(QStringLiteral("focus-switch")); });
  click(QStringLiteral("focus-switch"));
  waitUntil([&] { return shown(QStringLiteral("focus-drop")); });
  EXPECT_EQ(key<QLabel>(QStringLiteral("focus-drop-dialog-body"))->text(),
            QStringLiteral("De server neemt de tijd van de andere taak niet aan. Die timer stoppen zonder de tijd te "
                           "bewaren, en hier beginnen?"));
  click(QStringLiteral("focus-drop"));
  waitUntil([&] { return screenOpen(); });
  ASSERT_TRUE(session());
  EXPECT_EQ(session()->cardId(), QStringLiteral("c2"));
  EXPECT_EQ(message(), kFocusStoppedUnsaved);
}

TEST_F(FocusScreenTest, ASessionOnACardThatIsGoneCanBeEnded) {
  // The board holds c2 alone, so the session stored below belongs to a card the screen cannot
  // find.
  answer("GET", "/api/boards/b1/full", focusBoard({focusCard("c2")}));
  answer("POST", "/api/cards/c1/sessions", R"({"error":"not found"})", 404);
  storeSession(FocusSession::start(QStringLiteral("c1"), now.addSecs(-300)));
  openFrame();
  openOn(QStringLiteral("c1"));

  EXPECT_EQ(key<QLabel>(QStringLiteral("focus-missing"))->text(), QStringLiteral("Deze taak is er niet meer."));
  EXPECT_FALSE(shown(QStringLiteral("focus-done")));
  EXPECT_FALSE(shown(QStringLiteral("focus-toggle")));
  EXPECT_FALSE(shown(QStringLiteral("focus-stop")));
  ASSERT_TRUE(shown(QStringLiteral("focus-end-missing")));

  click(QStringLiteral("focus-end-missing"));
  // A 404 closes the screen without the question that a 403 brings: with the card gone there is
  // nothing to choose, and a message says that the time was dropped.
  waitUntil([&] { return !screenOpen(); });
  EXPECT_FALSE(session());
  EXPECT_EQ(message(), kFocusDroppedUnsaved);

  // Focus can start anew anywhere.
  openOn(QStringLiteral("c2"));
  ASSERT_TRUE(session());
  EXPECT_EQ(session()->cardId(), QStringLiteral("c2"));
}

TEST_F(FocusScreenTest, AFailedBoardShowsTheCardAsGoneWithoutEndings) {
  // The board's load fails as a whole, and the screen then shows the same absence as for a missing
  // card, with the way back still there.
  answer("GET", "/api/boards/b1/full", R"({"error":"down"})", 500);
  openFrame();
  openOn(QStringLiteral("c1"));
  EXPECT_TRUE(shown(QStringLiteral("focus-missing")));
  EXPECT_FALSE(shown(QStringLiteral("focus-done")));
  EXPECT_TRUE(shown(QStringLiteral("focus-back")));
}

TEST_F(FocusScreenTest, WhileTheBoardLoadsOnlyTheSpinnerAndBackShow) {
  // Holds the board's reply, so the loading state lasts until release() and cannot slip by between
  // two checks.
  auto gate = hold("GET", "/api/boards/b1/full", focusBoard({focusCard("c1")}));
  openFrame();
  ask(QStringLiteral("c1"));
  waitUntil([&] { return shown(QStringLiteral("focus-loading")); });
  EXPECT_TRUE(shown(QStringLiteral("focus-back")));
  EXPECT_FALSE(shown(QStringLiteral("focus-done")));
  EXPECT_FALSE(shown(QStringLiteral("focus-missing")));
  gate->release();
  waitUntil([&] { return shown(QStringLiteral("focus-done")); });
}

TEST_F(FocusScreenTest, BackLeavesTheSessionRunning) {
  openFrame();
  openOn(QStringLiteral("c1"));
  // A copy from before leaving, so the comparison below covers the whole session and not just its
  // presence.
  const auto started = session();
  click(QStringLiteral("focus-back"));
  waitUntil([&] { return !screenOpen(); });
  EXPECT_EQ(session(), started);
  EXPECT_TRUE(writes().empty());
}

TEST_F(FocusScreenTest, TheChecklistTicksThroughItsHolder) {
  answer("GET", "/api/cards/c1/checklist-items",
         R"([{"id":"i1","card_id":"c1","text":"Stoffen","done":false,"position":1},)"
         R"({"id":"i2","card_id":"c1","text":"Zuigen","done":true,"position":2}])");
  answer("PATCH", "/api/checklist-items/i1", "{}");
  openFrame();
  openOn(QStringLiteral("c1"));
  waitUntil([&] { return shown(QStringLiteral("focus-item-i1")); });
  // Kept to compare with the widget found at the end: ticking must update the row in place.
  auto* first = key<QAbstractButton>(QStringLiteral("focus-item-i1"));
  EXPECT_FALSE(first->isChecked());
  EXPECT_TRUE(key<QAbstractButton>(QStringLiteral("focus-item-i2"))->isChecked());

  click(QStringLiteral("focus-item-i1"));
  // Checked before waiting for the request: the tick shows at once and does not depend on the
  // reply.
  EXPECT_TRUE(first->isChecked());
  waitUntil([&] { return !requests("PATCH", "/api/checklist-items/i1").empty(); });
  EXPECT_EQ(requests("PATCH", "/api/checklist-items/i1")[0].body, R"({"done":true})");
  // The same row, not a new one.
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("focus-item-i1")), first);
}

TEST(FocusClockCells, FiguresKeepTheirPlaces) {
  // This test has no fixture to load the fonts, and the places are measured with the real font, so
  // they must be loaded before it is asked for.
  loadTestFonts();
  const QFont font = textFont(TextStyle::displayLarge);
  // "11:11" and "00:00" put each character at the same place, however narrow a "1" is.
  EXPECT_EQ(FocusClock::characterPlaces(QStringLiteral("11:11"), font),
            FocusClock::characterPlaces(QStringLiteral("00:00"), font));
  // Both strings have the form h:mm:ss with their colons at the same positions, so only the digits
  // differ.
  EXPECT_EQ(FocusClock::characterPlaces(QStringLiteral("1:47:09"), font),
            FocusClock::characterPlaces(QStringLiteral("8:00:00"), font));
}

}  // namespace
}  // namespace quorvel::test
