// The first opening of a glass sheet in a fresh process, the way a run meets it: every sample
// is a new process that shows a busy page, lets the turns after the first paint pass (with or
// without the sheets' preparation), and then times the sheet's picture and its first frame.

#include "bench/widgets/widget_bench.h"

#include <QPainter>
#include <QProcess>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/root/root_frame.h"
#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/frame/backdrop_guard.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_picture.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/text/plain_label.h"
// The previous code, for the figures before, has no preparation.
#if __has_include("app/widgets/sheet_pictures.h")
#include "app/widgets/dialogs/sheet_pictures.h"
#define QUORVEL_SHEET_PREPARATION 1
#else
#define QUORVEL_SHEET_PREPARATION 0
#endif
#include "platform/detach.h"
#include "platform/preference_store.h"

namespace {

using namespace quorvel;
using namespace quorvel::bench;

// The same busy page as glass_bench: 120 rounded cards with a coloured mark and a line of text.
class FirstOpenPage final : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), pal.background);
    p.setFont(textFont(TextStyle::body));
    for (int i = 0; i < 120; ++i) {
      const QRect card(16 + (i % 10) * 126, 16 + (i / 10) * 58, 118, 50);
      p.setPen(Qt::NoPen);
      p.setBrush(pal.surface);
      p.drawRoundedRect(card, 12, 12);
      p.setBrush(pal.boardColors.isEmpty() ? pal.accent : pal.boardColors[i % pal.boardColors.size()]);
      p.drawRoundedRect(QRect(card.left() + 8, card.top() + 8, 16, 16), 5, 5);
      p.setPen(pal.ink);
      p.drawText(card.adjusted(30, 6, -6, -26), QStringLiteral("Kaart %1").arg(i + 1));
    }
  }
};

QWidget* firstOpenContent() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 24, 24, 24);
  column->addStretch(1);
  auto* inner = new QWidget;
  auto* rows = new QVBoxLayout(inner);
  rows->addWidget(new PlainLabel(QStringLiteral("Kaart bewerken"), TextStyle::title));
  rows->addWidget(new PlainLabel(QStringLiteral("Morgen 09:30 · 45 minuten"), TextStyle::body, Tone::muted));
  auto* panel = new GlassSurface(inner, {.borderRadius = 26, .padding = QMargins(24, 22, 24, 22)});
  panel->setMinimumHeight(260);
  column->addWidget(panel);
  return content;
}

// A store in memory (the shipped build keeps the data core's own to itself).
class FirstOpenStore final : public PreferenceStore {
public:
  std::optional<QString> getString(const QString& k) override { return read<QString>(k); }
  std::optional<QStringList> getStringList(const QString& k) override { return read<QStringList>(k); }
  std::optional<qint64> getInt(const QString& k) override { return read<qint64>(k); }
  std::optional<bool> getBool(const QString& k) override { return read<bool>(k); }
  void setString(const QString& k, const QString& v) override { _values[k] = v; }
  void setStringList(const QString& k, const QStringList& v) override { _values[k] = v; }
  void setInt(const QString& k, qint64 v) override { _values[k] = v; }
  void setBool(const QString& k, bool v) override { _values[k] = v; }
  void remove(const QString& k) override { _values.remove(k); }

private:
  template <typename T>
  std::optional<T> read(const QString& k) const {
    if (!_values.contains(k)) return std::nullopt;
    return _values.value(k).value<T>();
  }
  QVariantMap _values;
};

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double wallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The child: one first opening, its figures on standard output.
int firstOpening(int argc, char** argv, bool prepared) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  loadBundledFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bundle/data/assets")));
  // As in the run: a store for the screen picture's crash guard.
  setBackdropPreferences(std::make_shared<FirstOpenStore>());
  ManualAnimationClock clock;
  RootFrame frame;
  detach(frame.navigator().pushPage(new FirstOpenPage));
  showPage(frame);
  // The turns after the first paint, when the program is idle.
#if QUORVEL_SHEET_PREPARATION
  if (prepared) prepareGlassSheets();
#endif
  for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  // The window's own backing store was touched by the first paint; this stands in for it.
  QImage shown = frameImage(frame.pageArea());
  shown.fill(Qt::white);
#if QUORVEL_SHEET_PREPARATION
  const int madeBefore = sheetPicturesMade();
#endif

  double cpu = cpuMs();
  const QImage picture = gaussianBlur(renderWidget(&frame.pageArea(), 0.4), 0.4 * 22);
  const double pictureCpu = cpuMs() - cpu;

  motion::setDurationScale(1);
  cpu = cpuMs();
  const double wall = wallMs();
  auto* sheet = new GlassSheetRoute(firstOpenContent(), picture);
  detach(frame.navigator().push(sheet));
  frame.pageArea().render(&shown);
  const double frameCpu = cpuMs() - cpu;
  const double frameWall = wallMs() - wall;
#if QUORVEL_SHEET_PREPARATION
  const int made = sheetPicturesMade() - madeBefore;
#else
  const int made = 2;
#endif
  std::printf("%.3f %.3f %.3f %d %d\n", pictureCpu, frameCpu, frameWall, sheet->holdsBelow() ? 1 : 0, made);
  std::fflush(stdout);
  setBackdropPreferences(nullptr);
  return 0;
}

// One cold process per iteration; the time is the first frame's CPU time.
void BM_SheetFirstOpeningCold(benchmark::State& state) {
  const bool prepared = state.range(0) != 0;
  double pictures = 0;
  double walls = 0;
  double made = 0;
  for (auto _ : state) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {prepared ? QStringLiteral("--first-opening-prepared") : QStringLiteral("--first-opening")});
    if (!child.waitForFinished(60000)) {
      state.SkipWithError("the child did not finish");
      return;
    }
    const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (figures.size() < 5 || figures[3].trimmed() != QStringLiteral("1")) {
      state.SkipWithError("the child opened no sheet over a still picture");
      return;
    }
    pictures += figures[0].toDouble();
    state.SetIterationTime(figures[1].toDouble() / 1e3);
    walls += figures[2].toDouble();
    made += figures[4].toDouble();
  }
  const double n = double(state.iterations());
  state.counters["picture_cpu_ms"] = pictures / n;
  state.counters["frame_wall_ms"] = walls / n;
  // Kept images made in the timed opening: none once prepared.
  state.counters["images_made"] = made / n;
}
BENCHMARK(BM_SheetFirstOpeningCold)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "--first-opening") == 0) return firstOpening(argc, argv, false);
  if (argc > 1 && qstrcmp(argv[1], "--first-opening-prepared") == 0) return firstOpening(argc, argv, true);
  return runWidgetBenchmarks(argc, argv);
}
