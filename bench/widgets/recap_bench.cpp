/*
 * Times the painting of a recap page while a slide's contents move in, with animation time driven
 * by a manual clock. A fixed week of review data goes into a page pushed on a root frame, and the
 * page is painted into one reused image for each frame. When an entrance is over, the restart step
 * moves to the neighbouring slide, so the run swings between two slides. The page's opening
 * transition has to be finished first, or its motion would mix with the entrance.
 */
#include "bench/widgets/widget_bench.h"

#include "app/root/root_frame.h"
#include "app/screens/review/recap_screen.h"
#include "app/screens/review/recap_slide_body.h"
#include "app/services/local_time.h"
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

namespace {

using namespace quorvel;
using namespace quorvel::bench;
using namespace std::chrono_literals;

WeekReview recapBenchWeek() {
  WeekReview review;
  review.week = localMidnight(QDate(2026, 3, 9));
  // One entry for each day from Monday 9 March: 17 in all, with the highest, 5, on Tuesday.
  review.doneByDay = {3, 5, 2, 4, 1, 0, 2};
  review.focusSecondsByDay = {1800, 2400, 0, 3600, 600, 0, 0};
  review.plannedMinutes = 600;
  review.plannedDoneMinutes = 420;
  // The third value falls from 5 to 2 over the four tasks.
  for (int i = 0; i < 4; ++i)
    review.postponed.push_back(
        ReviewPostponed({QStringLiteral("p%1").arg(i), QStringLiteral("Uitgestelde taak %1").arg(i), 5 - i,
                         QStringLiteral("b1"), QStringLiteral("Thuis")}));
  return review;
}

// One frame of a slide's entrance: the titles, number, bars and lines moving in over the slide's
// colour, the whole page painted. Between the done slide (bars) and the best-day slide.
void BM_RecapEntranceFrame(benchmark::State& state) {
  ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  QDateTime now(QDate(2026, 3, 15), QTime(20, 0));
  auto prefs = std::make_shared<MemoryPreferenceStore>();
  ProviderContainer container;
  container.overrideWith(preferenceStoreProvider, [prefs](Ref&) -> std::shared_ptr<PreferenceStore> { return prefs; });
  // The clock reads now by reference, so now is declared before the container and outlives it.
  container.overrideWith(clockProvider, [&now](Ref&) -> Clock { return [&now] { return now; }; });
  ThemeManager theme;
  theme.follow(container);
  test::ManualTimers timers;
  AppLifecycle lifecycle;
  Pickers pickers;
  RootFrame frame(nullptr, timers);
  ScreenContext context{container, frame.navigator(), frame.messages(), theme, timers, lifecycle, pickers};
  auto* recap = new RecapScreen(context, recapBenchWeek(), 5s);
  detach(frame.navigator().pushPage(recap));
  showPage(frame);
  frame.navigator().finishTransition();
  ManualAnimationClock::letAnimationsStart();
  // Taken once the page is shown, so the image gets its real size.
  QImage image = frameImage(*recap);
  // This step and the first restart both go forward; later restarts go back one, then forward one.
  recap->step(1);
  int direction = 1;
  const auto restart = [&] {
    recap->step(direction);
    direction = -direction;
    ManualAnimationClock::letAnimationsStart();
  };
  restart();
  long frames = 0;
  timeFrames(
      state, clock, [&] { return recap->body() && recap->body()->isEntering(); }, restart,
      [&] {
        // Paints the whole page, not just the parts that changed.
        recap->render(&image);
        ++frames;
      });
  state.counters["frames"] = benchmark::Counter(double(frames));
}
BENCHMARK(BM_RecapEntranceFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return quorvel::bench::runWidgetBenchmarks(argc, argv); }
