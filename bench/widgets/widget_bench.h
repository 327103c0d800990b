#pragma once

// What the widget benchmarks share: animation time moved by the benchmark (the tests' clock), a shown page, frames
// that restart their animation off the clock, and a main on the offscreen platform with the
// bundle's fonts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include "app/theme/kit_style.h"
#include "platform/gui/font_loader.h"
#include "tests/support/manual_animation_clock.h"

namespace quorvel::bench {

// Each step of the clock is one frame of every running animation.
using test::ManualAnimationClock;

constexpr QSize kPageSize(1280, 720);
constexpr std::chrono::milliseconds kFrame(16);

// Shows `page` at the page size and lets it lay out and paint once.
inline void showPage(QWidget& page) {
  page.resize(kPageSize);
  page.show();
  QCoreApplication::processEvents();
}

// An image of `widget`'s size to paint whole frames into: the offscreen screen may be smaller.
inline QImage frameImage(const QWidget& widget) { return QImage(widget.size(), QImage::Format_ARGB32_Premultiplied); }

// Times one frame per iteration: a 16 ms step of the animations, then `paint`. `restart` runs
// untimed whenever `running` says the animation is not running.
template <typename Running, typename Restart, typename Paint>
void timeFrames(benchmark::State& state, ManualAnimationClock& clock, Running running, Restart restart, Paint paint) {
  for (auto _ : state) {
    if (!running()) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    clock.step(kFrame);
    paint();
  }
}

inline int runWidgetBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  loadBundledFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bundle/data/assets")));
  // The program's own style, as it paints: scroll bars and tool tips of the kit, not Qt's default.
  installKitStyle();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace quorvel::bench
