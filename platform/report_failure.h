#pragma once

#include <exception>

namespace quorvel {

// Writes a failure that has nobody to go to (a detached task, a listener) to standard error.
void reportFailure(const char* what, std::exception_ptr failure) noexcept;

}  // namespace quorvel
