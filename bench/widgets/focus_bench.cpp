/*
 * Measures what one second of a running focus session costs in time and in widget paints. The
 * screen runs on a provider container whose preferences, clock, board and checklist are replaced
 * by values held in memory. A stored session is written first, then the screen is shown and left
 * to settle, and only then does the counting start. Each pass moves the date and the manual timers
 * one second on and delivers the repaint that follows, while an application-wide event filter
 * sorts the paints by where they land.
 */
#include "bench/widgets/widget_bench.h"

#include "app/root/root_frame.h"
#include "app/screens/focus/focus_clock.h"
#include "app/screens/focus/focus_screen.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/checklist_notifier.h"
#include "app/state/focus_session_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"

#include <nlohmann/json.hpp>

#include <QEvent>

namespace {

using namespace quorvel;
using namespace quorvel::bench;
using namespace std::chrono_literals;

// The board as loaded, without a server.
class FocusBenchWorkspace final : public BoardWorkspaceNotifier {
public:
  using BoardWorkspaceNotifier::BoardWorkspaceNotifier;
  // Nothing is awaited here, so the board is complete without a turn of the event loop. The card's
  // id has to stay "c1", which both the stored session and the screen refer to.
  QCoro::Task<BoardWorkspace> build() override {
    QuorvelCard::Fields card{.id = QStringLiteral("c1"),
                             .listId = QStringLiteral("l1"),
                             .title = QStringLiteral("Offerte aannemer nakijken")};
    card.durationMinutes = 45;
    co_return BoardWorkspace({.board = Board({.id = QStringLiteral("b1"), .name = QStringLiteral("Verbouwing")}),
                              .cards = {QuorvelCard(card)}});
  }
};

class FocusBenchChecklist final : public ChecklistNotifier {
public:
  using ChecklistNotifier::ChecklistNotifier;
  QCoro::Task<QList<ChecklistItem>> build() override {
    QList<ChecklistItem> items;
    // Item 0 is done and items 1 and 2 are open, so the list holds both states.
    for (int i = 0; i < 3; ++i)
      items.append(ChecklistItem({.id = QStringLiteral("i%1").arg(i),
                                  .cardId = QStringLiteral("c1"),
                                  .text = QStringLiteral("Stap %1").arg(i + 1),
                                  .done = i == 0,
                                  .position = double(i)}));
    co_return items;
  }
};

// Counts the paints of the clock, of the rest of the screen, and of what lies outside the screen
// (the frame's overlays above it).
class FocusBenchPaints final : public QObject {
public:
  // Both widgets are borrowed and must outlive the filter's use. The screen may not be null, since
  // the filter calls it for painted widgets other than the clock.
  FocusBenchPaints(QWidget* clock, QWidget* screen) : _clock(clock), _screen(screen) {}
  long clock = 0;
  long screen = 0;
  long outside = 0;

protected:
  // Returns false on every path, so counting never holds back an event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Tested before the screen's branch, because a clock inside the screen would otherwise count
    // as the screen's paint.
    if (widget == _clock) {
      ++clock;
    } else if (widget == _screen || _screen->isAncestorOf(widget)) {
      ++screen;
    } else {
      ++outside;
    }
    return false;
  }

private:
  QWidget* _clock;
  QWidget* _screen;
};

// One second of a running session: the clock's tick and the repaint it asks for.
void BM_FocusClockTick(benchmark::State& state) {
  motion::setDurationScale(0);
  // The clock override below reads this variable by reference, so it stands before the container
  // and outlives it.
  QDateTime now(QDate(2026, 3, 11), QTime(10, 0));
  auto prefs = std::make_shared<MemoryPreferenceStore>();
  // Started 600 seconds before 10:00, the session is ten minutes old at first and 601 seconds old
  // at the first tick.
  prefs->setString(
      QStringLiteral("focus_session"),
      QString::fromStdString(FocusSession::start(QStringLiteral("c1"), now.addSecs(-600)).toJson().dump()));
  ProviderContainer container;
  container.overrideWith(preferenceStoreProvider, [prefs](Ref&) -> std::shared_ptr<PreferenceStore> { return prefs; });
  container.overrideWith(clockProvider, [&now](Ref&) -> Clock { return [&now] { return now; }; });
  container.overrideWith(boardWorkspaceProvider,
                         [](const QString& id) { return std::make_shared<FocusBenchWorkspace>(id); });
  container.overrideWith(checklistItemsProvider,
                         [](const QString& id) { return std::make_shared<FocusBenchChecklist>(id); });
  ThemeManager theme;
  theme.follow(container);
  test::ManualTimers timers;
  AppLifecycle lifecycle;
  Pickers pickers;
  // Declared after the container, theme and timers, so it is destroyed before them.
  RootFrame frame(nullptr, timers);
  ScreenContext context{container, frame.navigator(), frame.messages(), theme, timers, lifecycle, pickers};
  detach(frame.navigator().pushPage(new FocusScreen(context, QStringLiteral("b1"), QStringLiteral("c1"))));
  showPage(frame);
  frame.navigator().finishTransition();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  auto* clock = frame.findChild<FocusClock*>(QStringLiteral("focus-clock"));
  // A missing, hidden or stopped clock would give figures for idle passes, so the run ends with an
  // error instead.
  if (!clock || !clock->isVisible() || !clock->isTicking()) {
    state.SkipWithError("the focus clock does not run");
    return;
  }
  FocusBenchPaints paints(clock, frame.findChild<FocusScreen*>());
  qApp->installEventFilter(&paints);
  for (auto _ : state) {
    // The date moves before the timers fire, so a tick at 10:00:00 already reads 10:00:01.
    now = now.addSecs(1);
    timers.advance(1s);
    // The repaint the tick asked for, as the next frame does it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  }
  qApp->removeEventFilter(&paints);
  // Converted to double before dividing: 500 paints in 1000 ticks give 0.5, where whole numbers
  // would give 0.
  state.counters["clock_paints_per_tick"] = benchmark::Counter(double(paints.clock) / double(state.iterations()));
  state.counters["screen_paints_per_tick"] = benchmark::Counter(double(paints.screen) / double(state.iterations()));
  state.counters["frame_overlay_paints_per_tick"] =
      benchmark::Counter(double(paints.outside) / double(state.iterations()));
}
BENCHMARK(BM_FocusClockTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return quorvel::bench::runWidgetBenchmarks(argc, argv); }
