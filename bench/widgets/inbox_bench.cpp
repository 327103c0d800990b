#include "bench/widgets/inbox_bench_data.h"
#include "bench/widgets/widget_bench.h"

#include "app/screens/inbox/inbox_screen.h"
#include "app/theme/motion.h"

#include <QCoreApplication>

#include <memory>

namespace {

using namespace quorvel;
using namespace quorvel::bench;

constexpr int kInboxBenchCards = 500;

// Until the holders have their first values and posted layouts and paints have run.
void inboxBenchSettle() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// From making the page to its first painted frame, with the inbox's 500 cards already loaded.
void BM_InboxFirstFrame500(benchmark::State& state) {
  motion::setDurationScale(0);
  InboxBenchScope scope(inboxBenchWorkspace(kInboxBenchCards));
  {
    // The holders load once, before anything is timed.
    InboxScreen warm(*scope.context);
    inboxBenchSettle();
  }
  for (auto _ : state) {
    auto page = std::make_unique<InboxScreen>(*scope.context);
    showPage(*page);
    inboxBenchSettle();
    state.PauseTiming();
    page.reset();
    inboxBenchSettle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InboxFirstFrame500)->Unit(benchmark::kMillisecond);

// A refresh that brought one changed card: the page takes the new workspace, updates that one
// row, lays out and repaints what changed.
void BM_InboxRefreshOneCardChanged500(benchmark::State& state) {
  motion::setDurationScale(0);
  InboxBenchScope scope(inboxBenchWorkspace(kInboxBenchCards));
  InboxScreen page(*scope.context);
  showPage(page);
  inboxBenchSettle();
  const BoardWorkspace versions[] = {inboxBenchWorkspace(kInboxBenchCards, 7, 1),
                                     inboxBenchWorkspace(kInboxBenchCards, 7, 2)};
  int turn = 0;
  for (auto _ : state) {
    scope.inbox().replace(versions[++turn % 2]);
    inboxBenchSettle();
  }
}
BENCHMARK(BM_InboxRefreshOneCardChanged500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
