/*
 * Checks how runFromUi reports the end of a task started from a widget: a text in the MessageBar
 * for the user and a warning line for the log. The fixture holds the origin widget, the bar and a
 * QAction that a task waits on, so a test decides when the task goes on by triggering it. Timed
 * messages and the client's reply limit run on manual timers, which move when a test advances
 * them. A test starts the task, changes the surroundings if its case asks for that, lets the task
 * end and waits for a text or a log line before it checks the rest.
 */
#include "app/widgets/frame/run_from_ui.h"
#include "app/data/api_client.h"
#include "app/models/api_exception.h"
#include "app/theme/motion.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/text/failure_text.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"
#include "tests/support/warning_lines.h"

#include <QAction>
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Waits for `go` when it is given, then ends with `failure`, or well without one.
QCoro::Task<void> runFromUiAction(QAction* go, std::exception_ptr failure) {
  // A QCoro task starts running when it is called, so with a null `go` it has already failed
  // before runFromUi receives it; the exception is kept in the task until that is awaited.
  if (go) co_await qCoro(go, &QAction::triggered);
  // An exception_ptr can carry a value of any type, so a row can also throw a plain int.
  if (failure) std::rethrow_exception(failure);
}

// Ends without giving its int: the declared value type is what matters here, as it makes runFromUi
// take a task that is not void.
QCoro::Task<int> runFromUiValued(QAction* go) {
  co_await qCoro(go, &QAction::triggered);
  throw std::runtime_error("weg");
}

class RunFromUi : public ::testing::Test {
protected:
  RunFromUi() {
    motion::setDurationScale(0);
    window = std::make_unique<QWidget>();
    window->resize(600, 400);
    origin = new QWidget(window.get());
    bar = new MessageBar(window.get(), timers);
  }

  // Declared before the window, so destroyed after it: the bar, a child of the window, was given
  // these timers.
  test::ManualTimers timers;
  std::unique_ptr<QWidget> window;
  QWidget* origin;
  MessageBar* bar;
  QAction go;
};

TEST_F(RunFromUi, AFailureShowsItsTextOnceAndWritesOneLineWithoutTheServersWords) {
  struct Row {
    const char* name;
    QString fixedText;
    std::exception_ptr failure;
    // False passes no action, so the task has failed before runFromUi is entered.
    bool waits;
    std::optional<QString> shown;  // none: nothing at all
  };
  const Row rows[] = {
      {"the action's own text", QStringLiteral("Opslaan is niet gelukt."),
       std::make_exception_ptr(ApiException(500, QStringLiteral("token=geheim"))), true,
       QStringLiteral("Opslaan is niet gelukt.")},
      {"no text given",
       {},
       std::make_exception_ptr(std::runtime_error("geheim")),
       true,
       QStringLiteral("Dat is niet gelukt.")},
      {"something that is no exception", {}, std::make_exception_ptr(7), true, QStringLiteral("Dat is niet gelukt.")},
      {"failing before it waits", QStringLiteral("Mis."), std::make_exception_ptr(std::logic_error("geheim")), false,
       QStringLiteral("Mis.")},
      {"no failure", QStringLiteral("Mis."), nullptr, true, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The bar is shared by the rows; a text left from the row before would break the check that
    // nothing shows before the trigger.
    bar->clearMessages();
    // New for each row, so that the count of lines below starts at zero.
    test::WarningLines warnings;
    runFromUi(origin, *bar, row.fixedText, runFromUiAction(row.waits ? &go : nullptr, row.failure), "trying");
    if (row.waits) {
      EXPECT_FALSE(bar->hasMessage());
      go.trigger();
    }
    // A success writes no line to wait for, so that row relies on the single pass of events below.
    if (row.failure) test::waitUntil([&] { return !warnings.containing(QStringLiteral("trying")).isEmpty(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->hasMessage(), row.shown.has_value());
    if (row.shown) EXPECT_EQ(bar->currentText(), *row.shown);
    EXPECT_EQ(bar->waitingCount(), 0);
    EXPECT_EQ(warnings.containing(QStringLiteral("trying failed")).size(), row.failure ? 1 : 0);
    // The word sits in the exceptions' own messages, so finding it here would mean that a message
    // had reached the log.
    EXPECT_TRUE(warnings.containing(QStringLiteral("geheim")).isEmpty());
  }
}

// A client of `server` whose whole-reply limit of a minute runs on `timers`.
std::unique_ptr<ApiClient> runFromUiClient(const QString& address, test::ManualTimers& timers) {
  return std::make_unique<ApiClient>([address] { return address; }, [] { return std::optional<QString>("t"); },
                                     []() -> QCoro::Task<bool> { co_return false; }, [] { return quint64(1); }, 30s,
                                     60s, 1000, &timers);
}

// The path is taken by value, so the coroutine keeps its own copy while it waits; the client is a
// reference and must outlive the task.
QCoro::Task<void> runFromUiWrite(ApiClient& client, QString path) { co_await client.post(std::move(path), {}); }

TEST_F(RunFromUi, AFailureWithoutAnyAnswerFromTheServerSaysThereIsNoConnection) {
  test::TestServer server;
  // Declared before the clients, which hold a pointer to it, so that it is destroyed after them.
  test::ManualTimers limits;
  const auto client = runFromUiClient(server.baseUrl(), limits);
  // A port held but never listened on: every connection to it is refused, and no other test takes it.
  const int held = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind lets the system pick a free one; getsockname then writes the
  // chosen port back into the same struct.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const auto refusing = runFromUiClient(QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port)), limits);
  const QString generic = QStringLiteral("Dat is niet gelukt.");
  enum class Fault { status, tooLarge, reset, stall, refused };
  struct Row {
    const char* name;
    Fault fault;
    // Read for Fault::status alone; the other faults script their own reply or none.
    int status;
    QString fixedText;
    QString shown;
  };
  // A complete error reply and one past the size limit both count as an answer and give the
  // generic text. A reset counts as no connection even though headers had arrived. Naming
  // kActionFailed is the same as naming nothing, so it gives way to kNoConnection, while an
  // action's own text stays.
  const Row rows[] = {
      {"a server error", Fault::status, 500, {}, generic},
      {"forbidden", Fault::status, 403, {}, generic},
      {"not found", Fault::status, 404, kActionFailed, generic},
      {"a reply too large", Fault::tooLarge, 200, {}, generic},
      {"a reset after the headers", Fault::reset, 200, {}, kNoConnection},
      {"the generic text named, reset", Fault::reset, 200, kActionFailed, kNoConnection},
      {"a stall past the limit", Fault::stall, 200, {}, kNoConnection},
      {"a refused connection", Fault::refused, 0, {}, kNoConnection},
      {"an action's own text stays", Fault::reset, 200, QStringLiteral("Opslaan is niet gelukt."),
       QStringLiteral("Opslaan is niet gelukt.")},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Without this the wait for a message below would end at once on the text of the row before.
    bar->clearMessages();
    std::shared_ptr<test::ReplyGate> gate;
    // A route of its own per row: a route's last reply repeats.
    const std::string path = "/api/cards/" + std::to_string(++index);
    switch (row.fault) {
      case Fault::status:
        server.on("POST", path, test::ScriptedReply::json(row.status, R"({"error":"nee"})"));
        break;
      case Fault::tooLarge:
        // 2000 spaces and two brackets make 2002 characters, past the 1000 given to the client.
        server.on("POST", path, test::ScriptedReply::json(200, "[" + std::string(2000, ' ') + "]"));
        break;
      case Fault::reset:
        server.on("POST", path, test::ScriptedReply::resetAfterHeaders(201));
        break;
      case Fault::stall: {
        test::ScriptedReply held = test::ScriptedReply::json(201, "{}");
        // Shared between the reply and the test, which waits on it, and opens it after the check.
        held.gate = gate = std::make_shared<test::ReplyGate>();
        server.on("POST", path, held);
        break;
      }
      case Fault::refused:
        break;
    }
    runFromUi(origin, *bar, row.fixedText,
              runFromUiWrite(row.fault == Fault::refused ? *refusing : *client, QString::fromStdString(path)),
              "trying");
    if (gate) {
      // The limit may run out only once the request has reached the server; the 60 seconds then
      // match the client's limit exactly.
      test::waitUntil([&] { return gate->reached(); });
      limits.advance(60s);
    }
    test::waitUntil([&] { return bar->hasMessage(); });
    EXPECT_EQ(bar->currentText(), row.shown);
    // Opened after the text is checked, so that text came from the limit and not from a late
    // reply.
    if (gate) gate->release();
    // Lets the row's write finish before the next row starts.
    test::waitUntil([&] { return client->pendingWrites() == 0; });
  }
  ::close(held);
}

TEST_F(RunFromUi, ATaskWithAValueFailsTheSameWay) {
  test::WarningLines warnings;
  runFromUi(origin, *bar, QStringLiteral("Mis."), runFromUiValued(&go), "valued");
  go.trigger();
  test::waitUntil([&] { return bar->hasMessage(); });
  EXPECT_EQ(bar->currentText(), QStringLiteral("Mis."));
  EXPECT_EQ(warnings.containing(QStringLiteral("valued failed")).size(), 1);
}

// Records when it runs whether the bar shows anything yet, then fails when `fails`.
QCoro::Task<void> runFromUiRepair(MessageBar* bar, QStringList* seen, bool fails) {
  // Runs as soon as the repair is called, so it notes what the user saw at that moment.
  seen->append(bar->hasMessage() ? bar->currentText() : QStringLiteral("(nothing)"));
  if (fails) throw std::runtime_error("repair");
  // With no co_await in the body, this is what makes the function a coroutine, so the throw above
  // ends up in the task instead of leaving the call.
  co_return;
}

TEST_F(RunFromUi, AFailureIsRepairedFirstAndASuccessSaysItsText) {
  struct Row {
    const char* name;
    bool fails;
    bool repairFails;
    // What the bar showed at each run of the repair; empty when it must not run.
    QStringList repaired;
    QString shown;
  };
  const Row rows[] = {
      {"a failure", true, false, {QStringLiteral("Eerder")}, QStringLiteral("Mis.")},
      {"a repair that fails too", true, true, {QStringLiteral("Eerder")}, QStringLiteral("Mis.")},
      {"a success", false, false, {}, QStringLiteral("Gelukt.")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // An earlier text makes the order visible: a repair that notes "Eerder" ran before "Mis." took
    // its place.
    bar->replace(QStringLiteral("Eerder"));
    QStringList repaired;
    test::WarningLines warnings;
    runFromUi(origin, *bar,
              runFromUiAction(&go, row.fails ? std::make_exception_ptr(std::runtime_error("weg")) : nullptr),
              {.failureText = QStringLiteral("Mis."),
               .successText = QStringLiteral("Gelukt."),
               .repair = [this, &repaired, &row] { return runFromUiRepair(bar, &repaired, row.repairFails); },
               .what = "trying"});
    go.trigger();
    test::waitUntil([&] { return bar->currentText() != QStringLiteral("Eerder"); });
    EXPECT_EQ(repaired, row.repaired);
    EXPECT_EQ(bar->currentText(), row.shown);
    EXPECT_EQ(bar->waitingCount(), 0);
    // A repair that fails as well adds no second "trying failed" line.
    EXPECT_EQ(warnings.containing(QStringLiteral("trying failed")).size(), row.fails ? 1 : 0);
  }
}

TEST_F(RunFromUi, AFailureTextBesideWhatIsShownWaitsItsTurnAndStaysForItsOwnTime) {
  for (const bool beside : {true, false}) {
    SCOPED_TRACE(beside ? "beside what is shown" : "in its place");
    bar->replace(QStringLiteral("Eerder"), 4s);
    test::WarningLines warnings;
    runFromUi(origin, *bar, runFromUiAction(&go, std::make_exception_ptr(std::runtime_error("weg"))),
              {.failureText = QStringLiteral("Mis."), .duration = 3s, .besideShown = beside, .what = "trying"});
    go.trigger();
    // Waits on the log and not on the bar, whose text does not change when the failure has to
    // queue.
    test::waitUntil([&] { return !warnings.containing(QStringLiteral("trying failed")).isEmpty(); });
    if (beside) {
      EXPECT_EQ(bar->currentText(), QStringLiteral("Eerder"));
      EXPECT_EQ(bar->waitingCount(), 1);
      // Ends the 4 seconds of "Eerder", which brings up the waiting text.
      timers.advance(4s);
    }
    EXPECT_EQ(bar->currentText(), QStringLiteral("Mis."));
    EXPECT_EQ(bar->waitingCount(), 0);
    // The 3 seconds count from when the text is shown: had they run while it waited, the 4 seconds
    // above would have used them up. It still stands at 2999 ms and is gone at 3000.
    timers.advance(3s - 1ms);
    EXPECT_TRUE(bar->hasMessage());
    timers.advance(1ms);
    EXPECT_FALSE(bar->hasMessage());
  }
}

TEST_F(RunFromUi, NoSuccessTextOnceTheOriginIsGone) {
  bar->clearMessages();
  runFromUi(origin, *bar, runFromUiAction(&go, nullptr), {.successText = QStringLiteral("Gelukt.")});
  // Goes while the task still waits on the action, so the success arrives with no origin left.
  delete origin;
  origin = nullptr;
  go.trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar->hasMessage());
  origin = new QWidget(window.get());
}

TEST_F(RunFromUi, NothingIsShownWhenTheOriginOrTheBarWentMeanwhile) {
  for (const bool originGoes : {true, false}) {
    SCOPED_TRACE(originGoes ? "the origin" : "the bar");
    test::WarningLines warnings;
    // An action for this row alone, so its trigger resumes this row's task and no other.
    QAction later;
    runFromUi(origin, *bar, {}, runFromUiAction(&later, std::make_exception_ptr(std::runtime_error("weg"))), "trying");
    if (originGoes) {
      delete origin;
      // A raw pointer does not notice the deletion; the null tells the code below what to make
      // again.
      origin = nullptr;
    } else {
      delete bar;
      bar = nullptr;
    }
    later.trigger();
    // The log line comes even with nowhere to show the text, so it marks the end of the task in
    // both rows.
    test::waitUntil([&] { return !warnings.containing(QStringLiteral("trying")).isEmpty(); });
    if (bar) EXPECT_FALSE(bar->hasMessage());
    EXPECT_EQ(warnings.containing(QStringLiteral("trying failed")).size(), 1);
    // For the next row.
    if (!origin) origin = new QWidget(window.get());
    if (!bar) bar = new MessageBar(window.get(), timers);
  }
}

// A reply that comes back as the program closes repairs nothing: the holders are gone.
TEST_F(RunFromUi, NoRepairOnceTheStateHasEnded) {
  auto state = std::make_unique<ProviderContainer>();
  bool repaired = false;
  runFromUi(origin, *bar, runFromUiAction(&go, std::make_exception_ptr(std::runtime_error("weg"))),
            {.repair = repairWhile(*state,
                                   [&repaired]() -> QCoro::Task<void> {
                                     repaired = true;
                                     co_return;
                                   }),
             .what = "closing"});
  // The state ends while the task is still waiting, so the failure comes after it.
  state.reset();
  test::WarningLines warnings;
  go.trigger();
  // No failure text was given, so the generic one shows. As a repair runs before the text appears,
  // the flag is final by now.
  test::waitUntil([&] { return bar->currentText() == kActionFailed; });
  EXPECT_FALSE(repaired);
}

}  // namespace
}  // namespace quorvel
