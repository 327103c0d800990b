/*
 * Measures the search page without a server: made-up hits are handed to a provider override, so
 * the cost left is that of the page and its widgets. Both benchmarks build a bench page holder
 * first, take its context, construct a search screen on its frame and drive the field with
 * synthetic key events. One makes a new page for each iteration and times Enter up to the render;
 * the other keeps a single page and times alternating keystrokes.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "app/models/search_hit.h"
#include "app/root/root_frame.h"
#include "app/screens/search/search_hit_list.h"
#include "app/screens/search/search_screen.h"
#include "app/state/search_results_provider.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/text/text_field.h"
#include "bench/widgets/widget_bench.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"

namespace {

using namespace quorvel;

// `count` hits over five boards, a third with labels, half with a due date, some completed.
QList<SearchHit> manyHits(int count) {
  // Both arrays are indexed with i % 5, so they must keep at least five entries each.
  static const char* boards[] = {"Verbouwing", "Deze week", "Gezin", "Zomervakantie", "Werk"};
  static const char* colors[] = {"#3fa66b", "#5b8def", "#d04f5f", "#e0643c", "#b05fc7"};
  QList<SearchHit> hits;
  for (int i = 0; i < count; ++i) {
    QuorvelCard::Fields card;
    card.id = QStringLiteral("c%1").arg(i);
    // Lists cycle by seven and boards by five, so one list id turns up under several boards: hit 0
    // is l0 on b0, hit 7 is l0 on b2.
    card.listId = QStringLiteral("l%1").arg(i % 7);
    card.title = QStringLiteral("Offerte nummer %1 voor de keuken en de badkamer nakijken").arg(i);
    card.completed = i % 9 == 0;
    // Only even i get here, so the days are odd, 1 to 27 March: i = 30 gives 30 % 28 = 2, the 3rd.
    // The remainder keeps the date valid for any count.
    if (i % 2 == 0) card.dueDate = QDateTime(QDate(2026, 3, 1 + i % 28), QTime(9, 0));
    QList<SearchLabel> labels;
    if (i % 3 == 0) {
      labels << SearchLabel({.name = QStringLiteral("klus"), .color = QStringLiteral("#e0803c")})
             << SearchLabel({.name = QStringLiteral("wachten"), .color = QStringLiteral("#8a8178")});
    }
    hits << SearchHit({.card = UpcomingCard({.card = QuorvelCard(card),
                                             .listName = QStringLiteral("In uitvoering"),
                                             .boardId = QStringLiteral("b%1").arg(i % 5),
                                             .boardName = QString::fromUtf8(boards[i % 5]),
                                             .boardColor = QString::fromUtf8(colors[i % 5])}),
                       .labels = labels});
  }
  return hits;
}

// sendEvent delivers synchronously, so the target's handlers have run when this returns, and the
// events can live on the stack. The text matters as well as the key: a line edit inserts the text.
void press(QWidget* target, Qt::Key key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &up);
}

// The page over a container whose search answers at once with `hits`.
struct SearchBenchPage {
  explicit SearchBenchPage(QList<SearchHit> hits) {
    motion::setDurationScale(0);
    container.overrideWith(preferenceStoreProvider, [](Ref&) -> std::shared_ptr<PreferenceStore> {
      return std::make_shared<MemoryPreferenceStore>();
    });
    // The query is ignored, so any text gets the same hits. There is no co_await before the
    // co_return, and copying the QList only shares its data.
    container.overrideWith(
        searchResultsProvider,
        [hits = std::move(hits)](Ref&, const SearchQuery&) -> QCoro::Task<QList<SearchHit>> { co_return hits; });
    bench::showPage(frame);
  }

  ScreenContext context() {
    return {.state = container,
            .navigator = frame.navigator(),
            .messages = frame.messages(),
            .theme = theme,
            .timers = timers,
            .lifecycle = lifecycle,
            .pickers = pickers};
  }

  ProviderContainer container;
  test::ManualTimers timers;
  // Declared after timers, which it is constructed with; members are destroyed in reverse, so the
  // frame goes first.
  RootFrame frame{nullptr, timers};
  ThemeManager theme;
  AppLifecycle lifecycle;
  Pickers pickers = Pickers::real([] { return QDateTime(QDate(2026, 3, 11), QTime(10, 15)); });
};

// Enter on a query whose 500 hits are at hand, up to the first painted frame of a new page: the
// rows measured and placed, the page laid out and what is in view painted.
void BM_SearchHitsFirstFrame(benchmark::State& state) {
  SearchBenchPage bench(manyHits(int(state.range(0))));
  ScreenContext context = bench.context();
  // Made once outside the loop, so its allocation is not timed.
  QImage image(bench::kPageSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    auto* page = new SearchScreen(context, &bench.frame);
    page->setGeometry(QRect(QPoint(), bench::kPageSize));
    page->show();
    // Events from showing the empty page run here, while the clock is paused.
    QCoreApplication::processEvents();
    QLineEdit* line = page->findChild<TextField*>(QStringLiteral("search-field"))->lineEdit();
    auto* hits = page->findChild<SearchHitList*>();
    line->setText(QStringLiteral("offerte"));
    state.ResumeTiming();
    press(line, Qt::Key_Return, QStringLiteral("\r"));
    while (hits->count() < state.range(0)) QCoreApplication::processEvents();
    // Delivers the pending layout requests of all widgets now, so that the render below sees
    // settled geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QPainter painter(&image);
    page->render(&painter);
    painter.end();
    state.PauseTiming();
    delete page;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SearchHitsFirstFrame)->Arg(500)->Unit(benchmark::kMillisecond);

// One keystroke in the field while 500 hits are shown, before the debounce applies it: the key,
// the timer started again and the field's repaint.
void BM_SearchKeystroke(benchmark::State& state) {
  SearchBenchPage bench(manyHits(500));
  ScreenContext context = bench.context();
  auto* page = new SearchScreen(context, &bench.frame);
  page->setGeometry(QRect(QPoint(), bench::kPageSize));
  page->show();
  QLineEdit* line = page->findChild<TextField*>(QStringLiteral("search-field"))->lineEdit();
  line->setFocus();
  line->setText(QStringLiteral("offerte"));
  press(line, Qt::Key_Return, QStringLiteral("\r"));
  while (page->findChild<SearchHitList*>()->count() < 500) QCoreApplication::processEvents();
  // Alternates x and Backspace, so the text goes from offerte to offertex and back instead of
  // growing with the iterations.
  bool add = true;
  for (auto _ : state) {
    if (add) {
      press(line, Qt::Key_X, QStringLiteral("x"));
    } else {
      press(line, Qt::Key_Backspace, QString());
    }
    add = !add;
    // Runs the repaint the key asked for. The manual timers are not advanced in this benchmark.
    QCoreApplication::processEvents();
  }
  state.SetLabel(page->appliedQuery().text.toStdString());
  // Must go before bench does: theme, lifecycle and pickers are declared after the frame, so they
  // are destroyed before it, and a page left to the frame would outlive them.
  delete page;
}
// Takes no Arg: the 500 stands in both manyHits and the wait loop, and the wait would not end if
// it asked for more hits than were made.
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return quorvel::bench::runWidgetBenchmarks(argc, argv); }
