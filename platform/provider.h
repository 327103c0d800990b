#pragma once

// The handles of state holders. A handle is a constant, usually global object; the holders live
// in a ProviderContainer. Include platform/provider_container.h to use them.

#include "platform/notifier.h"
#include "platform/provider_element.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <utility>

namespace quorvel {

// Kept holders stay once created until discarded; auto-dispose holders are dropped at the event
// loop turn after their last subscription ended (or after a read that nobody followed up).
enum class Lifetime { keep, autoDispose };

namespace detail {

// Makes the notifier of one build, from the handle's own factory or a container's replacement.
template <typename N>
class Definition {
public:
  explicit Definition(Lifetime lifetime) : lifetime(lifetime) {}
  virtual ~Definition() = default;
  // `factory` points at a replacement of the definition's Factory type, or is null.
  virtual std::shared_ptr<N> make(const void* factory, const KeyBase* key) const = 0;
  const Lifetime lifetime;
};

// A family of handles, one per key; discarded whole by ProviderContainer::invalidate.
class FamilyBase {
public:
  virtual ~FamilyBase() = default;
  // The definition that the family's members name, to find them in a container.
  virtual const void* origin() const = 0;
};

// A plain value computed from the container.
template <typename T>
class ValueBuild final : public Notifier<T> {
public:
  using Result = T;
  explicit ValueBuild(std::function<T(Ref&)> compute) : _compute(std::move(compute)) {}
  T build() override { return _compute(this->ref()); }

private:
  std::function<T(Ref&)> _compute;
};

// A one-shot asynchronous value.
template <typename T>
class FutureBuild final : public AsyncNotifier<T> {
public:
  using Result = QCoro::Task<T>;
  explicit FutureBuild(std::function<QCoro::Task<T>(Ref&)> load) : _load(std::move(load)) {}
  // The load runs on this object's own copy of the function, which lives as long as the build.
  QCoro::Task<T> build() override { return _load(this->ref()); }

private:
  std::function<QCoro::Task<T>(Ref&)> _load;
};

template <typename F>
const F& chosen(const void* replacement, const F& own) {
  return replacement ? *static_cast<const F*>(replacement) : own;
}

}  // namespace detail

// What the container's operations take: a handle definition and, for a family member, its key.
template <typename N>
class ProviderHandle {
public:
  using NotifierType = N;
  using Value = typename N::Value;

  ProviderHandle(const detail::Definition<N>* definition, std::shared_ptr<const detail::KeyBase> key)
      : _definition(definition), _key(std::move(key)) {}

  const detail::Definition<N>* definition() const { return _definition; }
  const std::shared_ptr<const detail::KeyBase>& key() const { return _key; }

private:
  const detail::Definition<N>* _definition;
  std::shared_ptr<const detail::KeyBase> _key;
};

// A holder with operations: a Notifier<T> or an AsyncNotifier<T> subclass.
template <typename N>
class NotifierProvider : private detail::Definition<N>, public ProviderHandle<N> {
public:
  using Factory = std::function<std::shared_ptr<N>()>;
  explicit NotifierProvider(
      Factory factory = [] { return std::make_shared<N>(); }, Lifetime lifetime = Lifetime::keep)
      : detail::Definition<N>(lifetime), ProviderHandle<N>(this, nullptr), _factory(std::move(factory)) {}

private:
  std::shared_ptr<N> make(const void* factory, const detail::KeyBase*) const override {
    return detail::chosen(factory, _factory)();
  }
  Factory _factory;
};

template <typename N, typename K>
class NotifierProviderFamily : public detail::FamilyBase, private detail::Definition<N> {
public:
  using Factory = std::function<std::shared_ptr<N>(const K&)>;
  explicit NotifierProviderFamily(
      Factory factory = [](const K& key) { return std::make_shared<N>(key); }, Lifetime lifetime = Lifetime::keep)
      : detail::Definition<N>(lifetime), _factory(std::move(factory)) {}

  ProviderHandle<N> operator()(K key) const {
    return ProviderHandle<N>(this, std::make_shared<detail::KeyOf<K>>(std::move(key)));
  }

  const void* origin() const override { return static_cast<const detail::Definition<N>*>(this); }

private:
  std::shared_ptr<N> make(const void* factory, const detail::KeyBase* key) const override {
    return detail::chosen(factory, _factory)(static_cast<const detail::KeyOf<K>*>(key)->value);
  }
  Factory _factory;
};

namespace detail {

// A handle whose build runs one function of the container: a plain value, a settable state or
// a one-shot load.
template <typename Build>
class FunctionProvider : private Definition<Build>, public ProviderHandle<Build> {
public:
  using Factory = std::function<typename Build::Result(Ref&)>;
  explicit FunctionProvider(Factory factory, Lifetime lifetime = Lifetime::keep)
      : Definition<Build>(lifetime), ProviderHandle<Build>(this, nullptr), _factory(std::move(factory)) {}

private:
  std::shared_ptr<Build> make(const void* factory, const KeyBase*) const override {
    return std::make_shared<Build>(chosen(factory, _factory));
  }
  Factory _factory;
};

// The same, one per key. The function gets the key by reference to the build's own copy, which
// lives as long as the build (and so as long as a load may run).
template <typename Build, typename K>
class FunctionProviderFamily : public FamilyBase, private Definition<Build> {
public:
  using Factory = std::function<typename Build::Result(Ref&, const K&)>;
  explicit FunctionProviderFamily(Factory factory, Lifetime lifetime = Lifetime::keep)
      : Definition<Build>(lifetime), _factory(std::move(factory)) {}

  ProviderHandle<Build> operator()(K key) const {
    return ProviderHandle<Build>(this, std::make_shared<KeyOf<K>>(std::move(key)));
  }

  const void* origin() const override { return static_cast<const Definition<Build>*>(this); }

private:
  std::shared_ptr<Build> make(const void* factory, const KeyBase* key) const override {
    return std::make_shared<Build>(
        [function = chosen(factory, _factory), key = static_cast<const KeyOf<K>*>(key)->value](Ref& ref) {
          return function(ref, key);
        });
  }
  Factory _factory;
};

}  // namespace detail

// A plain value, computed once per build.
template <typename T>
using Provider = detail::FunctionProvider<detail::ValueBuild<T>>;
template <typename T, typename K>
using ProviderFamily = detail::FunctionProviderFamily<detail::ValueBuild<T>, K>;

// A simple settable value: notifier(handle)->set(value).
template <typename T>
using StateProvider = detail::FunctionProvider<StateController<T>>;

// A one-shot asynchronous value: a load with no operations; invalidating it loads again.
template <typename T>
using FutureProvider = detail::FunctionProvider<detail::FutureBuild<T>>;
template <typename T, typename K>
using FutureProviderFamily = detail::FunctionProviderFamily<detail::FutureBuild<T>, K>;

}  // namespace quorvel
