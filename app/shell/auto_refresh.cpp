#include "app/shell/auto_refresh.h"

#include "app/shell/navigator.h"
#include "platform/detach.h"

namespace quorvel {

AutoRefresh::AutoRefresh(QWidget* host, Settings settings, AppLifecycle& lifecycle, Timers& timers)
    : QObject(host), _host(host), _settings(std::move(settings)), _lifecycle(&lifecycle), _timers(timers) {
  connect(&lifecycle, &AppLifecycle::resumed, this, &AutoRefresh::tick);
  startTimer();
}

void AutoRefresh::setInterval(std::chrono::milliseconds interval) {
  if (interval == _settings.interval) return;
  _settings.interval = interval;
  startTimer();
}

void AutoRefresh::startTimer() {
  _timer.reset();
  _timer = _timers.start(_settings.interval, true, [this] { tick(); });
}

void AutoRefresh::tick() {
  if (_busy || !_host) return;
  if (_lifecycle && _lifecycle->inBackground()) return;
  if (_settings.onlyWhenRouteCurrent) {
    if (Route* route = Route::of(_host); route && !(route->navigator() && route->navigator()->isTop(route))) return;
  }
  if (!_settings.canRefresh || !_settings.canRefresh()) return;
  if (!_settings.onRefresh) return;
  detach(run(), "auto-refresh");
}

QCoro::Task<void> AutoRefresh::run() {
  QPointer<AutoRefresh> self(this);
  _busy = true;
  // The action is copied: it must outlive a change of settings and this object.
  auto action = _settings.onRefresh;
  try {
    co_await action();
  } catch (...) {
    // A failed refresh shows nothing; the next one runs as usual.
  }
  if (self) self->_busy = false;
}

}  // namespace quorvel
