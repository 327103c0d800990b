#pragma once

#include "app/models/lost_answer.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace quorvel {

// Runs `write`; when its answer is lost, `readBack` asks the server what it holds before anyone is
// told: a value there is the write's outcome, as if its answer had come. When the server does not
// hold it, or the read fails too, the write's own failure stands.
template <typename T>
QCoro::Task<T> checkedWrite(std::function<QCoro::Task<T>()> write,
                            std::function<QCoro::Task<std::optional<T>>()> readBack) {
  std::exception_ptr failure;
  try {
    T done = co_await write();
    co_return done;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!isLostAnswer(failure)) std::rethrow_exception(failure);
  std::optional<T> held;
  try {
    held = co_await readBack();
  } catch (...) {
    // Not known: the write's failure says more than the read's.
  }
  if (!held) std::rethrow_exception(failure);
  co_return std::move(*held);
}

// The same for a write without a result: `holds` tells whether the server holds what it wrote.
inline QCoro::Task<void> checkedWrite(std::function<QCoro::Task<void>()> write,
                                      std::function<QCoro::Task<bool>()> holds) {
  std::exception_ptr failure;
  try {
    co_await write();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!isLostAnswer(failure)) std::rethrow_exception(failure);
  bool held = false;
  try {
    held = co_await holds();
  } catch (...) {
  }
  if (!held) std::rethrow_exception(failure);
}

}  // namespace quorvel
