#pragma once

#include "platform/export.h"

#include "app/widgets/frame/app_lifecycle.h"
#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace quorvel {

// Runs a screen's refresh action every `interval` and at once when the application comes back
// to the foreground; never two runs at a time, never in the background, never while the route
// that holds the screen is covered (when asked), and only when the screen's guard says yes.
// Its timer stands still while no run could happen (in the background, or covered by an opaque
// page when asked) and starts one interval afresh when one can. It lives as long as `host`, the
// wrapped screen.
class QUORVEL_EXPORT AutoRefresh final : public QObject {
  Q_OBJECT
public:
  struct Settings {
    std::chrono::milliseconds interval;
    std::function<QCoro::Task<void>()> onRefresh;
    std::function<bool()> canRefresh = [] { return true; };
    bool onlyWhenRouteCurrent = false;
  };

  AutoRefresh(QWidget* host, Settings settings, AppLifecycle& lifecycle = appLifecycle(),
              Timers& timers = systemTimers());

  // A new interval restarts the timer; the same one leaves it running.
  void setInterval(std::chrono::milliseconds interval);
  void setOnRefresh(std::function<QCoro::Task<void>()> onRefresh) { _settings.onRefresh = std::move(onRefresh); }
  void setCanRefresh(std::function<bool()> canRefresh) { _settings.canRefresh = std::move(canRefresh); }
  void setOnlyWhenRouteCurrent(bool only) {
    _settings.onlyWhenRouteCurrent = only;
    followVisibility();
  }

  bool isBusy() const { return _busy; }
  // Its timer runs.
  bool isTicking() const { return _timer != nullptr; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void startTimer();
  bool paused() const;
  void followVisibility();
  void tick();
  QCoro::Task<void> run();

  QPointer<QWidget> _host;
  Settings _settings;
  QPointer<AppLifecycle> _lifecycle;
  Timers& _timers;
  std::unique_ptr<TimerHandle> _timer;
  bool _busy = false;
  // The host was shown and is hidden now: an opaque page lies over it.
  bool _covered = false;
};

}  // namespace quorvel
