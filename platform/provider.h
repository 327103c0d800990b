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
  explicit ValueBuild(std::function<T(Ref&)> compute) : _compute(std::move(compute)) {}
  T build() override { return _compute(this->ref()); }

private:
  std::function<T(Ref&)> _compute;
};

// A one-shot asynchronous value.
template <typename T>
class FutureBuild final : public AsyncNotifier<T> {
public:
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
  explicit NotifierProvider(Factory factory = [] { return std::make_shared<N>(); },
                            Lifetime lifetime = Lifetime::keep)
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
  explicit NotifierProviderFamily(Factory factory = [](const K& key) { return std::make_shared<N>(key); },
                                  Lifetime lifetime = Lifetime::keep)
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

// A plain value, computed once per build.
template <typename T>
class Provider : private detail::Definition<detail::ValueBuild<T>>,
                 public ProviderHandle<detail::ValueBuild<T>> {
public:
  using Factory = std::function<T(Ref&)>;
  explicit Provider(Factory factory, Lifetime lifetime = Lifetime::keep)
      : detail::Definition<detail::ValueBuild<T>>(lifetime),
        ProviderHandle<detail::ValueBuild<T>>(this, nullptr),
        _factory(std::move(factory)) {}

private:
  std::shared_ptr<detail::ValueBuild<T>> make(const void* factory, const detail::KeyBase*) const override {
    return std::make_shared<detail::ValueBuild<T>>(detail::chosen(factory, _factory));
  }
  Factory _factory;
};

template <typename T, typename K>
class ProviderFamily : public detail::FamilyBase, private detail::Definition<detail::ValueBuild<T>> {
public:
  using Factory = std::function<T(Ref&, const K&)>;
  explicit ProviderFamily(Factory factory, Lifetime lifetime = Lifetime::keep)
      : detail::Definition<detail::ValueBuild<T>>(lifetime), _factory(std::move(factory)) {}

  ProviderHandle<detail::ValueBuild<T>> operator()(K key) const {
    return ProviderHandle<detail::ValueBuild<T>>(this, std::make_shared<detail::KeyOf<K>>(std::move(key)));
  }

  const void* origin() const override { return static_cast<const detail::Definition<detail::ValueBuild<T>>*>(this); }

private:
  std::shared_ptr<detail::ValueBuild<T>> make(const void* factory, const detail::KeyBase* key) const override {
    return std::make_shared<detail::ValueBuild<T>>(
        [compute = detail::chosen(factory, _factory),
         key = static_cast<const detail::KeyOf<K>*>(key)->value](Ref& ref) { return compute(ref, key); });
  }
  Factory _factory;
};

// A simple settable value: notifier(handle)->set(value).
template <typename T>
class StateProvider : private detail::Definition<StateController<T>>,
                      public ProviderHandle<StateController<T>> {
public:
  using Factory = std::function<T(Ref&)>;
  explicit StateProvider(Factory initial, Lifetime lifetime = Lifetime::keep)
      : detail::Definition<StateController<T>>(lifetime),
        ProviderHandle<StateController<T>>(this, nullptr),
        _initial(std::move(initial)) {}

private:
  std::shared_ptr<StateController<T>> make(const void* factory, const detail::KeyBase*) const override {
    return std::make_shared<StateController<T>>(detail::chosen(factory, _initial));
  }
  Factory _initial;
};

// A one-shot asynchronous value: a load with no operations; invalidating it loads again.
template <typename T>
class FutureProvider : private detail::Definition<detail::FutureBuild<T>>,
                       public ProviderHandle<detail::FutureBuild<T>> {
public:
  using Factory = std::function<QCoro::Task<T>(Ref&)>;
  explicit FutureProvider(Factory factory, Lifetime lifetime = Lifetime::keep)
      : detail::Definition<detail::FutureBuild<T>>(lifetime),
        ProviderHandle<detail::FutureBuild<T>>(this, nullptr),
        _factory(std::move(factory)) {}

private:
  std::shared_ptr<detail::FutureBuild<T>> make(const void* factory, const detail::KeyBase*) const override {
    return std::make_shared<detail::FutureBuild<T>>(detail::chosen(factory, _factory));
  }
  Factory _factory;
};

// Keyed one-shot values. The load gets the key by reference to the build's own copy, which lives
// as long as the load may run.
template <typename T, typename K>
class FutureProviderFamily : public detail::FamilyBase, private detail::Definition<detail::FutureBuild<T>> {
public:
  using Factory = std::function<QCoro::Task<T>(Ref&, const K&)>;
  explicit FutureProviderFamily(Factory factory, Lifetime lifetime = Lifetime::keep)
      : detail::Definition<detail::FutureBuild<T>>(lifetime), _factory(std::move(factory)) {}

  ProviderHandle<detail::FutureBuild<T>> operator()(K key) const {
    return ProviderHandle<detail::FutureBuild<T>>(this, std::make_shared<detail::KeyOf<K>>(std::move(key)));
  }

  const void* origin() const override { return static_cast<const detail::Definition<detail::FutureBuild<T>>*>(this); }

private:
  std::shared_ptr<detail::FutureBuild<T>> make(const void* factory, const detail::KeyBase* key) const override {
    return std::make_shared<detail::FutureBuild<T>>(
        [load = detail::chosen(factory, _factory),
         key = static_cast<const detail::KeyOf<K>*>(key)->value](Ref& ref) { return load(ref, key); });
  }
  Factory _factory;
};

}  // namespace quorvel
