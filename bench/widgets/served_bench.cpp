// From the server's bytes to the painted frame: the real holders, repository and api client over
// HTTP on 127.0.0.1 against the test server, which answers with replies in the server's shape made
// before anything is timed. The 4 x 2,500 board opened (first frame within 100 ms of CPU, every
// card reachable), its 15 s refresh with one card changed (8 ms of UI-thread time) and unchanged,
// the 12 x 60 board reopened with its data held (50 ms from the release to a frame that shows the
// board), the week with 2,000 cards on its Wednesday (30 ms), and a search whose reply holds 100 or
// 10,000 hits.
//
// CPU is read per thread: `ui_cpu_ms` is the UI thread's, `client_cpu_ms` every thread of the
// process but the test server's (the UI thread, Qt's network and pool threads), `pool_cpu_ms` the
// pool's (replies read off the UI thread). The loops wait for
// the replies in the event loop without spinning, so a wait costs no CPU. `longest_turn_ms`: the
// UI thread's CPU in its longest single turn of the event loop.
#include "bench/widgets/widget_bench.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <pthread.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/models/json_reply.h"
#include "app/root/root_frame.h"
#include "app/root/root_screen_openers.h"
#include "app/screens/board/board_screen.h"
#include "app/screens/board/card_tile.h"
#include "app/screens/board/list_column.h"
#include "app/screens/boards/boards_screen.h"
#include "app/screens/search/search_hit_list.h"
#include "app/screens/search/search_screen.h"
#include "app/screens/week/week_model.h"
#include "app/screens/week/week_view.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/state/agenda_provider.h"
#include "app/state/availability_provider.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/boards_notifier.h"
#include "app/state/events_provider.h"
#include "app/state/search_results_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/layout/virtual_stack.h"
#include "app/widgets/text/text_field.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_server.h"

namespace {

using namespace quorvel;
using namespace quorvel::bench;
using namespace std::chrono_literals;
using ojson = nlohmann::ordered_json;

const QDateTime kServedNow(QDate(2026, 12, 16), QTime(8, 0), Qt::LocalTime);
const std::string kServedBoard = "b1";
// At most 15 letters, as a thread's name.
const char* const kServerThread = "served-server";

// --- time -------------------------------------------------------------------------------------

double servedThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double servedWallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The CPU of this process's threads but the test server's: all of them, and those of Qt's pool.
struct ServedThreads {
  double client = 0, pool = 0;
};

ServedThreads servedThreadsCpuMs() {
  ServedThreads total;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return total;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string folder = std::string("/proc/self/task/") + entry->d_name;
    std::string name;
    std::getline(std::ifstream(folder + "/comm"), name);
    if (name == kServerThread || std::atoi(entry->d_name) == int(gettid())) continue;
    long long ran = 0;
    if (!(std::ifstream(folder + "/schedstat") >> ran)) continue;
    total.client += double(ran) / 1e6;
    if (name == "Thread (pooled)") total.pool += double(ran) / 1e6;
  }
  closedir(tasks);
  // A running thread's own count lags behind; its clock does not.
  total.client += servedThreadCpuMs();
  return total;
}

double servedMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One timed stretch: wall, UI thread, client threads, and the UI thread's longest turn.
struct ServedSpan {
  double wall = 0, ui = 0, client = 0, pool = 0, longestTurn = 0;
};

class ServedTimer {
public:
  // The UI thread's clock is read inside the other threads' counts, which are not its time.
  ServedTimer() : _wall(servedWallMs()), _threads(servedThreadsCpuMs()), _ui(servedThreadCpuMs()) {}
  // Turns the event loop, waiting for events without spinning, until `done`; false after a minute.
  bool until(const std::function<bool()>& done) {
    QTimer wake;  // a deadline needs a wake-up
    wake.start(1000);
    const double limit = servedWallMs() + 60'000;
    while (!done()) {
      if (servedWallMs() > limit) return false;
      turn(QEventLoop::WaitForMoreEvents);
    }
    return true;
  }
  // What was posted runs, and the frame that asks for is painted, without waiting.
  void drain() {
    for (int i = 0; i < 3; ++i) turn(QEventLoop::AllEvents);
  }
  void turn(QEventLoop::ProcessEventsFlags flags) {
    const double before = servedThreadCpuMs();
    QCoreApplication::processEvents(flags);
    _longest = std::max(_longest, servedThreadCpuMs() - before);
  }
  ServedSpan stop() const {
    const double ui = servedThreadCpuMs() - _ui;
    const ServedThreads threads = servedThreadsCpuMs();
    return {servedWallMs() - _wall, ui, threads.client - _threads.client, threads.pool - _threads.pool, _longest};
  }

private:
  double _wall;
  ServedThreads _threads;
  double _ui;
  double _longest = 0;
};

struct ServedSpans {
  std::vector<double> wall, ui, client, pool, longest;
  void add(const ServedSpan& span) {
    wall.push_back(span.wall);
    ui.push_back(span.ui);
    client.push_back(span.client);
    pool.push_back(span.pool);
    longest.push_back(span.longestTurn);
  }
  void report(benchmark::State& state) const {
    state.counters["wall_ms"] = servedMedian(wall);
    state.counters["ui_cpu_ms"] = servedMedian(ui);
    state.counters["client_cpu_ms"] = servedMedian(client);
    state.counters["pool_cpu_ms"] = servedMedian(pool);
    state.counters["longest_turn_ms"] = longest.empty() ? 0 : *std::max_element(longest.begin(), longest.end());
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    state.counters["load"] = load;
  }
};

// --- replies in the server's shape -------------------------------------------------------------

std::string servedInstant(const QDateTime& at) { return at.toUTC().toString(Qt::ISODateWithMs).toStdString(); }

ojson servedCard(int n, const std::string& listId, const std::string& title, std::optional<QDateTime> start,
                 int minutes) {
  const bool dated = n % 3 == 0;
  return {{"id", "c" + std::to_string(n)},
          {"list_id", listId},
          {"title", title},
          {"description", n % 2 == 0 ? ojson(std::string(64, 'x')) : ojson(nullptr)},
          {"position", n + 0.5},
          {"due_date", dated ? ojson(servedInstant(kServedNow.addDays(n % 12 - 4))) : ojson()},
          {"completed", n % 7 == 0},
          {"archived", false},
          {"cover_color", n % 3 == 0 ? ojson("#e0643c") : ojson()},
          {"cover_image_url", nullptr},
          {"remind_minutes_before", dated ? ojson(30) : ojson()},
          {"checklist_total", n % 5 == 0 ? 2 : 0},
          {"checklist_done", n % 5 == 0 ? 1 : 0},
          {"duration_minutes", minutes > 0 ? ojson(minutes) : ojson()},
          {"start_at", start ? ojson(servedInstant(*start)) : ojson()},
          {"priority", n % 4 == 0 ? ojson(2) : ojson()},
          {"energy", nullptr},
          {"repeat_rule", nullptr},
          {"completed_at", nullptr},
          {"postponed_count", n % 3}};
}

ojson servedBoardRecord() {
  return {{"id", kServedBoard}, {"name", "Groot bord"}, {"color", "#3fa66b"},
          {"position", 0.0},    {"role", "owner"},      {"member_count", 1}};
}

// GET /api/boards/{id}/full: `lists` x `cards`, six labels, one or two on most cards, checklist
// items on every fifth; `changed` renames the third card of a list in view.
std::string servedBoardReply(int listCount, int cardCount, bool changed) {
  ojson lists = ojson::array(), cards = ojson::array(), labels = ojson::array(), cardLabels = ojson::array(),
        items = ojson::array();
  for (int l = 0; l < 6; ++l)
    labels.push_back({{"id", "g" + std::to_string(l)},
                      {"board_id", kServedBoard},
                      {"name", "Label " + std::to_string(l)},
                      {"color", "#5f7ea6"}});
  int n = 0;
  for (int l = 0; l < listCount; ++l) {
    const std::string listId = "l" + std::to_string(l);
    lists.push_back({{"id", listId},
                     {"board_id", kServedBoard},
                     {"name", "Lijst " + std::to_string(l)},
                     {"position", double(l)},
                     {"archived", false}});
    for (int i = 0; i < cardCount; ++i, ++n) {
      std::string title = "Kaart " + std::to_string(i) + " van lijst " + std::to_string(l) + " met een langere titel";
      if (changed && l == 0 && i == 2) title = "Kaart 2, hernoemd";
      ojson card = servedCard(n, listId, title, std::nullopt, 0);
      card["position"] = double(i);
      cards.push_back(std::move(card));
      const std::string id = "c" + std::to_string(n);
      if (i % 4 != 3) cardLabels.push_back({{"card_id", id}, {"label_id", "g" + std::to_string((l + i) % 6)}});
      if (i % 5 == 0) cardLabels.push_back({{"card_id", id}, {"label_id", "g" + std::to_string((l + i + 2) % 6)}});
      if (n % 5 == 0)
        for (int k = 0; k < 2; ++k)
          items.push_back({{"id", "i" + std::to_string(n) + "-" + std::to_string(k)},
                           {"card_id", id},
                           {"text", "Stap " + std::to_string(k)},
                           {"done", k == 0},
                           {"position", double(k)}});
    }
  }
  const ojson reply{
      {"board", servedBoardRecord()}, {"role", "owner"},        {"lists", lists}, {"cards", cards}, {"labels", labels},
      {"cardLabels", cardLabels},     {"checklistItems", items}};
  return reply.dump();
}

ojson servedUpcoming(ojson card) {
  card["list_name"] = "In uitvoering";
  card["board_id"] = kServedBoard;
  card["board_name"] = "Groot bord";
  card["board_color"] = "#3fa66b";
  card["role"] = "owner";
  return card;
}

// GET /api/cards/agenda for one day: `count` cards packed into its hours.
std::string servedAgendaReply(const QDateTime& day, int count, int first) {
  ojson out = ojson::array();
  const int apart = std::max(1, std::min(15, 900 / std::max(1, count)));
  for (int i = 0; i < count; ++i) {
    const int n = first + i;
    out.push_back(
        servedUpcoming(servedCard(n, "l0", "Kaart " + std::to_string(n) + " met een titel van twee regels of meer",
                                  atMinute(day, 480 + (i * apart) % 900), 15 * (1 + n % 6))));
  }
  return out.dump();
}

// GET /api/search: `count` hits, a third with two labels.
std::string servedSearchReply(int count) {
  ojson out = ojson::array();
  for (int n = 0; n < count; ++n) {
    ojson hit = servedUpcoming(
        servedCard(n, "l" + std::to_string(n % 4),
                   "Offerte nummer " + std::to_string(n) + " voor de keuken en de badkamer nakijken", std::nullopt, 0));
    ojson names = ojson::array();
    if (n % 3 == 0) {
      names.push_back({{"name", "klus"}, {"color", "#e0803c"}});
      names.push_back({{"name", "wachten"}, {"color", "#8a8178"}});
    }
    hit["label_list"] = names;
    out.push_back(std::move(hit));
  }
  return out.dump();
}

// --- the scene ---------------------------------------------------------------------------------

// As the stand-in server sends its replies: with a charset, which leaves them uncompressed.
test::ScriptedReply servedJson(std::string body) {
  test::ScriptedReply reply = test::ScriptedReply::json(200, std::move(body));
  reply.contentType = "application/json; charset=utf-8";
  return reply;
}

// The test server, a container whose holders reach it over HTTP, and the root frame with a blank
// page below whatever the case opens.
struct ServedScene {
  ServedScene() : frame(nullptr, timers), pickers(Pickers::real([] { return kServedNow; })) {
    motion::setDurationScale(0);
    server.setFallback([this](const test::RecordedRequest& request) { return answer(request); });
    container.overrideWith(apiClientProvider, [this](Ref&) {
      auto made = std::make_shared<ApiClient>([this] { return server.baseUrl(); },
                                              [] { return std::optional<QString>(QStringLiteral("tok")); },
                                              []() -> QCoro::Task<bool> { co_return false; });
      api = made;
      return made;
    });
    container.overrideWith(preferenceStoreProvider, [](Ref&) -> std::shared_ptr<PreferenceStore> {
      return std::make_shared<MemoryPreferenceStore>();
    });
    container.overrideWith(clockProvider, [](Ref&) -> Clock { return [] { return kServedNow; }; });
    context.emplace(ScreenContext{.state = container,
                                  .navigator = frame.navigator(),
                                  .messages = frame.messages(),
                                  .theme = theme,
                                  .timers = timers,
                                  .lifecycle = lifecycle,
                                  .pickers = pickers,
                                  .screenOpeners = &rootScreenOpeners()});
    theme.follow(container);
    // Asked for by pages beside what a case serves; nothing in them.
    serve("/api/cards/upcoming", "[]");
    serve("/api/calendars/events", "[]");
    showPage(frame);
  }
  ~ServedScene() {
    frame.navigator().finishTransition();
    server.stop();
  }

  // What the server answers under a path: set before a case's timing, read by its threads.
  void serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex);
    bodies[path] = std::make_shared<const std::string>(std::move(body));
  }
  test::ScriptedReply answer(const test::RecordedRequest& request) {
    static thread_local bool named = false;
    if (!named) named = pthread_setname_np(pthread_self(), kServerThread) == 0;
    std::shared_ptr<const std::string> body;
    {
      std::lock_guard lock(mutex);
      if (agenda && request.path == "/api/cards/agenda") return servedJson(agenda(request));
      const auto found = bodies.find(request.path);
      if (found != bodies.end())
        body = found->second;
      else if (unknown.insert(request.method + " " + request.path).second)
        std::fprintf(stderr, "served_bench: no reply for %s %s, []\n", request.method.c_str(), request.path.c_str());
    }
    return servedJson(body ? *body : "[]");
  }

  int callsInFlight() const {
    const auto alive = api.lock();
    return alive ? alive->pendingCalls() : 0;
  }

  void pushBlank() {
    detach(frame.navigator().pushPage(new QWidget));
    frame.navigator().finishTransition();
  }
  void pop() {
    frame.navigator().pop();
    frame.navigator().finishTransition();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  test::TestServer server;
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const std::string>> bodies;
  std::function<std::string(const test::RecordedRequest&)> agenda;
  std::set<std::string> unknown;
  std::weak_ptr<ApiClient> api;
  ProviderContainer container;
  test::ManualTimers timers;
  RootFrame frame;
  ThemeManager theme;
  AppLifecycle lifecycle;
  Pickers pickers;
  std::optional<ScreenContext> context;
};

// --- the board ---------------------------------------------------------------------------------

void servedBoardSizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"lists", "cards"})->Args({12, 60})->Args({4, 2500});
}

struct ServedBoard : ServedScene {
  ServedBoard(int lists, int cards)
      : cards(lists * cards),
        plain(servedBoardReply(lists, cards, false)),
        changed(servedBoardReply(lists, cards, true)) {
    serve("/api/boards", ojson::array({servedBoardRecord()}).dump());
    serve("/api/boards/" + kServedBoard + "/full", plain);
    serve("/api/inbox", ojson{{"board_id", "inbox"}, {"list_id", "inbox-list"}, {"card_count", 0}}.dump());
  }
  BoardScreen* open() {
    auto* screen = new BoardScreen(*context, QString::fromStdString(kServedBoard));
    detach(frame.navigator().pushPage(screen));
    frame.navigator().finishTransition();
    return screen;
  }
  bool holds() { return container.read(boardWorkspaceProvider(QString::fromStdString(kServedBoard))).hasValue(); }
  quint64 signature() {
    const auto value = container.read(boardWorkspaceProvider(QString::fromStdString(kServedBoard)));
    return value.hasValue() ? value.currentValueOrNone()->signature() : 0;
  }
  // The cards the columns hold rows for, and whether each column's last row lies within its
  // scrolled content: every card can be scrolled to.
  static std::pair<int, bool> reachable(BoardScreen* screen) {
    int rows = 0;
    bool all = true;
    for (ListColumn* column : screen->findChildren<ListColumn*>()) {
      for (VirtualStack* stack : column->findChildren<VirtualStack*>()) {
        rows += stack->count();
        if (stack->count() > 0 && stack->rowRect(stack->count() - 1).bottom() >= stack->height()) all = false;
      }
    }
    return {rows, all};
  }
  static bool measured(BoardScreen* screen) {
    for (ListColumn* column : screen->findChildren<ListColumn*>())
      if (!column->visibleRegion().isEmpty() && !column->isMeasured()) return false;
    return true;
  }

  int cards;
  std::string plain, changed;
};

// No board held: the page asks the server, and its first frame with the board's tiles is painted.
void BM_ServedBoardOpen(benchmark::State& state) {
  ServedBoard scene(int(state.range(0)), int(state.range(1)));
  scene.pushBlank();
  ServedSpans spans;
  std::pair<int, bool> reach;
  for (auto _ : state) {
    ServedTimer timer;
    BoardScreen* screen = scene.open();
    const bool shown = timer.until([&] { return scene.holds() && !screen->findChildren<CardTile*>().isEmpty(); });
    timer.drain();
    scene.frame.repaint();
    const ServedSpan span = timer.stop();
    state.PauseTiming();
    if (!shown) return state.SkipWithError("the board did not come");
    spans.add(span);
    reach = ServedBoard::reachable(screen);
    scene.pop();
    scene.container.invalidate(boardWorkspaceProvider);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  spans.report(state);
  state.counters["rows"] = reach.first;
  state.counters["reply_MB"] = double(scene.plain.size()) / 1e6;
  // A row for each card and each slot between them.
  state.counters["all_reachable"] = reach.second && reach.first >= scene.cards;
}
BENCHMARK(BM_ServedBoardOpen)->Apply(servedBoardSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The open board's 15 s refresh: with one card changed (`changed`: 1), from the timer to the
// changed tile painted; or with the same bytes (0), until the answer was taken. `replies_read`
// counts the replies read per refresh.
void BM_ServedBoardRefresh(benchmark::State& state) {
  ServedBoard scene(int(state.range(0)), int(state.range(1)));
  const bool changes = state.range(2) != 0;
  scene.pushBlank();
  BoardScreen* screen = scene.open();
  {
    ServedTimer settle;
    settle.until([&] { return scene.holds() && ServedBoard::measured(screen) && scene.callsInFlight() == 0; });
    settle.drain();
  }
  ServedSpans spans;
  const std::uint64_t read = repliesRead();
  bool flip = false;
  for (auto _ : state) {
    state.PauseTiming();
    if (changes) scene.serve("/api/boards/" + kServedBoard + "/full", (flip = !flip) ? scene.changed : scene.plain);
    const quint64 before = scene.signature();
    const std::size_t requests = scene.server.requestCount();
    state.ResumeTiming();
    ServedTimer timer;
    scene.timers.advance(15s);
    const bool done = timer.until([&] {
      return changes ? scene.signature() != before
                     : scene.server.requestCount() > requests && scene.callsInFlight() == 0;
    });
    timer.drain();
    const ServedSpan span = timer.stop();
    state.PauseTiming();
    if (!done) return state.SkipWithError("the refresh did not come");
    spans.add(span);
    state.ResumeTiming();
  }
  spans.report(state);
  // Replies read a refresh (the board's, and those its change sets off): none when the bytes are
  // the same.
  state.counters["replies_read"] = double(repliesRead() - read) / double(state.iterations());
  scene.pop();
}
BENCHMARK(BM_ServedBoardRefresh)
    ->ArgNames({"lists", "cards", "changed"})
    ->Args({4, 2500, 1})
    ->Args({4, 2500, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Whether a board's card tile, and the transition or the page, have painted since the reset.
class ServedBoardPaints final : public QObject {
public:
  bool page = false, tile = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // The transition's first frame: the page's own paints before it are the picture it moves.
      if (watched->objectName() == QLatin1String("route-transition")) page = true;
      if (qobject_cast<CardTile*>(watched)) tile = true;
    }
    return QObject::eventFilter(watched, event);
  }
};

void servedSend(QWidget* target, QEvent::Type type, Qt::MouseButtons buttons) {
  const QPoint global = target->mapToGlobal(target->rect().center());
  QMouseEvent event(type, target->mapFromGlobal(global), QPointF(global), Qt::LeftButton, buttons, {});
  QCoreApplication::sendEvent(target, &event);
}

// The boards home from the server, the board opened once and left (its data held from then on);
// then a tap on its tile: from the release to the end of the first frame that shows the board's
// tiles, at the program's own transition speed.
void BM_ServedBoardReopen(benchmark::State& state) {
  ServedBoard scene(int(state.range(0)), int(state.range(1)));
  motion::setDurationScale(1);
  detach(scene.frame.navigator().pushPage(new BoardsScreen(*scene.context)));
  scene.frame.navigator().finishTransition();
  const QString tileKey = QStringLiteral("board-tile-") + QString::fromStdString(kServedBoard);
  QWidget* tile = nullptr;
  ServedTimer().until([&] { return (tile = scene.frame.findChild<QWidget*>(tileKey)) != nullptr; });
  if (!tile) return state.SkipWithError("the home shows no tile for the board");
  const auto settle = [](std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents();
  };
  // The visit that leaves the board's data held.
  settle(400ms);
  servedSend(tile, QEvent::MouseButtonPress, Qt::LeftButton);
  servedSend(tile, QEvent::MouseButtonRelease, Qt::NoButton);
  ServedTimer().until([&] { return scene.holds(); });
  settle(400ms);
  scene.frame.navigator().finishTransition();
  scene.pop();
  settle(200ms);
  ServedBoardPaints paints;
  qApp->installEventFilter(&paints);
  ServedSpans spans;
  std::size_t requests = 0;
  for (auto _ : state) {
    servedSend(tile, QEvent::MouseButtonPress, Qt::LeftButton);
    QCoreApplication::processEvents();
    const std::size_t before = scene.server.requestCount();
    paints.page = paints.tile = false;
    ServedTimer timer;
    servedSend(tile, QEvent::MouseButtonRelease, Qt::NoButton);
    const bool shown = timer.until([&] { return paints.page && paints.tile; });
    const ServedSpan span = timer.stop();
    state.PauseTiming();
    if (!shown || scene.frame.navigator().routes().size() != 2) return state.SkipWithError("the tap opened no board");
    spans.add(span);
    settle(400ms);
    requests = scene.server.requestCount() - before;
    scene.frame.navigator().finishTransition();
    scene.pop();
    settle(200ms);
    state.ResumeTiming();
  }
  qApp->removeEventFilter(&paints);
  motion::setDurationScale(0);
  spans.report(state);
  // Asked of the server in the 400 ms after the tap (a held board is refreshed behind its frame).
  state.counters["requests_after_tap"] = double(requests);
}
BENCHMARK(BM_ServedBoardReopen)->Apply(servedBoardSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the week ----------------------------------------------------------------------------------

// The week of 16 December 2026: 50 cards a day, 2,000 on the Wednesday; nothing held, so the view
// asks the server for each day, and its first frame with every day's cards is painted.
void BM_ServedWeekLongDay(benchmark::State& state) {
  ServedScene scene;
  const std::array<QDateTime, 7> days = weekDays(kServedNow);
  std::map<QDate, std::string> replies;
  int n = 0;
  for (const QDateTime& day : days) {
    const int count = day.date() == kServedNow.date() ? int(state.range(0)) : 50;
    replies[day.date()] = servedAgendaReply(day, count, n);
    n += count;
  }
  scene.agenda = [&replies](const test::RecordedRequest& request) {
    const QString query = QString::fromStdString(request.query);
    const QUrlQuery parts(query);
    const QDateTime from =
        QDateTime::fromString(parts.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded), Qt::ISODateWithMs);
    const auto found = replies.find(from.toLocalTime().date());
    return found == replies.end() ? std::string("[]") : found->second;
  };
  scene.serve("/api/preferences", ojson{{"availability",
                                         {{"1", {480, 1020}},
                                          {"2", {480, 1020}},
                                          {"3", {480, 1020}},
                                          {"4", {480, 1020}},
                                          {"5", {480, 1020}},
                                          {"6", nullptr},
                                          {"7", nullptr}}}}
                                      .dump());
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(16, 16, 16, 16);
  detach(scene.frame.navigator().pushPage(page));
  scene.frame.navigator().finishTransition();
  const auto loaded = [&] {
    return std::all_of(days.begin(), days.end(),
                       [&](const QDateTime& day) { return scene.container.read(agendaProvider(day)).hasValue(); });
  };
  ServedSpans spans;
  for (auto _ : state) {
    ServedTimer timer;
    auto* view = new WeekView(
        *scene.context, kServedNow, [](const QDateTime&) {}, [](const QDateTime&) {}, page);
    layout->addWidget(view);
    const bool shown = timer.until(loaded);
    timer.drain();
    scene.frame.repaint();
    const ServedSpan span = timer.stop();
    state.PauseTiming();
    if (!shown) return state.SkipWithError("the week did not come");
    spans.add(span);
    delete view;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    scene.container.invalidate(agendaProvider);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  spans.report(state);
}
BENCHMARK(BM_ServedWeekLongDay)->ArgName("cards")->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- search ------------------------------------------------------------------------------------

void servedPress(QWidget* target, Qt::Key key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &up);
}

// Enter on a typed query, the server's reply of `hits` hits, to the first painted frame of the
// page with them.
void BM_ServedSearch(benchmark::State& state) {
  ServedScene scene;
  const int hits = int(state.range(0));
  scene.serve("/api/search", servedSearchReply(hits));
  ServedSpans spans;
  for (auto _ : state) {
    state.PauseTiming();
    auto* page = new SearchScreen(*scene.context, &scene.frame);
    page->setGeometry(QRect(QPoint(), kPageSize));
    page->show();
    QCoreApplication::processEvents();
    QLineEdit* line = page->findChild<TextField*>(QStringLiteral("search-field"))->lineEdit();
    auto* list = page->findChild<SearchHitList*>();
    line->setText(QStringLiteral("offerte"));
    state.ResumeTiming();
    ServedTimer timer;
    servedPress(line, Qt::Key_Return, QStringLiteral("\r"));
    const bool shown = timer.until([&] { return list->count() >= hits; });
    timer.drain();
    scene.frame.repaint();
    const ServedSpan span = timer.stop();
    state.PauseTiming();
    if (!shown) return state.SkipWithError("the hits did not come");
    spans.add(span);
    delete page;
    scene.container.invalidate(searchResultsProvider);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  spans.report(state);
}
BENCHMARK(BM_ServedSearch)->ArgName("hits")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
