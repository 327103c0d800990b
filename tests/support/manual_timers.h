/*
 * Keeps a list of entries and a clock that stands still until the test advances it. Each entry is
 * shared with the handle its caller holds, so dropping the handle stops the timer without a way
 * back to the list. Ticks run on the caller's thread, inside advance().
 */
#pragma once

#include "platform/timers.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel::test {

// Timers that run only when the test moves time on with advance().
class ManualTimers final : public Timers {
  struct Entry {
    std::chrono::milliseconds due;
    std::chrono::milliseconds interval;
    bool repeat;
    std::function<void()> tick;
    bool alive = true;
  };

  class Handle final : public TimerHandle {
  public:
    explicit Handle(std::shared_ptr<Entry> entry) : _entry(std::move(entry)) {}
    // Only marks the entry; advance() removes it before choosing the next tick.
    ~Handle() override { _entry->alive = false; }

  private:
    std::shared_ptr<Entry> _entry;
  };

public:
  std::unique_ptr<TimerHandle> start(std::chrono::milliseconds interval, bool repeat,
                                     std::function<void()> tick) override {
    auto entry = std::make_shared<Entry>(Entry{_now + interval, interval, repeat, std::move(tick)});
    _entries.push_back(entry);
    return std::make_unique<Handle>(entry);
  }

  // Moves time on, firing every tick that falls due on the way, in time order.
  void advance(std::chrono::milliseconds step) {
    const auto end = _now + step;
    for (;;) {
      std::erase_if(_entries, [](const auto& e) { return !e->alive; });
      auto next = std::min_element(_entries.begin(), _entries.end(),
                                   [](const auto& a, const auto& b) { return a->due < b->due; });
      if (next == _entries.end() || (*next)->due > end) break;
      // Keeps the entry alive while its tick runs, since the tick may start timers and so
      // reallocate the list.
      const std::shared_ptr<Entry> entry = *next;
      _now = entry->due;
      if (entry->repeat) {
        // Counted from the due time, so no tick is lost in a long step: an interval of 10 advanced
        // by 25 fires at 10 and 20 and is next due at 30.
        entry->due += entry->interval;
      } else {
        entry->alive = false;
      }
      auto tick = entry->tick;
      tick();
    }
    _now = end;
  }

  // How many timers are running.
  int running() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->alive; }));
  }

private:
  std::chrono::milliseconds _now{0};
  std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace quorvel::test
