#pragma once

// Checks for the small Windows test programs, which have no test framework under Wine.
#include <cstdio>
#include <sstream>
#include <string>

namespace quorvel::check {

inline int passed = 0;
inline int failed = 0;

template <typename A, typename B>
void equal(const A& actual, const B& expected, const std::string& what) {
  if (actual == expected) {
    ++passed;
    return;
  }
  ++failed;
  std::ostringstream out;
  out << "FAILED " << what << ": got [" << actual << "], expected [" << expected << "]";
  std::printf("%s\n", out.str().c_str());
}

inline void that(bool ok, const std::string& what) { check::equal(ok, true, what); }

// The closing line, and the exit code.
inline int summary() {
  std::printf("%d passed, %d failed\n", passed, failed);
  std::fflush(stdout);
  return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace quorvel::check
