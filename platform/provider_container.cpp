/*
 * Decides when holders are dropped, rebuilt or ended. An observed holder that is invalidated, or
 * an auto-dispose one that loses its last subscription, waits for a zero-delay timer bound to
 * _turns. Each deferred step then checks the element again, because reads, new subscriptions or
 * removal may have overtaken it.
 */
#include "platform/provider_container.h"

#include <QTimer>

#include <algorithm>

namespace quorvel {

namespace detail {

void ElementBase::removeSubscriber() {
  --subscribers;
  if (subscribers == 0 && autoDispose && container) container->scheduleDisposeCheck(shared_from_this());
}

void ElementBase::endRound() {
  if (!std::exchange(discardAfterRound, false) || !container) return;
  container->invalidateElement(shared_from_this());
}

}  // namespace detail

ProviderContainer::ProviderContainer() : _scope(std::make_shared<int>(0)), _turns(std::make_unique<QObject>()) {}

ProviderContainer::~ProviderContainer() {
  _lifetime.reset();
  _ending = true;
  // Destroying the timers' context cancels pending rebuilds and dispose checks, which would
  // otherwise run on a dead container.
  _turns.reset();
  std::vector<std::shared_ptr<detail::ElementBase>> all;
  all.reserve(_elements.size());
  for (const auto& [id, element] : _elements) all.push_back(element);
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->order > b->order; });
  _scope.reset();
  // All builds end before unmount tells the first listener, so code woken by it finds no element
  // with a live notifier.
  for (const auto& element : all) element->endBuild();
  for (const auto& element : all) element->unmount();
  _elements.clear();
}

std::shared_ptr<detail::ElementBase> ProviderContainer::find(const detail::ElementId& id) const {
  const auto found = _elements.find(id);
  return found == _elements.end() ? nullptr : found->second;
}

void ProviderContainer::invalidate(const detail::FamilyBase& family) {
  // Members are copied out first because invalidateElement may erase from the map, which would
  // break the iteration.
  std::vector<std::shared_ptr<detail::ElementBase>> members;
  for (const auto& [id, element] : _elements) {
    if (id.origin == family.origin()) members.push_back(element);
  }
  std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
  for (const auto& member : members) {
    if (member->container == this) invalidateElement(member);
  }
}

void ProviderContainer::invalidateElement(const std::shared_ptr<detail::ElementBase>& element) {
  if (element->notifying) {
    element->discardAfterRound = true;
    return;
  }
  if (element->subscribers == 0) {
    remove(element);
    return;
  }
  element->endBuild();
  if (element->dirty) return;
  element->dirty = true;
  _rebuilds.push_back(element);
  // One timer serves all: three holders invalidated in the same turn queue three entries but start
  // a single run.
  if (_rebuildScheduled || !_turns) return;
  _rebuildScheduled = true;
  QTimer::singleShot(0, _turns.get(), [this] { runRebuilds(); });
}

void ProviderContainer::runRebuilds() {
  _rebuildScheduled = false;
  // Taking the list first, with the flag cleared, lets an invalidation made during these rebuilds
  // queue for a further turn.
  const auto due = std::exchange(_rebuilds, {});
  for (const auto& weak : due) {
    const auto element = weak.lock();
    if (!element || element->container != this || !element->dirty) continue;
    if (element->subscribers == 0) {
      remove(element);
      continue;
    }
    try {
      element->rebuild();
    } catch (...) {
      // The element keeps its last value and stays dirty, so the next read tries again and raises.
      reportFailure("rebuilding a holder", std::current_exception());
    }
  }
}

void ProviderContainer::remove(const std::shared_ptr<detail::ElementBase>& element) {
  const auto found = _elements.find(element->id);
  // The id may already name a newer element, which must stay.
  if (found == _elements.end() || found->second != element) return;
  // Erased before unmount, so a dispose hook that reads the same handle makes a new holder instead
  // of finding this one.
  _elements.erase(found);
  element->unmount();
}

void ProviderContainer::scheduleDisposeCheck(const std::shared_ptr<detail::ElementBase>& element) {
  if (_ending || !_turns) return;
  std::weak_ptr<detail::ElementBase> weak = element;
  QTimer::singleShot(0, _turns.get(), [this, weak] {
    const auto alive = weak.lock();
    if (alive && alive->container == this && alive->autoDispose && alive->subscribers == 0) remove(alive);
  });
}

// Ref

ProviderContainer& Ref::container() const {
  // The raw pointer is not cleared when the container ends; the expired scope reveals that.
  if (!_container || _scope.expired()) throw ScopeEndedError();
  return *_container;
}

void Ref::invalidate(const detail::FamilyBase& family) const { container().invalidate(family); }

void Ref::onDispose(std::function<void()> hook) {
  if (_disposed) {
    try {
      hook();
    } catch (...) {
      reportFailure("a dispose hook", std::current_exception());
    }
    return;
  }
  _hooks.push_back(std::move(hook));
}

void Ref::attach(ProviderContainer* container, std::weak_ptr<const void> scope) {
  _container = container;
  _scope = std::move(scope);
}

void Ref::dispose() {
  if (_disposed) return;
  // Set before the hooks run, so a hook registered by another hook runs at once instead of being
  // lost.
  _disposed = true;
  const auto hooks = std::exchange(_hooks, {});
  for (const auto& hook : hooks) {
    try {
      hook();
    } catch (...) {
      reportFailure("a dispose hook", std::current_exception());
    }
  }
  const auto subscriptions = std::exchange(_subscriptions, {});
}

}  // namespace quorvel
