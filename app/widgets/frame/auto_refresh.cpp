#include "app/widgets/frame/auto_refresh.h"

#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"

#include <QEvent>

namespace quorvel {

AutoRefresh::AutoRefresh(QWidget* host, Settings settings, AppLifecycle& lifecycle, Timers& timers)
    : QObject(host), _host(host), _settings(std::move(settings)), _lifecycle(&lifecycle), _timers(timers) {
  connect(&lifecycle, &AppLifecycle::stateChanged, this, [this] { followVisibility(); });
  connect(&lifecycle, &AppLifecycle::resumed, this, &AutoRefresh::tick);
  if (host) host->installEventFilter(this);
  startTimer();
}

bool AutoRefresh::paused() const {
  if (_lifecycle && _lifecycle->inBackground()) return true;
  // A page under an opaque route is hidden; with the flag its runs would all be skipped.
  return _settings.onlyWhenRouteCurrent && _covered;
}

void AutoRefresh::followVisibility() {
  // Stopped while nothing could run, and started afresh, one interval on, when it can again.
  if (paused()) {
    _timer.reset();
  } else if (!_timer) {
    startTimer();
  }
}

bool AutoRefresh::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _host) {
    if (event->type() == QEvent::Hide && !_host->isVisible()) {
      _covered = true;
      followVisibility();
    } else if (event->type() == QEvent::Show) {
      _covered = false;
      followVisibility();
    }
  }
  return QObject::eventFilter(watched, event);
}

void AutoRefresh::setInterval(std::chrono::milliseconds interval) {
  if (interval == _settings.interval) return;
  _settings.interval = interval;
  startTimer();
}

void AutoRefresh::startTimer() {
  _timer.reset();
  if (paused()) return;
  _timer = _timers.start(_settings.interval, true, [this] { tick(); });
}

void AutoRefresh::tick() {
  if (_busy || !_host) return;
  if (_lifecycle && _lifecycle->inBackground()) return;
  if (_settings.onlyWhenRouteCurrent) {
    if (Route* route = Route::of(_host); route && !route->isCurrent()) return;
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
