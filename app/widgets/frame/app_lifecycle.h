#pragma once

#include "platform/export.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quorvel {

// The application's life-cycle. Inactive (a window without the keyboard focus) still counts as
// the foreground; hidden and paused are the background.
enum class LifecycleState { resumed, inactive, hidden, paused };

class QUORVEL_EXPORT AppLifecycle : public QObject {
  Q_OBJECT
public:
  explicit AppLifecycle(LifecycleState initial = LifecycleState::resumed, QObject* parent = nullptr);

  LifecycleState state() const { return _state; }
  bool inBackground() const { return _state == LifecycleState::hidden || _state == LifecycleState::paused; }

  // Tests set the state directly; the run's instance follows the application and its window.
  void setState(LifecycleState next);

signals:
  void stateChanged(LifecycleState state);
  // The state became resumed.
  void resumed();

private:
  LifecycleState _state;
};

// Follows Qt's application state and whether `window` is minimised or hidden.
class QUORVEL_EXPORT WindowLifecycle final : public AppLifecycle {
  Q_OBJECT
public:
  explicit WindowLifecycle(QObject* parent = nullptr);
  void watch(QWidget* window);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void update();
  QPointer<QWidget> _window;
};

// The life-cycle of the run, made on first use; the root frame has it watch the window.
QUORVEL_EXPORT WindowLifecycle& appLifecycle();

}  // namespace quorvel
