// The card sheet on a card with 30 checklist items and 10 labels, its board's data held in the
// container: from the tap to the sheet's first painted frame (the page's picture and its blur
// included), a keystroke in the title (and how many other parts it rebuilt), and a background
// refresh of the board while the sheet is open.

#include "bench/widgets/widget_bench.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/root/root_frame.h"
#include "app/root/root_screen_openers.h"
#include "app/screens/card/card_detail_sheet.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/checklist_notifier.h"
#include "app/state/spent_seconds_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/backdrop_guard.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_surface.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/provider_container.h"

namespace {

using namespace quorvel;
using namespace quorvel::bench;

// The open card comes out the same for any revision. Only the titles of the other forty cards
// carry the number, so card 7 of revision 3 reads "Kaart 7 (3)", and a refresh changes the board
// but not the card in the sheet.
BoardWorkspace benchWorkspace(int revision) {
  QList<QuorvelLabel> labels;
  QStringList ids;
  for (int i = 0; i < 10; ++i) {
    const QString id = QStringLiteral("lab") + QString::number(i);
    labels.append(QuorvelLabel(
        {.id = id, .name = QStringLiteral("Label ") + QString::number(i), .color = QStringLiteral("#5f7ea6")}));
    // Even numbers only: the board has ten labels and the open card wears five of them, lab0 to
    // lab8, so there are chosen and unchosen ones.
    if (i % 2 == 0) ids.append(id);
  }
  QList<QuorvelCard> cards;
  // "open" is also the cardId of the checklist items and the id SheetBench opens, and
  // checklistTotal has to agree with the 30 items BenchChecklist makes.
  cards.append(QuorvelCard({.id = QStringLiteral("open"),
                            .listId = QStringLiteral("l1"),
                            .title = QStringLiteral("Verhuisdozen inpakken"),
                            .description = QStringLiteral("Alles voor zaterdag."),
                            .dueDate = QDateTime(QDate(2026, 3, 14), QTime(17, 0)),
                            .remindMinutesBefore = 60,
                            .labelIds = ids,
                            .checklistTotal = 30,
                            .durationMinutes = 90,
                            .priority = 2}));
  for (int i = 0; i < 40; ++i) {
    cards.append(QuorvelCard({.id = QStringLiteral("c") + QString::number(i),
                              .listId = QStringLiteral("l1"),
                              .title = QStringLiteral("Kaart %1 (%2)").arg(i).arg(revision),
                              .position = double(i + 1)}));
  }
  return BoardWorkspace(
      {.board = Board({.id = QStringLiteral("b1"), .name = QStringLiteral("Verbouwing")}),
       .lists = {BoardList(
           {.id = QStringLiteral("l1"), .boardId = QStringLiteral("b1"), .name = QStringLiteral("Backlog")})},
       .cards = cards,
       .labels = labels});
}

// Ignores the id when building, so any board asked for gets the data of "b1" at revision 0.
class BenchBoard final : public BoardWorkspaceNotifier {
public:
  explicit BenchBoard(QString id) : BoardWorkspaceNotifier(std::move(id)) {}
  QCoro::Task<BoardWorkspace> build() override { co_return benchWorkspace(0); }
};

// Gives thirty items whatever the card id. Items i0 to i10 are done and the other nineteen open,
// so the list has rows of both kinds.
class BenchChecklist final : public ChecklistNotifier {
public:
  explicit BenchChecklist(QString id) : ChecklistNotifier(std::move(id)) {}
  QCoro::Task<QList<ChecklistItem>> build() override {
    QList<ChecklistItem> items;
    for (int i = 0; i < 30; ++i)
      items.append(ChecklistItem({.id = QStringLiteral("i") + QString::number(i),
                                  .cardId = QStringLiteral("open"),
                                  .text = QStringLiteral("Doos %1 inpakken").arg(i + 1),
                                  .done = i < 11,
                                  .position = double(i)}));
    co_return items;
  }
};

// A busy page under the sheet, so its picture has something to blur.
class BenchPage final : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.fillRect(rect(), pal.background);
    for (int i = 0; i < 60; ++i) {
      p.setPen(Qt::NoPen);
      p.setBrush(pal.surface);
      // Column i % 6, row i / 6: card 7 stands in column 1, row 1, at x 216 and y 80, and the last
      // card ends at 1204 by 648.
      p.drawRoundedRect(QRect(16 + (i % 6) * 200, 16 + (i / 6) * 64, 188, 56), 12, 12);
    }
  }
};

// Lives through a whole run, so setting it up stays outside the timed loop. Its methods drive the
// event loop by hand. The waits for the sheet and its paint have no time limit: a sheet that never
// appears hangs the bench.
struct SheetBench {
  SheetBench() {
    motion::setDurationScale(0);
    // As in the run: the crash guard has its store, so every opening takes the page's picture.
    setBackdropPreferences(std::make_shared<MemoryPreferenceStore>());
    // The overrides must stand before the first read below, or that read would reach the real
    // providers.
    state.overrideWith(boardWorkspaceProvider, [](const QString& id) { return std::make_shared<BenchBoard>(id); });
    state.overrideWith(checklistItemsProvider, [](const QString& id) { return std::make_shared<BenchChecklist>(id); });
    state.overrideWith(spentSecondsProvider, [](Ref&, const QString&) -> QCoro::Task<int> { co_return 0; });
    frame.resize(kPageSize);
    page = new BenchPage;
    navigator().pushPage(page);
    frame.show();
    navigator().finishTransition();
    // The holders load once, as an open board has them.
    state.read(boardWorkspaceProvider(QStringLiteral("b1")));
    state.read(checklistItemsProvider(QStringLiteral("open")));
    // Ten is a fixed number of turns, not a wait on a result. If the loads come to need more,
    // raise it, or their work lands in the first timed opening.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }

  ~SheetBench() { setBackdropPreferences(nullptr); }

  Navigator& navigator() { return frame.navigator(); }
  // Looked up afresh at each call, because sheets come and go. value(0) gives null on an empty
  // list, which open and close take as the sign that no sheet is there.
  CardDetailSheet* sheet() { return frame.findChildren<CardDetailSheet*>().value(0); }

  // Opens the sheet and runs until its panel has painted its first frame.
  void open() {
    openCardSheet(context, page, QStringLiteral("b1"), QStringLiteral("open"));
    while (!sheet()) QCoreApplication::processEvents();
    untilPainted(sheet()->findChild<QWidget*>(QStringLiteral("card-sheet-panel")));
  }
  // The rows that follow the first frame, and what else was posted.
  void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  // Runs the event loop until `widget` has been painted.
  void untilPainted(QWidget* widget) {
    PaintSeen seen;
    // The filter goes on before update() asks for a paint, so that paint cannot be missed. It sees
    // the event ahead of the widget, but the flag is read only after processEvents returns, when
    // the painting is done too.
    widget->installEventFilter(&seen);
    navigator().finishTransition();
    widget->update();
    while (!seen.painted) QCoreApplication::processEvents();
    widget->removeEventFilter(&seen);
  }
  struct PaintSeen final : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) painted = true;
      // False passes the event on; true would swallow the paint and leave the panel undrawn.
      return false;
    }
    bool painted = false;
  };
  void close() {
    if (Route* route = Route::of(sheet())) route->close();
    navigator().finishTransition();
    while (sheet()) {
      // Repeated processEvents calls with no event loop running leave deferred deletes waiting, so
      // they are sent explicitly. Without this the sheet could stay alive and the loop would not
      // end.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }

  ProviderContainer state;
  ThemeManager theme;
  AppLifecycle lifecycle;
  RootFrame frame;
  // A fixed clock, three days before the open card's due date, so that date lies ahead whatever
  // day the bench runs.
  Pickers pickers = Pickers::real([] { return QDateTime(QDate(2026, 3, 11), QTime(10, 0)); });
  // Members are initialised in the order they are declared, so state, theme, lifecycle, frame and
  // pickers have to stay above this one.
  ScreenContext context{.state = state,
                        .navigator = frame.navigator(),
                        .messages = frame.messages(),
                        .theme = theme,
                        .timers = systemTimers(),
                        .lifecycle = lifecycle,
                        .pickers = pickers,
                        .screenOpeners = &rootScreenOpeners()};
  QWidget* page = nullptr;
  QImage image{kPageSize, QImage::Format_ARGB32_Premultiplied};
};

// Closing runs with the clock paused, so each iteration starts from a page without a sheet, its
// board data already loaded.
void BM_CardSheetTapToFirstFrame(benchmark::State& st) {
  SheetBench bench;
  for (auto _ : st) {
    bench.open();
    st.PauseTiming();
    bench.close();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_CardSheetTapToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same opening with an empty panel: what the glass sheet's picture and frame cost alone.
void BM_EmptyGlassSheetTapToFirstFrame(benchmark::State& st) {
  SheetBench bench;
  for (auto _ : st) {
    // Does two jobs: the builder sets it once the content exists, and it turns null by itself when
    // the content is deleted, which ends the second loop. The builder refers to both locals, so
    // the iteration must outlast the sheet.
    QPointer<QWidget> shown;
    QWidget* panel = nullptr;
    detach(showGlassSheetResult(bench.page, [&shown, &panel]() -> QWidget* {
      auto* content = new QWidget;
      auto* column = new QVBoxLayout(content);
      column->addStretch(1);
      panel = new GlassSurface(new QWidget, {.borderRadius = 32, .opacity = 0.6});
      panel->setMinimumHeight(540);
      column->addWidget(panel);
      shown = content;
      return content;
    }));
    while (!shown) QCoreApplication::processEvents();
    bench.untilPainted(panel);
    st.PauseTiming();
    if (Route* route = Route::of(shown)) route->close();
    bench.navigator().finishTransition();
    while (shown) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
    st.ResumeTiming();
  }
}
BENCHMARK(BM_EmptyGlassSheetTapToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Making the sheet alone, not shown: what its parts cost before any layout or paint.
void BM_CardSheetBuild(benchmark::State& st) {
  SheetBench bench;
  for (auto _ : st) {
    // The sheet has no parent to delete it, so it is deleted by hand, with the clock paused to
    // keep teardown out of the figure.
    auto* sheet = new CardDetailSheet(bench.context, QStringLiteral("b1"), QStringLiteral("open"));
    st.PauseTiming();
    delete sheet;
    st.ResumeTiming();
  }
}
BENCHMARK(BM_CardSheetBuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CardSheetTitleKeystroke(benchmark::State& st) {
  SheetBench bench;
  bench.open();
  bench.settle();
  auto* title = bench.sheet()->findChild<QLineEdit*>(QStringLiteral("card-title"));
  title->setFocus();
  // Held by value, so rebuilds during the run cannot move the starting figures.
  const CardDetailSheet::Renders before = bench.sheet()->renders();
  const QString start = title->text();
  int typed = 0;
  for (auto _ : st) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // sendEvent returns after the line edit has handled the key; the processEvents below then runs
    // what that posted, so both count in the time.
    QCoreApplication::sendEvent(title, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(title, &release);
    QCoreApplication::processEvents();
    // A title of a title's length: left to grow, its length would follow the number of
    // iterations, and so the speed being measured.
    if (++typed == 32) {
      st.PauseTiming();
      title->setText(start);
      QCoreApplication::processEvents();
      typed = 0;
      st.ResumeTiming();
    }
  }
  const CardDetailSheet::Renders& after = bench.sheet()->renders();
  // A total over all iterations, not a figure per keystroke. Rebuilds caused by the resets of the
  // title count too.
  st.counters["rebuilt"] =
      double((after.cover - before.cover) + (after.labels - before.labels) + (after.due - before.due) +
             (after.planning - before.planning) + (after.checklist - before.checklist) + (after.focus - before.focus));
}
BENCHMARK(BM_CardSheetTitleKeystroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CardSheetBackgroundRefresh(benchmark::State& st) {
  SheetBench bench;
  bench.open();
  bench.settle();
  const auto board = bench.state.notifier(boardWorkspaceProvider(QStringLiteral("b1")));
  int revision = 0;
  for (auto _ : st) {
    st.PauseTiming();
    // Made with the clock paused, as only taking in the new data is measured. The first revision
    // here is 1, because the board already holds 0, so each refresh brings forty changed titles.
    BoardWorkspace next = benchWorkspace(++revision);
    st.ResumeTiming();
    board->setData(std::move(next));
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_CardSheetBackgroundRefresh)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
