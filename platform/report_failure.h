#pragma once

#include "platform/export.h"

#include <exception>

namespace quorvel {

// Writes a failure that has nobody to go to (a detached task, a listener) to standard error.
QUORVEL_EXPORT void reportFailure(const char* what, std::exception_ptr failure) noexcept;

}  // namespace quorvel
