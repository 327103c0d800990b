#pragma once

#include "platform/subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class ProviderContainer;
template <typename N>
class ProviderHandle;
namespace detail {
class FamilyBase;
}

// What one build of a holder sees of its container: reading other holders, listening to them for
// as long as the build lasts, and hooks that run when the build ends (the holder is discarded,
// invalidated or its container ends). The templates are defined in provider_container.h.
class Ref {
public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  // Raises std::logic_error once the container has ended (a build that outlived its scope).
  ProviderContainer& container() const;

  template <typename N>
  typename N::Value read(const ProviderHandle<N>& handle) const;
  template <typename N>
  std::shared_ptr<N> notifier(const ProviderHandle<N>& handle) const;
  template <typename N>
  void invalidate(const ProviderHandle<N>& handle) const;
  void invalidate(const detail::FamilyBase& family) const;

  // As ProviderContainer::listen; the subscription ends with this build.
  template <typename N, typename... Args>
  void listen(const ProviderHandle<N>& handle, Args&&... args);

  // Runs when this build ends; at once when it has ended already.
  void onDispose(std::function<void()> hook);

  bool isDisposed() const { return _disposed; }

private:
  friend class NotifierBase;

  void attach(ProviderContainer* container, std::weak_ptr<const void> scope);
  void dispose();

  ProviderContainer* _container = nullptr;
  std::weak_ptr<const void> _scope;
  std::vector<std::function<void()>> _hooks;
  std::vector<Subscription> _subscriptions;
  bool _disposed = false;
};

}  // namespace quorvel
