#pragma once

#include "platform/provider_key.h"

#include <QDateTime>

namespace quorvel {

// A window of two date-times, the key of holders that load one period. Its ends compare as keys:
// by milliseconds and time spec.
struct DateWindow {
  QDateTime from;
  QDateTime to;

  friend bool operator==(const DateWindow& a, const DateWindow& b) {
    return keysEqual(a.from, b.from) && keysEqual(a.to, b.to);
  }
  friend std::size_t qHash(const DateWindow& window, std::size_t seed = 0) {
    return qHashMulti(seed, keyHash(window.from), keyHash(window.to));
  }
};

}  // namespace quorvel
