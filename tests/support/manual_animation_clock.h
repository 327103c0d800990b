#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <chrono>

namespace quorvel::test {

// Drives every Qt animation from a clock the test moves, so no test waits for real time.
class ManualAnimationClock final : public QAnimationDriver {
public:
  ManualAnimationClock() { install(); }
  ~ManualAnimationClock() override { uninstall(); }

  void advanceBy(std::chrono::milliseconds step) {
    // Animations started since the last step reach the driver through two queued calls.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    _elapsed += step.count();
    QAnimationDriver::advance();
  }
  qint64 elapsed() const override { return _elapsed; }

private:
  qint64 _elapsed = 0;
};

}  // namespace quorvel::test
