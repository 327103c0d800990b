#include "bench/widgets/inbox_bench_data.h"
#include "bench/widgets/widget_bench.h"

#include "app/screens/inbox/swipe_deck.h"
#include "app/screens/inbox/swipe_sort_screen.h"
#include "app/theme/motion.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using namespace quorvel;
using namespace quorvel::bench;

// Until the holders have their first values and posted layouts and paints have run.
void swipeBenchSettle() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void swipeBenchMouse(QWidget* target, QEvent::Type type, QPointF at, qint64 ms) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, target->mapToGlobal(at), button, held, {});
  event.setTimestamp(quint64(ms));
  QCoreApplication::sendEvent(target, &event);
}

// One pointer move while the front card is held: the offset changes, the face turns and leans
// (hint and border), and what moved is repainted.
void BM_SwipeDeckPointerMove(benchmark::State& state) {
  motion::setDurationScale(0);
  InboxBenchScope scope(inboxBenchWorkspace(20));
  SwipeSortScreen page(*scope.context);
  showPage(page);
  swipeBenchSettle();
  QWidget* card = page.findChild<QWidget*>(QStringLiteral("sort-card"));
  if (!card || !card->isVisible()) {
    state.SkipWithError("no front card");
    return;
  }
  const QPointF start = QRectF(card->rect()).center();
  qint64 ms = 0;
  swipeBenchMouse(card, QEvent::MouseButtonPress, start, ms);
  int step = 0;
  for (auto _ : state) {
    // Sways between the dead zone and past the hint, never letting go.
    const double x = 100 * std::sin(step++ * 0.15);
    ms += 8;
    swipeBenchMouse(card, QEvent::MouseMove, start + QPointF(x, 0.3 * x), ms);
    swipeBenchSettle();
  }
  swipeBenchMouse(card, QEvent::MouseButtonRelease, start, ms);
}
BENCHMARK(BM_SwipeDeckPointerMove)->Unit(benchmark::kMillisecond);

// The frames of a fly-out: the front card moves along its ease-in path over 260 ms towards the
// right edge, turning as it goes; each iteration is one 16 ms frame. The slowest frame is reported.
void BM_SwipeDeckFlyOutFrame(benchmark::State& state) {
  motion::setDurationScale(0);
  QList<QuorvelCard> cards;
  for (int i = 0; i < 3; ++i) cards.append(inboxBenchCard(i + 1, QStringLiteral("Kaart %1 om te sorteren").arg(i)));
  SwipeDeck deck;
  showPage(deck);
  deck.setCards(cards);
  swipeBenchSettle();
  const QSizeF area = deck.area();
  const QPointF from(130, 20);
  const QPointF to(1.3 * area.width(), 0.4 * from.y());
  const int frames = 260 / int(kFrame.count()) + 1;
  const QEasingCurve curve = motion::easeIn();
  int frame = 0;
  double slowest = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const double t = double(frame % (frames + 1)) / frames;
    deck.setOffset(from + (to - from) * curve.valueForProgress(t));
    swipeBenchSettle();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
    slowest = std::max(slowest, took.count());
    ++frame;
  }
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_SwipeDeckFlyOutFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
