#include "app/widgets/keys/key_dispatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "app/widgets/frame/navigator.h"

#include <algorithm>
#include <limits>
#include <utility>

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

KeyDispatcher::Registration KeyDispatcher::add(Handler handler, QWidget* host) {
  auto shared = std::make_shared<Handler>(std::move(handler));
  _handlers.push_back({shared, host, host != nullptr});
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
  std::erase_if(_handlers, [](const Entry& e) { return e.handler.expired() || (e.hosted && !e.host); });
  // Without a host first, then the routes from the top down, then outside every route.
  const auto rank = [](const Entry& e) -> qsizetype {
    if (!e.hosted) return std::numeric_limits<qsizetype>::max();
    Route* route = Route::of(e.host);
    Navigator* navigator = route ? route->navigator() : nullptr;
    return navigator ? navigator->routes().indexOf(route) : -1;
  };
  std::vector<std::pair<qsizetype, std::weak_ptr<Handler>>> order;
  order.reserve(_handlers.size());
  for (const Entry& e : _handlers) order.emplace_back(rank(e), e.handler);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // A handler may register or end others; the ones present now are offered the event once.
  for (const auto& [place, weak] : order) {
    if (auto handler = weak.lock(); handler && (*handler)(event, keyboard)) return true;
  }
  return false;
}

}  // namespace quorvel
