#include <QLayout>

#include "app/screens/common/quick_add_preview.h"
#include "app/services/quick_add_parser.h"
#include "bench/widgets/widget_bench.h"

namespace {

using namespace quorvel;

const QDateTime kNow(QDate(2026, 3, 11), QTime(10, 15), Qt::LocalTime);

// A line of 200 characters whose planning words give every kind of chip.
QString typedLine() {
  QString line = QStringLiteral("elke vrijdag 14:00 tandarts bellen 1 uur !! ");
  while (line.size() < 200) line += QStringLiteral("en de vragen over de rekening meenemen ");
  line.truncate(200);
  return line;
}

// One keystroke in the quick-add dialog: the line parsed against now, the preview given the
// result and laid out. Every other keystroke adds or removes the hour, so half of them rebuild
// the chips, as typing a planning word does.
void BM_PreviewKeystroke200(benchmark::State& state) {
  QWidget dialog;
  auto* preview = new QuickAddPreview(&dialog);
  preview->setFixedWidth(360);
  dialog.resize(400, 300);
  dialog.show();
  QCoreApplication::processEvents();
  const QString full = typedLine();
  QString withoutHour = full;
  withoutHour.replace(QStringLiteral(" 1 uur"), QStringLiteral(" 1 xxx"));
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    preview->setQuickAdd(parseQuickAdd(flip ? full : withoutHour, kNow));
    preview->layout()->activate();
    benchmark::DoNotOptimize(preview->heightForWidth(360));
  }
  state.SetLabel(std::to_string(full.size()) + " chars");
}
BENCHMARK(BM_PreviewKeystroke200)->Unit(benchmark::kMillisecond);

// The parse alone, for comparison.
void BM_ParseOnly200(benchmark::State& state) {
  const QString line = typedLine();
  for (auto _ : state) benchmark::DoNotOptimize(parseQuickAdd(line, kNow));
}
BENCHMARK(BM_ParseOnly200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return quorvel::bench::runWidgetBenchmarks(argc, argv); }
