#pragma once

#include "platform/report_failure.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <utility>

namespace quorvel {

// Runs a task that nobody awaits. Its failure is caught and written to standard error instead of
// vanishing silently or ending the program.
template <typename T>
void detach(QCoro::Task<T> task, const char* what = "background task") {
  [](QCoro::Task<T> running, const char* label) -> QCoro::Task<void> {
    try {
      co_await std::move(running);
    } catch (...) {
      reportFailure(label, std::current_exception());
    }
  }(std::move(task), what);
}

}  // namespace quorvel
