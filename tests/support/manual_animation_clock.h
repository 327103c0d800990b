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
    letAnimationsStart();
    this->step(step);
  }
  // Animations started since the last step reach the driver through two queued calls.
  static void letAnimationsStart() {
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  }
  // One step and nothing else run: a frame that a benchmark times.
  void step(std::chrono::milliseconds step) {
    _elapsed += step.count();
    QAnimationDriver::advance();
  }
  // Qt reads the time since the driver's last start: it stops the driver whenever no animation
  // runs, and a time counted from the first start would make the next animation jump.
  qint64 elapsed() const override { return _elapsed - _startedAt; }

protected:
  void start() override {
    _startedAt = _elapsed;
    QAnimationDriver::start();
  }

private:
  qint64 _elapsed = 0;
  qint64 _startedAt = 0;
};

}  // namespace quorvel::test
