#pragma once

// Steps the bundle runs against the demo share: where their pictures go, the demo without reminder
// banners, signing in, and the timeline of "Vandaag" with a block found on screen.

#include "tests/e2e/bundle_run.h"
#include "tests/peer/peer.h"

#include <QDir>
#include <QImage>
#include <QPoint>

#include <nlohmann/json.hpp>

#include <optional>

namespace quorvel::test {

// Where a run leaves a picture for a person to look at when it fails.
inline QString e2eShot(const char* name) {
  QDir().mkpath(QStringLiteral(QUORVEL_TEST_OUTPUT_DIR));
  return QStringLiteral(QUORVEL_TEST_OUTPUT_DIR "/") + QString::fromUtf8(name);
}

// No reminder banner over a page, whatever the hour of the run.
inline void withoutReminders(peer::Peer& peer) {
  nlohmann::json state = peer.state();
  for (auto& [id, card] : state.at("cards").items()) card["remind_minutes_before"] = nullptr;
  peer.loadState(state);
}

// Types the demo's password into the login form and waits for the home, where `board` shows.
inline bool signInToDemo(BundleRun& run, const QString& password, QColor board) {
  return run.started() && run.waitForWindow() && run.focusWindow() && run.waitForCaret() && run.type(password) &&
         run.key(QStringLiteral("Return")) &&
         run.waitForScreen([&](const QImage& s) { return BundleRun::pixelsOf(s, board) > 100; });
}

// The top left of the highest timeline block of the colour at least an hour long: a bar exactly
// 3 px wide and 50 px high (the arc's beads of the same colour are round, so none is such a bar).
inline std::optional<QPoint> timelineBlockBar(const QImage& screen, QColor color) {
  const auto is = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < screen.width() && y < screen.height() &&
           (screen.pixel(x, y) & 0xffffff) == (color.rgb() & 0xffffff);
  };
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      if (!is(x, y) || is(x - 1, y) || !is(x + 2, y) || is(x + 3, y)) continue;
      bool bar = true;
      for (int dy = 1; dy < 50 && bar; ++dy) bar = is(x, y + dy) && is(x + 2, y + dy) && !is(x + 3, y + dy);
      if (bar) return QPoint(x, y);
    }
  }
  return std::nullopt;
}

// From the home, whose first control (search) holds the focus after sign-in: "Vandaag" by the
// header's third control (search, calendar, "Vandaag"), the
// timeline wheeled to its top (06:00) wherever the clock put the start position, and two notches
// (about an hour of the grid each) down, which bring a block at 10:30 into the timeline's upper
// half. The block of `board`'s colour once it stands in the same place on a few looks in a row;
// a picture under `shot` either way.
inline std::optional<QPoint> todayTimelineBlock(BundleRun& run, QColor board, const char* shot) {
  if (!run.key(QStringLiteral("Tab"), 2) || !run.key(QStringLiteral("Return"))) return std::nullopt;
  if (!run.waitForScreen([&](const QImage& s) { return BundleRun::pixelsOf(s, board) > 20; })) return std::nullopt;
  if (!run.moveTo(QPoint(650, 380), 1)) return std::nullopt;
  for (int i = 0; i < 40; ++i)
    if (!run.wheelUp()) return std::nullopt;
  for (int i = 0; i < 2; ++i)
    if (!run.wheelDown()) return std::nullopt;
  std::optional<QPoint> bar;
  int same = 0;
  const bool shown = run.waitForScreen([&](const QImage& s) {
    const std::optional<QPoint> found = timelineBlockBar(s, board);
    same = found && found == bar ? same + 1 : 0;
    bar = found;
    return same >= 3;
  });
  run.screenshot(e2eShot(shot));
  return shown ? bar : std::nullopt;
}

}  // namespace quorvel::test
