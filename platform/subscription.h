#pragma once

#include <functional>
#include <utility>

namespace quorvel {

// Whether a new listener is called at once with the present value, or only on later changes.
enum class Fire { onChange, immediately };

// One listener on one holder. It ends when this object is destroyed or closed, so a widget keeps
// its subscriptions as members and they end with it.
class Subscription {
public:
  Subscription() = default;
  explicit Subscription(std::function<void()> close) : _close(std::move(close)) {}
  Subscription(Subscription&& other) noexcept : _close(std::exchange(other._close, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      close();
      _close = std::exchange(other._close, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { close(); }

  bool isActive() const { return static_cast<bool>(_close); }

  void close() {
    if (auto close = std::exchange(_close, nullptr)) close();
  }

private:
  std::function<void()> _close;
};

}  // namespace quorvel
