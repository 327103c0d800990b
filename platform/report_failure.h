#pragma once

#include "platform/export.h"

#include <exception>

namespace quorvel {

// Writes a failure that has nobody to go to (a detached task, a listener) to standard error.
QUORVEL_EXPORT void reportFailure(const char* what, std::exception_ptr failure) noexcept;

// Runs `action` at a boundary nothing may be raised across (a click or key handler): what goes
// wrong is reported instead.
template <typename F>
void reportingFailure(const char* what, F&& action) noexcept {
  try {
    action();
  } catch (...) {
    reportFailure(what, std::current_exception());
  }
}

}  // namespace quorvel
