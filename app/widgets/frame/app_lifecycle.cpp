#include "app/widgets/frame/app_lifecycle.h"

#include "app/services/local_time.h"

#include <QEvent>
#include <QGuiApplication>

namespace quorvel {

AppLifecycle::AppLifecycle(LifecycleState initial, QObject* parent) : QObject(parent), _state(initial) {}

void AppLifecycle::setState(LifecycleState next) {
  if (next == _state) return;
  _state = next;
  emit stateChanged(next);
  if (next == LifecycleState::resumed) emit resumed();
}

WindowLifecycle::WindowLifecycle(QObject* parent) : AppLifecycle(LifecycleState::resumed, parent) {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, &WindowLifecycle::update);
  }
  update();
}

void WindowLifecycle::watch(QWidget* window) {
  if (_window == window) return;
  if (_window) _window->removeEventFilter(this);
  _window = window;
  if (window) window->installEventFilter(this);
  update();
}

bool WindowLifecycle::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
      update();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void WindowLifecycle::update() {
  // A window that was never shown yet is not "hidden": the run has not started.
  if (_window && _window->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
      (_window->isHidden() || _window->isMinimized())) {
    setState(LifecycleState::hidden);
    return;
  }
  switch (QGuiApplication::applicationState()) {
    case Qt::ApplicationSuspended:
      setState(LifecycleState::paused);
      break;
    case Qt::ApplicationHidden:
      setState(LifecycleState::hidden);
      break;
    case Qt::ApplicationInactive:
      setState(LifecycleState::inactive);
      break;
    case Qt::ApplicationActive:
      setState(LifecycleState::resumed);
      break;
  }
}

WindowLifecycle& appLifecycle() {
  static auto* lifecycle = [] {
    auto* made = new WindowLifecycle(QCoreApplication::instance());
    // The desktop's zone may have changed while the app was away; connected first, so every
    // refresh that runs on return already sees the new zone.
    QObject::connect(made, &AppLifecycle::resumed, made, [] { refreshSystemZone(); });
    return made;
  }();
  return *lifecycle;
}

}  // namespace quorvel
