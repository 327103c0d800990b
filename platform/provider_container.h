#pragma once

// The reactive state container: one ProviderContainer per run (made in main) or per test owns
// every holder. Holders are made on first use from their handle's factory, which a container can
// replace before that first use. Everything runs on the one UI thread.
//
//   class UndoNotifier : public Notifier<QList<UndoEntry>> {        // or AsyncNotifier<T>, whose
//     QList<UndoEntry> build() override { return {}; }               // build returns a Task<T>
//     void push(const UndoEntry& entry);                             // setState(...) replaces
//   };
//   const NotifierProvider<UndoNotifier> undoProvider;               // a global handle
//   const NotifierProviderFamily<BoardWorkspaceNotifier, QString> boardWorkspaceProvider;
//   const FutureProviderFamily<QList<CalEvent>, DateWindow> eventsProvider(load, Lifetime::autoDispose);
//
//   container.read(undoProvider);                   // the value; makes the holder
//   container.notifier(undoProvider)->push(entry);  // its operations
//   Subscription s = container.listen(handle, [](const V* previous, const V& next) {...});
//   container.listen(handle, &Prefs::startLead, onLeadChange, Fire::immediately);
//   co_await container.future(boardWorkspaceProvider(id));  // the next settled value
//   container.invalidate(agendaProvider);           // one holder, one key or a whole family
//
// Inside a notifier, ref() reads and listens to other holders and registers dispose hooks. An
// operation that waits starts with `auto self = keepAlive();` and checks mounted() after each
// co_await: a holder discarded meanwhile ignores writes, but its side effects are the caller's.

#include "platform/async_value.h"
#include "platform/detach.h"
#include "platform/notifier.h"
#include "platform/provider.h"
#include "platform/provider_element.h"
#include "platform/ref.h"
#include "platform/shared_result.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel {

// Raised to those waiting on a holder when its container ends first.
class ScopeEndedError : public std::logic_error {
public:
  ScopeEndedError() : std::logic_error("the state scope has ended") {}
};

namespace detail {

template <typename N>
constexpr bool isAsync = std::is_base_of_v<AsyncBuild, N>;

// The element of one handle (and key): its notifier of the present build and its value.
template <typename N>
class NotifierElement final : public Element<typename N::Value> {
public:
  using V = typename N::Value;

  NotifierElement(std::function<std::shared_ptr<N>()> make, std::weak_ptr<const void> scope)
      : _make(std::move(make)), _scope(std::move(scope)) {}

  std::shared_ptr<N> notifier() const { return _notifier; }

  // Makes a notifier and its first value. A synchronous build that raises leaves no notifier.
  void build() {
    auto next = _make();
    next->_element = this;
    next->attachRef(this->container, _scope);
    _notifier = next;
    if constexpr (isAsync<N>) {
      auto loading = V::loading();
      this->setValue(this->value ? loading.withPrevious(*this->value) : loading);
      detach(runBuild(next), "loading a holder");
    } else {
      next->_building = true;
      std::optional<V> first;
      try {
        first.emplace(next->build());
      } catch (...) {
        next->_building = false;
        end(next);
        _notifier = nullptr;
        throw;
      }
      next->_building = false;
      std::optional<V> pending = std::exchange(next->_pending, std::nullopt);
      this->setValue(std::move(*first));
      if (pending && next->mounted()) this->setValue(std::move(*pending));
    }
  }

  void endBuild() override {
    if (auto current = std::exchange(_notifier, nullptr)) end(current);
  }

  // A build that raises leaves the element dirty, so the next read tries again.
  void rebuild() override {
    endBuild();
    this->dirty = false;
    try {
      build();
    } catch (...) {
      this->dirty = true;
      throw;
    }
  }

  void unmount() override {
    endBuild();
    this->container = nullptr;
    this->tellListenersGone();
  }

private:
  void end(const std::shared_ptr<N>& notifier) {
    notifier->_last = this->value;
    notifier->_element = nullptr;
    notifier->retire();
  }

  // Waits for the build and applies its outcome only while it is still the present build.
  static QCoro::Task<void> runBuild(std::shared_ptr<N> notifier) requires isAsync<N> {
    using T = typename N::Data;
    std::optional<T> result;
    std::exception_ptr failure;
    try {
      result.emplace(co_await notifier->build());
    } catch (...) {
      failure = std::current_exception();
    }
    if (!notifier->mounted()) co_return;
    if (failure) {
      notifier->setState(AsyncValue<T>::error(failure).withPrevious(notifier->state()));
    } else {
      notifier->setState(AsyncValue<T>::data(std::move(*result)));
    }
  }

  std::function<std::shared_ptr<N>()> _make;
  std::weak_ptr<const void> _scope;
  std::shared_ptr<N> _notifier;
};

}  // namespace detail

class ProviderContainer {
public:
  ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;
  // Ends every holder, newest first; waits that are still open end with ScopeEndedError.
  ~ProviderContainer();

  // Replaces a handle's (or a family's) factory in this container. Only before the holder (or a
  // member of the family) was first made; raises std::logic_error afterwards.
  template <typename Def>
  void overrideWith(const Def& handle, typename Def::Factory factory);

  // The present value; makes the holder when it does not exist yet. No subscription.
  template <typename N>
  typename N::Value read(const ProviderHandle<N>& handle) {
    return *element(handle)->value;
  }

  // The holder's notifier, for its operations.
  template <typename N>
  std::shared_ptr<N> notifier(const ProviderHandle<N>& handle) {
    return element(handle)->notifier();
  }

  // Calls `onChange(previous, next)` (or `onChange(next)`) at every replacement of the value, and
  // once at once with no previous value when `fire` says so. Failures of the listener are written
  // to standard error.
  template <typename N, typename F>
  [[nodiscard]] Subscription listen(const ProviderHandle<N>& handle, F&& onChange, Fire fire = Fire::onChange) {
    using V = typename N::Value;
    return subscribe<N>(handle, adapt<V>(std::forward<F>(onChange)), nullptr, fire);
  }

  // As listen, through `selector` (a function or a member pointer of the value): called only when
  // the selected part changes by ==.
  template <typename N, typename Sel, typename F>
  [[nodiscard]] Subscription listen(const ProviderHandle<N>& handle, Sel&& selector, F&& onChange,
                                    Fire fire = Fire::onChange) {
    using V = typename N::Value;
    using S = std::decay_t<std::invoke_result_t<Sel, const V&>>;
    auto call = adapt<S>(std::forward<F>(onChange));
    auto select = [selector = std::forward<Sel>(selector)](const V& value) -> S {
      return std::invoke(selector, value);
    };
    std::function<void(const V*, const V&)> onValue = [select, call](const V* previous, const V& next) {
      S selected = select(next);
      if (!previous) return call(nullptr, selected);
      const S before = select(*previous);
      if (before == selected) return;
      call(&before, selected);
    };
    return subscribe<N>(handle, std::move(onValue), nullptr, fire);
  }

  // The next settled value of an asynchronous holder: at once when it holds data or a failure,
  // else when its load ends. A failure is raised as itself. The wait keeps the holder observed.
  template <typename N>
  requires detail::isAsync<N> QCoro::Task<typename N::Data> future(ProviderHandle<N> handle);

  // Discards a holder. An observed one ends its build now and builds anew at the next event loop
  // turn (or at the next read), keeping its listeners; an unobserved one is dropped, and the next
  // read makes a new one. Holders rebuild in the order in which they were invalidated. A discard
  // while the holder's listeners are being told takes effect when they all have been.
  template <typename N>
  void invalidate(const ProviderHandle<N>& handle) {
    if (auto found = find(elementId(handle))) invalidateElement(found);
  }
  // Discards every member of a family.
  void invalidate(const detail::FamilyBase& family);

  // Whether the holder exists in this container now.
  template <typename N>
  bool contains(const ProviderHandle<N>& handle) const {
    return find(elementId(handle)) != nullptr;
  }

  // Expires as the container begins to end: work that may outlive it (a reply that comes back
  // as the program closes) looks here before it touches a holder.
  std::weak_ptr<const void> lifetime() const { return _lifetime; }

private:
  friend class detail::ElementBase;
  friend class Ref;

  template <typename N>
  static detail::ElementId elementId(const ProviderHandle<N>& handle) {
    return {static_cast<const void*>(handle.definition()), handle.key()};
  }

  std::shared_ptr<detail::ElementBase> find(const detail::ElementId& id) const;

  std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);

  template <typename N>
  std::shared_ptr<detail::NotifierElement<N>> element(const ProviderHandle<N>& handle);

  template <typename N>
  Subscription subscribe(const ProviderHandle<N>& handle,
                         std::function<void(const typename N::Value*, const typename N::Value&)> onChange,
                         std::function<void()> onGone, Fire fire);

  template <typename V, typename F>
  static std::function<void(const V*, const V&)> adapt(F&& onChange) {
    if constexpr (std::is_invocable_v<F&, const V*, const V&>) {
      return std::forward<F>(onChange);
    } else {
      return [call = std::forward<F>(onChange)](const V*, const V& next) mutable { call(next); };
    }
  }

  void invalidateElement(const std::shared_ptr<detail::ElementBase>& element);
  void remove(const std::shared_ptr<detail::ElementBase>& element);
  void scheduleDisposeCheck(const std::shared_ptr<detail::ElementBase>& element);
  void runRebuilds();

  std::shared_ptr<const void> _scope;  // expires when the container ends
  std::unique_ptr<QObject> _turns;     // context of the deferred work
  std::unordered_map<detail::ElementId, std::shared_ptr<detail::ElementBase>, detail::ElementIdHash> _elements;
  std::unordered_map<const void*, std::shared_ptr<const void>> _overrides;
  std::vector<std::weak_ptr<detail::ElementBase>> _rebuilds;
  std::uint64_t _made = 0;
  bool _rebuildScheduled = false;
  bool _ending = false;
};

template <typename Def>
void ProviderContainer::overrideWith(const Def& handle, typename Def::Factory factory) {
  const void* origin = nullptr;
  if constexpr (std::is_base_of_v<detail::FamilyBase, Def>) {
    origin = handle.origin();
  } else {
    origin = static_cast<const void*>(handle.definition());
  }
  for (const auto& [id, element] : _elements) {
    if (id.origin == origin) throw std::logic_error("a factory was replaced after its holder was made");
  }
  _overrides[origin] = std::make_shared<const typename Def::Factory>(std::move(factory));
}

template <typename N>
std::shared_ptr<detail::NotifierElement<N>> ProviderContainer::element(const ProviderHandle<N>& handle) {
  if (_ending) throw ScopeEndedError();
  const detail::ElementId id = elementId(handle);
  if (auto found = find(id)) {
    auto existing = std::static_pointer_cast<detail::NotifierElement<N>>(found);
    if (existing->dirty) existing->rebuild();
    if (!existing->value) throw std::logic_error("a holder was read during its own first build");
    return existing;
  }
  const auto overridden = _overrides.find(id.origin);
  std::shared_ptr<const void> factory = overridden == _overrides.end() ? nullptr : overridden->second;
  auto make = [definition = handle.definition(), factory, key = handle.key()] {
    return definition->make(factory.get(), key.get());
  };
  auto created = std::make_shared<detail::NotifierElement<N>>(std::move(make), _scope);
  created->container = this;
  created->id = id;
  created->order = ++_made;
  created->autoDispose = handle.definition()->lifetime == Lifetime::autoDispose;
  _elements.emplace(id, created);
  try {
    created->build();
  } catch (...) {
    _elements.erase(id);
    created->unmount();
    throw;
  }
  if (created->autoDispose) scheduleDisposeCheck(created);
  return created;
}

template <typename N>
Subscription ProviderContainer::subscribe(
    const ProviderHandle<N>& handle, std::function<void(const typename N::Value*, const typename N::Value&)> onChange,
    std::function<void()> onGone, Fire fire) {
  using V = typename N::Value;
  auto target = element(handle);
  auto listener = std::make_shared<detail::Listener<V>>();
  listener->onChange = std::move(onChange);
  listener->onGone = std::move(onGone);
  target->listeners.push_back(listener);
  target->addSubscriber();
  std::weak_ptr<detail::NotifierElement<N>> weak = target;
  Subscription subscription([weak, listener] {
    listener->active = false;
    if (auto alive = weak.lock()) {
      alive->removeListener(listener);
      alive->removeSubscriber();
    }
  });
  if (fire == Fire::immediately && target->value) {
    detail::Element<V>::deliver(*listener, nullptr, *target->value);
  }
  return subscription;
}

template <typename N>
requires detail::isAsync<N> QCoro::Task<typename N::Data> ProviderContainer::future(ProviderHandle<N> handle) {
  using T = typename N::Data;
  SharedResult<T> result;
  Subscription subscription = subscribe<N>(
      handle,
      [result](const AsyncValue<T>*, const AsyncValue<T>& next) mutable {
        if (next.isData()) {
          result.setValue(*next.currentValueOrNone());
        } else if (next.isError()) {
          result.setFailure(next.failure());
        }
      },
      [result]() mutable { result.setFailure(std::make_exception_ptr(ScopeEndedError())); }, Fire::immediately);
  T value = co_await result;
  co_return value;
}

// Ref's templates, which need the container.

template <typename N>
typename N::Value Ref::read(const ProviderHandle<N>& handle) const {
  return container().read(handle);
}

template <typename N>
std::shared_ptr<N> Ref::notifier(const ProviderHandle<N>& handle) const {
  return container().notifier(handle);
}

template <typename N>
void Ref::invalidate(const ProviderHandle<N>& handle) const {
  container().invalidate(handle);
}

template <typename N, typename... Args>
void Ref::listen(const ProviderHandle<N>& handle, Args&&... args) {
  if (_disposed) return;
  _subscriptions.push_back(container().listen(handle, std::forward<Args>(args)...));
}

}  // namespace quorvel
