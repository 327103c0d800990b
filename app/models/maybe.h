#pragma once

#include <optional>
#include <utility>

namespace quorvel {

// A request to set a field to value, which may be none; no Maybe at all leaves the field alone.
template <typename T>
class Maybe {
public:
  explicit Maybe(std::optional<T> value) : _value(std::move(value)) {}

  const std::optional<T>& value() const { return _value; }

private:
  std::optional<T> _value;
};

}  // namespace quorvel
