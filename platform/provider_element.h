#pragma once

// Inside the state container: one element per handle (and key) in one container. Not for use
// outside platform/provider_*.h.

#include "platform/provider_key.h"
#include "platform/report_failure.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

class ProviderContainer;

namespace detail {

// The key of a family member, type-erased; only keys of one family are ever compared.
class KeyBase {
public:
  virtual ~KeyBase() = default;
  virtual std::size_t hash() const = 0;
  virtual bool equals(const KeyBase& other) const = 0;
};

template <typename K>
class KeyOf final : public KeyBase {
public:
  explicit KeyOf(K key) : value(std::move(key)) {}
  std::size_t hash() const override { return keyHash(value); }
  bool equals(const KeyBase& other) const override { return keysEqual(value, static_cast<const KeyOf&>(other).value); }
  const K value;
};

// A handle definition (its address) and, for a family member, the key.
struct ElementId {
  const void* origin = nullptr;
  std::shared_ptr<const KeyBase> key;

  friend bool operator==(const ElementId& a, const ElementId& b) {
    if (a.origin != b.origin || !a.key != !b.key) return false;
    return !a.key || a.key->equals(*b.key);
  }
};

struct ElementIdHash {
  std::size_t operator()(const ElementId& id) const {
    const std::size_t origin = std::hash<const void*>()(id.origin);
    return id.key ? origin ^ (id.key->hash() + 0x9e3779b97f4a7c15ULL + (origin << 6) + (origin >> 2)) : origin;
  }
};

class ElementBase : public std::enable_shared_from_this<ElementBase> {
public:
  virtual ~ElementBase() = default;

  // Ends the present build: its dispose hooks run, its later results are dropped. The value stays.
  virtual void endBuild() = 0;
  // A new build in place of the ended one; its value reaches the present listeners.
  virtual void rebuild() = 0;
  // Leaves the container for good: ends the build and tells waiting listeners.
  virtual void unmount() = 0;

  void addSubscriber() { ++subscribers; }
  void removeSubscriber();
  // Carries out a discard that came while the listeners were being told.
  void endRound();

  ProviderContainer* container = nullptr;  // none once unmounted
  ElementId id;
  std::uint64_t order = 0;  // creation order within the container
  bool autoDispose = false;
  bool dirty = false;  // invalidated while observed; rebuilt at the next turn or the next read
  int subscribers = 0;
  bool notifying = false;          // its listeners are being told of a change
  bool discardAfterRound = false;  // discarded meanwhile
};

template <typename V>
struct Listener {
  std::function<void(const V* previous, const V& next)> onChange;
  std::function<void()> onGone;  // the holder left while the listener was still there
  bool active = true;
};

// An element with a value of type V and its listeners.
template <typename V>
class Element : public ElementBase {
public:
  std::optional<V> value;
  std::vector<std::shared_ptr<Listener<V>>> listeners;

  // Replaces the value whole and tells every listener. A value set by a listener waits until the
  // present change has reached every listener, so each hears every change once and in order; a
  // listener that subscribes meanwhile hears only the changes made after it came.
  void setValue(V next) {
    std::optional<V> previous = std::exchange(value, std::move(next));
    _queue.push_back({std::move(previous), *value, listeners});
    if (notifying) return;
    // A listener may discard this holder; it stays until the round ends.
    const std::shared_ptr<ElementBase> keep = shared_from_this();
    notifying = true;
    while (!_queue.empty()) {
      const Change change = std::move(_queue.front());
      _queue.pop_front();
      for (const auto& listener : change.listeners) {
        if (!listener->active) continue;
        deliver(*listener, change.previous ? &*change.previous : nullptr, change.next);
      }
    }
    notifying = false;
    endRound();
  }

  static void deliver(const Listener<V>& listener, const V* previous, const V& next) {
    try {
      listener.onChange(previous, next);
    } catch (...) {
      reportFailure("listener", std::current_exception());
    }
  }

  void removeListener(const std::shared_ptr<Listener<V>>& listener) {
    listener->active = false;
    std::erase(listeners, listener);
  }

protected:
  void tellListenersGone() {
    const auto snapshot = std::exchange(listeners, {});
    for (const auto& listener : snapshot) {
      if (!listener->active) continue;
      listener->active = false;
      if (listener->onGone) listener->onGone();
    }
  }

private:
  struct Change {
    std::optional<V> previous;
    V next;
    std::vector<std::shared_ptr<Listener<V>>> listeners;  // those present when it was set
  };
  std::deque<Change> _queue;
};

}  // namespace detail
}  // namespace quorvel
