#pragma once

#include <exception>
#include <optional>
#include <utility>

namespace quorvel {

// The value of an asynchronous holder: loading, data or error. Loading and error may still carry
// the data that came before them, so a screen can keep showing it while the holder reloads.
template <typename T>
class AsyncValue {
public:
  enum class Kind { loading, data, error };

  static AsyncValue loading() { return AsyncValue(Kind::loading, std::nullopt, nullptr); }
  static AsyncValue data(T value) { return AsyncValue(Kind::data, std::move(value), nullptr); }
  static AsyncValue error(std::exception_ptr failure) {
    return AsyncValue(Kind::error, std::nullopt, std::move(failure));
  }

  // The same loading or error state, carrying the data of `previous` (its own or the one it
  // carries). A data value is returned unchanged.
  AsyncValue withPrevious(const AsyncValue& previous) const {
    if (_kind == Kind::data) return *this;
    AsyncValue result = *this;
    result._value = previous._value;
    return result;
  }

  Kind kind() const { return _kind; }
  bool isLoading() const { return _kind == Kind::loading; }
  bool isData() const { return _kind == Kind::data; }
  bool isError() const { return _kind == Kind::error; }
  // Data, or a loading or error state that carries earlier data.
  bool hasValue() const { return _value.has_value(); }
  std::exception_ptr failure() const { return _failure; }

  // Raises the stored failure as the very exception that was caught.
  [[noreturn]] void rethrow() const { std::rethrow_exception(_failure); }

  // The current value: none while the first load runs; the data; the earlier data while reloading
  // or after a later failure. A failure with no earlier data is raised.
  std::optional<T> currentValue() const {
    if (_kind == Kind::error && !_value) rethrow();
    return _value;
  }

  // As currentValue, but a failure with no earlier data gives none.
  const std::optional<T>& currentValueOrNone() const { return _value; }

private:
  AsyncValue(Kind kind, std::optional<T> value, std::exception_ptr failure)
      : _kind(kind), _value(std::move(value)), _failure(std::move(failure)) {}

  Kind _kind;
  std::optional<T> _value;
  std::exception_ptr _failure;
};

}  // namespace quorvel
