#pragma once

// Waits for a task in a test. QCoro::waitFor never returns for a task that throws, so
// the task runs inside a wrapper that catches, and the failure is raised here again.

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace quorvel::test {

namespace detail {

template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::optional<T>* value, std::exception_ptr* error) {
  try {
    value->emplace(co_await std::move(task));
  } catch (...) {
    *error = std::current_exception();
  }
}

inline QCoro::Task<void> settleVoid(QCoro::Task<void> task, std::exception_ptr* error) {
  try {
    co_await std::move(task);
  } catch (...) {
    *error = std::current_exception();
  }
}

}  // namespace detail

template <typename T>
T await(QCoro::Task<T> task) {
  std::exception_ptr error;
  if constexpr (std::is_void_v<T>) {
    QCoro::waitFor(detail::settleVoid(std::move(task), &error));
    if (error) std::rethrow_exception(error);
  } else {
    std::optional<T> value;
    QCoro::waitFor(detail::settle(std::move(task), &value, &error));
    if (error) std::rethrow_exception(error);
    return std::move(*value);
  }
}

}  // namespace quorvel::test
