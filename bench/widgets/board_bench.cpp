// The board page on a board of 12 lists of 60 cards and on one of 4 lists of 2,500, with labels and
// colour bands, image covers from the cache: the first painted frame from the workspace's data
// within 50 ms, and every card's height known (the whole board reachable by scrolling) within
// 100 ms; the steps that measure the heights out of view after the first frame; a background
// refresh in which one card changed within 4 ms, rebuilding at most one tile; one drag step across
// the columns within 4 ms; the open board at rest: no timer but the 15 s refresh, no repaint; and
// a tap on the board's tile on the home, its data held, to the first frame after it within 50 ms.
#include "bench/widgets/widget_bench.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QMouseEvent>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/data/cover_loader.h"
#include "app/models/inbox_info.h"
#include "app/root/root_frame.h"
#include "app/root/root_screen_openers.h"
#include "app/screens/board/board_screen.h"
#include "app/screens/board/card_tile.h"
#include "app/screens/board/list_column.h"
#include "app/screens/boards/boards_screen.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/boards_notifier.h"
#include "app/state/cover_loader_provider.h"
#include "app/state/inbox_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/drag/drag_layer.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/text/wrap_count.h"
#include "platform/async_value.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"

namespace {

using namespace quorvel;
using namespace quorvel::bench;
using namespace std::chrono_literals;

const QDateTime kBoardBenchNow(QDate(2026, 3, 11), QTime(10, 0));
const QString kBoardBenchId = QStringLiteral("b1");

// Answers every request on 127.0.0.1 with one PNG, so the covers reach the loader's cache the
// way they do in the program.
class BoardBenchImages final : public QObject {
public:
  BoardBenchImages() {
    QImage image(280, 120, QImage::Format_RGB32);
    image.fill(QColor(0x6e, 0x8b, 0x6b));
    QBuffer buffer(&_png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    _server.listen(QHostAddress::LocalHost);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = _server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          _requests[socket] += socket->readAll();
          if (!_requests[socket].contains("\r\n\r\n")) return;
          _requests.remove(socket);
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(_png.size()) + "\r\n\r\n" + _png);
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString address(int i) const {
    return QStringLiteral("http://127.0.0.1:%1/cover-%2.png").arg(_server.serverPort()).arg(i);
  }

private:
  QTcpServer _server;
  QByteArray _png;
  QHash<QTcpSocket*, QByteArray> _requests;
};

// The board's size.
struct BoardBenchSize {
  int lists = 12;
  int cards = 60;  // per list
};

// The board: every third card a colour band, every tenth an image cover, one or two labels on
// most, a due date on some. `changedTitle` renames one card, as a refresh from elsewhere would;
// `numbered` is added to the numbers in the titles, so that they hold words not seen before.
BoardWorkspace boardBenchWorkspace(const BoardBenchImages& images, BoardBenchSize size,
                                   const QString& changedTitle = QString(), int numbered = 0) {
  static const char* colors[] = {"#e0643c", "#5f7ea6", "#3fa66b", "#b05fc7", "#d04f5f", "#8a8178"};
  BoardWorkspace::Fields fields;
  fields.board = Board({.id = kBoardBenchId, .name = QStringLiteral("Verbouwing"), .color = "#3fa66b"});
  for (int l = 0; l < 6; ++l) {
    fields.labels.append(QuorvelLabel(
        {.id = QStringLiteral("g%1").arg(l), .name = QStringLiteral("Label %1").arg(l), .color = colors[l]}));
  }
  for (int l = 0; l < size.lists; ++l) {
    const QString listId = QStringLiteral("l%1").arg(l);
    fields.lists.append(BoardList(
        {.id = listId, .boardId = kBoardBenchId, .name = QStringLiteral("Lijst %1").arg(l), .position = double(l)}));
    for (int i = 0; i < size.cards; ++i) {
      QuorvelCard::Fields card;
      card.id = QStringLiteral("c%1-%2").arg(l).arg(i);
      card.listId = listId;
      card.title = QStringLiteral("Kaart %1 van lijst %2 met een langere titel").arg(i + numbered).arg(l + numbered);
      if (l == size.lists / 2 - 1 && i == 2 && !changedTitle.isEmpty()) card.title = changedTitle;
      card.position = double(i);
      if (i % 3 == 0) card.coverColor = QString::fromLatin1(colors[(l + i) % 6]);
      if (i % 10 == 5) card.coverImageUrl = images.address(i % 3);
      if (i % 4 != 3) card.labelIds.append(QStringLiteral("g%1").arg((l + i) % 6));
      if (i % 5 == 0) card.labelIds.append(QStringLiteral("g%1").arg((l + i + 2) % 6));
      if (i % 6 == 1) card.dueDate = kBoardBenchNow.addDays(i % 12 - 4).toUTC();
      fields.cards.append(QuorvelCard(card));
    }
  }
  fields.signature = numbered > 0 ? 3 + numbered : changedTitle.isEmpty() ? 1 : 2;
  return BoardWorkspace(std::move(fields));
}

const BoardWorkspace* boardBenchLoaded = nullptr;

// The board's holder loads the bench's board at once, as a board opened before does.
class BoardBenchNotifier final : public BoardWorkspaceNotifier {
public:
  using BoardWorkspaceNotifier::BoardWorkspaceNotifier;
  QCoro::Task<BoardWorkspace> build() override { co_return *boardBenchLoaded; }
};

// The home lists the bench's board, held as after an earlier visit.
class BoardBenchBoards final : public BoardsNotifier {
public:
  QCoro::Task<QList<Board>> build() override { co_return QList<Board>{boardBenchLoaded->board()}; }
};

int boardBenchPaints = 0;

class BoardBenchPaintCount final : public QObject {
protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++boardBenchPaints;
    return QObject::eventFilter(watched, event);
  }
};

// What lies under the board page: a blank page, or the boards home as in the program.
enum class BoardBenchUnder { blank, home };

struct BoardBenchPage {
  explicit BoardBenchPage(BoardBenchSize size, BoardBenchUnder under = BoardBenchUnder::blank)
      : size(size),
        workspace(boardBenchWorkspace(images, size)),
        changed(boardBenchWorkspace(images, size, QStringLiteral("Kaart 2, hernoemd"))),
        frame(nullptr, timers),
        pickers(Pickers::real([] { return kBoardBenchNow; })),
        context{.state = container,
                .navigator = frame.navigator(),
                .messages = frame.messages(),
                .theme = theme,
                .timers = timers,
                .lifecycle = lifecycle,
                .pickers = pickers} {
    motion::setDurationScale(0);
    boardBenchLoaded = &workspace;
    // No server: a write or a real refresh would fail, and none is made.
    container.overrideWith(apiClientProvider, [](Ref&) {
      return std::make_shared<ApiClient>([] { return QStringLiteral("http://127.0.0.1:9"); },
                                         [] { return std::optional<QString>(QStringLiteral("tok")); },
                                         []() -> QCoro::Task<bool> { co_return false; });
    });
    container.overrideWith(preferenceStoreProvider, [](Ref&) -> std::shared_ptr<PreferenceStore> {
      return std::make_shared<MemoryPreferenceStore>();
    });
    container.overrideWith(clockProvider, [](Ref&) -> Clock { return [] { return kBoardBenchNow; }; });
    container.overrideWith(boardWorkspaceProvider,
                           [](const QString& id) { return std::make_shared<BoardBenchNotifier>(id); });
    container.overrideWith(boardsProvider, [] { return std::make_shared<BoardBenchBoards>(); });
    container.overrideWith(inboxProvider, [](Ref&) -> QCoro::Task<InboxInfo> {
      co_return InboxInfo({.boardId = QStringLiteral("inbox"), .listId = QStringLiteral("inbox-list")});
    });
    warmCovers();
    theme.follow(container);
    showPage(frame);
    if (under == BoardBenchUnder::home) {
      context.screenOpeners = &rootScreenOpeners();
      detach(frame.navigator().pushPage(new BoardsScreen(context)));
    } else {
      detach(frame.navigator().pushPage(new QWidget));
    }
    frame.navigator().finishTransition();
    // The holder holds the board before the page opens, as after an earlier visit.
    while (!container.read(boardWorkspaceProvider(kBoardBenchId)).hasValue()) QCoreApplication::processEvents();
  }

  void warmCovers() {
    for (int i = 0; i < 3; ++i) {
      CoverLoader& covers = *container.read(coverLoaderProvider);
      covers.load(images.address(i), &frame, [](const QImage&) {});
      while (!covers.cached(images.address(i))) QCoreApplication::processEvents();
    }
  }

  BoardScreen* open() {
    auto* screen = new BoardScreen(context, kBoardBenchId);
    detach(frame.navigator().pushPage(screen));
    frame.navigator().finishTransition();
    QCoreApplication::sendPostedEvents();
    return screen;
  }
  // Every card's height known in the columns the row shows (the others measure theirs once they
  // are first painted).
  static bool measured(BoardScreen* screen) {
    for (ListColumn* column : screen->findChildren<ListColumn*>())
      if (!column->visibleRegion().isEmpty() && !column->isMeasured()) return false;
    return true;
  }
  // Opened, and every height known: what a refresh, a drag or rest meet once the page has settled.
  BoardScreen* openComplete() {
    BoardScreen* screen = open();
    frame.repaint();
    while (!measured(screen)) QCoreApplication::processEvents();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return screen;
  }
  void close() {
    frame.navigator().pop();
    frame.navigator().finishTransition();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  void show(const BoardWorkspace& next) { container.notifier(boardWorkspaceProvider(kBoardBenchId))->setData(next); }

  BoardBenchSize size;
  BoardBenchImages images;
  BoardWorkspace workspace;
  BoardWorkspace changed;
  ProviderContainer container;
  test::ManualTimers timers;
  RootFrame frame;
  ThemeManager theme;
  AppLifecycle lifecycle;
  Pickers pickers;
  ScreenContext context;
};

BoardBenchSize boardBenchSize(const benchmark::State& state) { return {int(state.range(0)), int(state.range(1))}; }

void boardBenchSizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"lists", "cards"})->Args({12, 60})->Args({4, 2500});
}

// The first frame shows the tiles in view; the heights out of view are measured in steps after
// it, each counted in BM_BoardMeasureStep.
void BM_BoardFirstFrame(benchmark::State& state) {
  BoardBenchPage page(boardBenchSize(state));
  int tiles = 0;
  int widgets = 0;
  int renders = 0;
  for (auto _ : state) {
    const int before = CardTile::renderCount();
    BoardScreen* screen = page.open();
    page.frame.repaint();
    state.PauseTiming();
    renders = CardTile::renderCount() - before;
    tiles = int(screen->findChildren<CardTile*>().size());
    widgets = int(screen->findChildren<QWidget*>().size());
    page.close();
    state.ResumeTiming();
  }
  state.counters["cards"] = page.size.lists * page.size.cards;
  state.counters["tiles_in_first_frame"] = tiles;
  state.counters["tiles_rendered"] = renders;
  state.counters["widgets_in_first_frame"] = widgets;
}
BENCHMARK(BM_BoardFirstFrame)->Apply(boardBenchSizes)->Unit(benchmark::kMillisecond);

// From the data to the first frame and on until every card's height is known, so that every tile
// can be scrolled to where it stands. `words_shaped`: the title words measured for the first time
// in the last run (after the first run, none: the board's words are known).
void BM_BoardUsable(benchmark::State& state) {
  BoardBenchPage page(boardBenchSize(state));
  int turns = 0;
  int shaped = 0;
  for (auto _ : state) {
    const int before = WrapCount::shapedCount();
    BoardScreen* screen = page.open();
    page.frame.repaint();
    turns = 0;
    while (!BoardBenchPage::measured(screen)) {
      QCoreApplication::processEvents();
      ++turns;
    }
    state.PauseTiming();
    shaped = WrapCount::shapedCount() - before;
    page.close();
    state.ResumeTiming();
  }
  state.counters["turns"] = turns;
  state.counters["words_shaped"] = shaped;
}
BENCHMARK(BM_BoardUsable)->Apply(boardBenchSizes)->Unit(benchmark::kMillisecond);

// The same on a board whose titles hold numbers not seen before in the run, as a board opened
// for the first time: every number in them is a word measured anew.
void BM_BoardUsableUnseenTitles(benchmark::State& state) {
  BoardBenchPage page(boardBenchSize(state));
  // Across repetitions too: the words measured stay known for the run.
  static int numbered = 0;
  int shaped = 0;
  for (auto _ : state) {
    state.PauseTiming();
    numbered += 100'000;
    const BoardWorkspace unseen = boardBenchWorkspace(page.images, page.size, QString(), numbered);
    boardBenchLoaded = &unseen;
    page.show(unseen);
    QCoreApplication::processEvents();
    const int before = WrapCount::shapedCount();
    state.ResumeTiming();
    BoardScreen* screen = page.open();
    page.frame.repaint();
    while (!BoardBenchPage::measured(screen)) QCoreApplication::processEvents();
    state.PauseTiming();
    shaped = WrapCount::shapedCount() - before;
    page.close();
    boardBenchLoaded = &page.workspace;
    state.ResumeTiming();
  }
  state.counters["words_shaped"] = shaped;
}
BENCHMARK(BM_BoardUsableUnseenTitles)->Apply(boardBenchSizes)->Unit(benchmark::kMillisecond);

// One turn of the event loop after the first frame until every height is known: the slowest
// turn, and how many there were, so no step keeps the page from answering for long.
void BM_BoardMeasureStep(benchmark::State& state) {
  BoardBenchPage page(boardBenchSize(state));
  double slowest = 0;
  int steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BoardScreen* screen = page.open();
    page.frame.repaint();
    steps = 0;
    state.ResumeTiming();
    while (!BoardBenchPage::measured(screen)) {
      const auto start = std::chrono::steady_clock::now();
      QCoreApplication::processEvents();
      slowest = std::max(slowest,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      ++steps;
    }
    state.PauseTiming();
    page.close();
    state.ResumeTiming();
  }
  state.counters["steps"] = steps;
  state.counters["slowest_step_ms"] = slowest;
}
BENCHMARK(BM_BoardMeasureStep)->Apply(boardBenchSizes)->Unit(benchmark::kMillisecond);

void BM_BoardRefreshOneCardChanged(benchmark::State& state) {
  BoardBenchPage page(boardBenchSize(state));
  BoardScreen* screen = page.openComplete();
  bool flip = false;
  for (auto _ : state) {
    page.show((flip = !flip) ? page.changed : page.workspace);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  // One more, counted: tiles made anew, and tiles that worked out what they show again.
  QCoreApplication::processEvents();
  const QList<CardTile*> listBefore = screen->findChildren<CardTile*>();
  const QSet<CardTile*> before(listBefore.cbegin(), listBefore.cend());
  const int rendersBefore = CardTile::renderCount();
  page.show((flip = !flip) ? page.changed : page.workspace);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  int made = 0;
  for (CardTile* tile : screen->findChildren<CardTile*>()) made += !before.contains(tile);
  state.counters["tiles_made"] = made;
  state.counters["tiles_rebuilt"] = CardTile::renderCount() - rendersBefore - made;
  page.close();
}
BENCHMARK(BM_BoardRefreshOneCardChanged)->Apply(boardBenchSizes)->Unit(benchmark::kMicrosecond);

// Whether the page transition, or the board page itself, has painted since the last reset.
class BoardBenchFirstPaint final : public QObject {
public:
  bool painted = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && (watched->objectName() == QLatin1String("route-transition") ||
                                           watched->objectName() == QLatin1String("board-screen")))
      painted = true;
    return QObject::eventFilter(watched, event);
  }
};

void boardBenchSend(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
  const QPointF local = target->mapFromGlobal(global);
  QMouseEvent event(type, local, QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                    {});
  QCoreApplication::sendEvent(target, &event);
}

// One step of 7 px of a card dragged back and forth over four columns: the preview moves, the
// slot under it is found, and what changed is painted.
void BM_BoardDragStep(benchmark::State& state) {
  BoardBenchPage page(boardBenchSize(state));
  BoardScreen* screen = page.openComplete();
  QWidget* tile = screen->findChild<QWidget*>(QStringLiteral("card-tile-c1-1"));
  const QPoint start = tile->mapToGlobal(tile->rect().center());
  boardBenchSend(tile, QEvent::MouseButtonPress, start, Qt::LeftButton);
  page.timers.advance(500ms);
  DragController& controller = page.frame.dragLayer().controller();
  if (!controller.isDragging()) state.SkipWithError("the drag did not start");
  QCoreApplication::processEvents();
  const int span = 4 * 280;
  int step = 0;
  for (auto _ : state) {
    const int along = (++step * 7) % (2 * span);
    const int x = along < span ? along : 2 * span - along;
    boardBenchSend(tile, QEvent::MouseMove, start + QPoint(x, (step % 40) * 3), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  controller.cancel();
  QCoreApplication::processEvents();
  page.close();
}
BENCHMARK(BM_BoardDragStep)->Apply(boardBenchSizes)->Unit(benchmark::kMicrosecond);

// A tap on the board's tile on the home, the board's data held (it was opened once before), to
// the end of the first frame that shows the board page: the first frame of the page transition,
// at the program's own speed. `push_ms`: the part before that frame, in the tap's handler (the
// page made, and the pictures of the home and of the page that the transition moves).
void BM_BoardTapToFirstFrame(benchmark::State& state) {
  BoardBenchPage page(boardBenchSize(state), BoardBenchUnder::home);
  motion::setDurationScale(1);
  auto* tile = page.frame.findChild<QWidget*>(QStringLiteral("board-tile-") + kBoardBenchId);
  if (!tile) {
    state.SkipWithError("the home shows no tile for the board");
    return;
  }
  const auto settle = [](std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents();
  };
  const auto tap = [tile] {
    const QPoint at = tile->mapToGlobal(tile->rect().center());
    boardBenchSend(tile, QEvent::MouseButtonPress, at, Qt::LeftButton);
    boardBenchSend(tile, QEvent::MouseButtonRelease, at, Qt::NoButton);
  };
  BoardBenchFirstPaint watch;
  qApp->installEventFilter(&watch);
  // Once before, as the visit that left the board's data held; the home's tiles have come in.
  settle(400ms);
  tap();
  page.frame.navigator().finishTransition();
  page.close();
  settle(100ms);
  double push = 0;
  for (auto _ : state) {
    watch.painted = false;
    const auto start = std::chrono::steady_clock::now();
    tap();
    push = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    while (!watch.painted) QCoreApplication::processEvents();
    state.PauseTiming();
    if (page.frame.navigator().routes().size() != 2) state.SkipWithError("the tap opened no page");
    page.frame.navigator().finishTransition();
    page.close();
    settle(100ms);
    state.ResumeTiming();
  }
  qApp->removeEventFilter(&watch);
  motion::setDurationScale(0);
  state.counters["push_ms"] = push;
}
BENCHMARK(BM_BoardTapToFirstFrame)->Apply(boardBenchSizes)->Unit(benchmark::kMillisecond);

// The open board with nothing changing: what runs and what paints while time passes.
void BM_BoardIdle(benchmark::State& state) {
  BoardBenchPage page(boardBenchSize(state));
  page.openComplete();
  BoardBenchPaintCount counter;
  qApp->installEventFilter(&counter);
  boardBenchPaints = 0;
  for (auto _ : state) {
    // Just short of the refresh, then a turn of the loop.
    page.timers.advance(1ms);
    QCoreApplication::processEvents();
  }
  qApp->removeEventFilter(&counter);
  int qtTimers = 0, animations = 0;
  QList<QObject*> objects = page.frame.findChildren<QObject*>();
  objects.append(&page.frame);
  for (QObject* object : objects) {
    qtTimers += int(QAbstractEventDispatcher::instance()->registeredTimers(object).size());
    if (auto* animation = qobject_cast<QAbstractAnimation*>(object))
      animations += animation->state() == QAbstractAnimation::Running;
  }
  state.counters["paints"] = boardBenchPaints;
  state.counters["qt_timers"] = qtTimers;
  state.counters["running_animations"] = animations;
  state.counters["clock_timers"] = page.timers.running();
  page.close();
}
BENCHMARK(BM_BoardIdle)->Apply(boardBenchSizes)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
