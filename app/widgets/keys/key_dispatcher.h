#pragma once

#include "platform/export.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;

namespace quorvel {

// Sees every key event of the application before the focused control and offers it to the
// registered handlers, top first: the handlers hosted in the top route, then those in the routes
// below it, then those hosted outside every route (the root's layer), each group in the order they
// registered. The first handler that takes the event ends it: no other handler and not the focused
// control sees it. A handler without a host is offered the event before all of them. Keys are not
// offered while a native pop-up (a combo box list, a completer) is open.
class QUORVEL_EXPORT KeyDispatcher final : public QObject {
  Q_OBJECT
public:
  // Takes the event and the held modifiers (AltGr counted as Alt); answers whether it handled it.
  using Handler = std::function<bool(const QKeyEvent& event, Qt::KeyboardModifiers keyboard)>;

  // A handler's registration; it ends with this object.
  class Registration {
  public:
    Registration() = default;
    Registration(Registration&&) noexcept = default;
    Registration& operator=(Registration&&) noexcept = default;
    ~Registration();

  private:
    friend class KeyDispatcher;
    explicit Registration(std::shared_ptr<Handler> handler) : _handler(std::move(handler)) {}
    std::shared_ptr<Handler> _handler;
  };

  // The application's one dispatcher, installed on first use.
  static KeyDispatcher& instance();

  // `host` places the handler: in the route that holds it, or outside every route. A handler whose
  // host is gone is not offered anything.
  [[nodiscard]] Registration add(Handler handler, QWidget* host = nullptr);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  KeyDispatcher();
  bool isRepeatedDelivery(QObject* receiver, const QKeyEvent* event);
  bool dispatch(const QKeyEvent& event);

  struct Entry {
    std::weak_ptr<Handler> handler;
    QPointer<QWidget> host;
    bool hosted = false;
  };
  std::vector<Entry> _handlers;
  // The last event offered and where: Qt hands one event to each parent in turn.
  const QKeyEvent* _lastEvent = nullptr;
  QPointer<QObject> _lastReceiver;
  quint64 _lastTimestamp = 0;
  int _lastKey = 0;
  int _lastType = 0;
  bool _altGrDown = false;
};

}  // namespace quorvel
