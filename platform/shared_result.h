#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel {

// The outcome of one operation that many may await: the first settle wins, later awaiters get
// the same value or the same failure. Copies share one state. Awaiters are resumed in the order
// in which they began to wait.
template <typename T = void>
class SharedResult {
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  struct State {
    std::optional<Stored> value;
    std::exception_ptr failure;
    std::vector<std::coroutine_handle<>> waiters;
    bool settled() const { return value.has_value() || failure != nullptr; }
  };

public:
  SharedResult() : _state(std::make_shared<State>()) {}

  // A result that is settled already.
  static SharedResult completed() requires std::is_void_v<T> {
    SharedResult result;
    result.setValue();
    return result;
  }
  static SharedResult completed(Stored value) requires(!std::is_void_v<T>) {
    SharedResult result;
    result.setValue(std::move(value));
    return result;
  }

  // The result of `task`, which runs on its own; its failure is kept, never lost.
  static SharedResult of(QCoro::Task<T> task) {
    SharedResult result;
    drive(std::move(task), result);
    return result;
  }

  bool isSettled() const { return _state->settled(); }

  void setValue() requires std::is_void_v<T> { settle(std::monostate{}, nullptr); }
  void setValue(Stored value) requires(!std::is_void_v<T>) { settle(std::move(value), nullptr); }
  void setFailure(std::exception_ptr failure) { settle(std::nullopt, std::move(failure)); }

  // A task that completes with the result; for callers that want a Task.
  QCoro::Task<T> task() const {
    const SharedResult self = *this;
    co_return co_await self;
  }

  auto operator co_await() const noexcept {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool await_ready() const noexcept { return state->settled(); }
      void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
      T await_resume() const {
        if (state->failure) std::rethrow_exception(state->failure);
        if constexpr (!std::is_void_v<T>) return *state->value;
      }
    };
    return Awaiter{_state};
  }

private:
  void settle(std::optional<Stored> value, std::exception_ptr failure) {
    const std::shared_ptr<State> state = _state;
    if (state->settled()) return;
    if (failure) {
      state->failure = std::move(failure);
    } else {
      state->value = std::move(value);
    }
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(state->waiters, {});
    for (const auto& waiter : waiters) waiter.resume();
  }

  static QCoro::Task<void> drive(QCoro::Task<T> task, SharedResult result) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        result.setValue();
      } else {
        auto value = co_await std::move(task);
        result.setValue(std::move(value));
      }
    } catch (...) {
      result.setFailure(std::current_exception());
    }
  }

  std::shared_ptr<State> _state;
};

}  // namespace quorvel
