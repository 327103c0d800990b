#pragma once

// The classes behind state holders. Include platform/provider_container.h to use them.

#include "platform/async_value.h"
#include "platform/provider_element.h"
#include "platform/ref.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace quorvel {

namespace detail {
template <typename N>
class NotifierElement;
// Marks the notifiers whose build is asynchronous.
struct AsyncBuild {};
}  // namespace detail

// One build of one holder. A holder that is discarded, invalidated or whose container ends is no
// longer mounted: its writes are ignored, and operations that waited should stop.
class NotifierBase : public std::enable_shared_from_this<NotifierBase> {
public:
  NotifierBase() = default;
  NotifierBase(const NotifierBase&) = delete;
  NotifierBase& operator=(const NotifierBase&) = delete;
  virtual ~NotifierBase() = default;

  // Still the current build of a holder in a live container.
  bool mounted() const { return _mounted; }

  Ref& ref() { return _ref; }

protected:
  // Keeps this object alive across a wait: an operation that suspends starts with
  // `auto self = keepAlive();`, so discarding the holder meanwhile cannot free it.
  std::shared_ptr<NotifierBase> keepAlive() { return shared_from_this(); }

  void attachRef(ProviderContainer* container, std::weak_ptr<const void> scope) {
    _ref.attach(container, std::move(scope));
  }
  void retire() {
    _mounted = false;
    _ref.dispose();
  }

private:
  template <typename N>
  friend class detail::NotifierElement;

  Ref _ref;
  bool _mounted = true;
};

// A holder's value: read it with state(), replace it whole with setState().
template <typename V>
class ValueNotifier : public NotifierBase {
public:
  using Value = V;

  // The present value. After the holder was discarded, the last value it had.
  V state() const {
    if (_building) {
      if (_pending) return *_pending;
    } else if (_element && _element->value) {
      return *_element->value;
    } else if (_last) {
      return *_last;
    }
    throw std::logic_error("a holder's value was read before its build returned one");
  }

  // Replaces the value whole and tells the listeners. Ignored once the holder is not mounted. A
  // value set while the build still runs follows the build's own first value.
  void setState(V next) {
    if (!mounted() || !_element) return;
    if (_building) {
      _pending = std::move(next);
      return;
    }
    _element->setValue(std::move(next));
  }

  // A listener on the holder's own value, for as long as this build lasts.
  template <typename F>
  void listenSelf(F&& onChange) {
    if (!mounted() || !_element) return;
    auto listener = std::make_shared<detail::Listener<V>>();
    listener->onChange = std::forward<F>(onChange);
    _element->listeners.push_back(listener);
    ref().onDispose(
        [element = std::weak_ptr(std::static_pointer_cast<detail::Element<V>>(_element->shared_from_this())),
         listener] {
          listener->active = false;
          if (auto alive = element.lock()) alive->removeListener(listener);
        });
  }

private:
  template <typename N>
  friend class detail::NotifierElement;

  detail::Element<V>* _element = nullptr;
  std::optional<V> _pending;
  std::optional<V> _last;
  bool _building = false;
};

// A holder with a synchronous first value and operations on it.
template <typename T>
class Notifier : public ValueNotifier<T> {
public:
  virtual T build() = 0;
};

// A holder whose first value is loaded: loading at first (with the earlier data after an
// invalidation), then the data or the failure of build().
template <typename T>
class AsyncNotifier : public ValueNotifier<AsyncValue<T>>, public detail::AsyncBuild {
public:
  using Data = T;

  virtual QCoro::Task<T> build() = 0;

  // The current value: none while the first load runs, the data or the earlier data; a failure
  // with no earlier data is raised.
  std::optional<T> currentValue() const { return this->state().currentValue(); }
  // As currentValue, but a failure gives none.
  std::optional<T> currentValueOrNone() const { return this->state().currentValueOrNone(); }
  void setData(T value) { this->setState(AsyncValue<T>::data(std::move(value))); }
};

// A simple settable value.
template <typename T>
class StateController : public Notifier<T> {
public:
  using Result = T;
  explicit StateController(std::function<T(Ref&)> initial) : _initial(std::move(initial)) {}
  T build() override { return _initial(this->ref()); }
  T value() const { return this->state(); }
  void set(T next) { this->setState(std::move(next)); }

private:
  std::function<T(Ref&)> _initial;
};

}  // namespace quorvel
