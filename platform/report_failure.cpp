/*
 * Rethrows the captured exception to learn its type: a std::exception adds its what() to the line,
 * while anything else is reported by `what` alone.
 */
#include "platform/report_failure.h"

#include <cstdio>

namespace quorvel {

void reportFailure(const char* what, std::exception_ptr failure) noexcept {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorvel: %s failed: %s\n", what, error.what());
  } catch (...) {
    std::fprintf(stderr, "quorvel: %s failed\n", what);
  }
}

}  // namespace quorvel
