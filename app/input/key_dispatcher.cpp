#include "app/input/key_dispatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace quorvel {

KeyDispatcher::Registration::~Registration() {
  // Dropping the handler is enough: the dispatcher skips and prunes expired ones.
  _handler.reset();
}

KeyDispatcher& KeyDispatcher::instance() {
  static auto* dispatcher = new KeyDispatcher;
  return *dispatcher;
}

KeyDispatcher::KeyDispatcher() : QObject(QCoreApplication::instance()) {
  QCoreApplication::instance()->installEventFilter(this);
}

KeyDispatcher::Registration KeyDispatcher::add(Handler handler) {
  auto shared = std::make_shared<Handler>(std::move(handler));
  _handlers.push_back(shared);
  return Registration(shared);
}

bool KeyDispatcher::isRepeatedDelivery(QObject* receiver, const QKeyEvent* event) {
  const auto* widget = qobject_cast<QWidget*>(receiver);
  const auto* previous = qobject_cast<QWidget*>(_lastReceiver.data());
  const bool repeated = event == _lastEvent && event->timestamp() == _lastTimestamp && event->key() == _lastKey &&
                        event->type() == _lastType && previous && widget && widget->isAncestorOf(previous);
  _lastEvent = event;
  _lastReceiver = receiver;
  _lastTimestamp = event->timestamp();
  _lastKey = event->key();
  _lastType = event->type();
  return repeated;
}

bool KeyDispatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  // The window object hands the event on to the focused widget, where it is offered.
  if (!watched->isWidgetType()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (isRepeatedDelivery(watched, key)) return false;
  if (key->key() == Qt::Key_AltGr && !key->isAutoRepeat()) _altGrDown = event->type() == QEvent::KeyPress;
  if (QApplication::activePopupWidget()) return false;
  return dispatch(*key);
}

bool KeyDispatcher::dispatch(const QKeyEvent& event) {
  Qt::KeyboardModifiers keyboard = event.modifiers();
  if (_altGrDown || keyboard.testFlag(Qt::GroupSwitchModifier)) keyboard |= Qt::AltModifier;
  std::erase_if(_handlers, [](const auto& h) { return h.expired(); });
  // A handler may register or end others; the ones present now each see the event once.
  const std::vector<std::weak_ptr<Handler>> present = _handlers;
  bool handled = false;
  for (const auto& weak : present) {
    if (auto handler = weak.lock()) handled = (*handler)(event, keyboard) || handled;
  }
  return handled;
}

}  // namespace quorvel
