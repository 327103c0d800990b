#pragma once

#include "app/models/upcoming_card.h"
#include "platform/provider_container.h"
#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace quorvel {

class ReminderService;

// While observed (the root frame does so while a user is signed in): refreshes the upcoming
// cards every minute and shows each reminder that falls due once, as a desktop notification and
// as a banner. Shown reminders are stored under "reminders_fired" by their key.
class ReminderController : public Notifier<std::monostate> {
public:
  explicit ReminderController(Timers& timers = systemTimers());

  std::monostate build() override;

  // The minute timer; its first tick comes a minute after the controller was made.
  void start();
  // Runs a batch for `entries` at once, after the batches before it: what fell due is recorded
  // and gets its banner before the call returns; the task completes when the batch's desktop
  // notifications have been answered or refused. It never fails.
  QCoro::Task<void> process(QList<UpcomingCard> entries);
  void dispose();

private:
  struct Due {
    std::shared_ptr<ReminderService> service;
    QList<UpcomingCard> entries;
    QDateTime now;
  };
  Due _plan(QList<UpcomingCard> entries);
  static QCoro::Task<void> _setUpQuietly(std::shared_ptr<ReminderService> service);
  static QCoro::Task<void> _notify(std::shared_ptr<ReminderService> service, QList<UpcomingCard> due, QDateTime now);
  static QCoro::Task<void> _showOne(std::shared_ptr<ReminderService> service, UpcomingCard entry, QDateTime now);

  Timers& _timers;
  std::shared_ptr<ReminderService> _service;
  std::unique_ptr<TimerHandle> _timer;
  // What this controller has recorded, so an unwritable store does not show a reminder twice.
  QSet<QString> _fired;
};

// One controller per observed period; dropped when nothing observes it.
extern const NotifierProvider<ReminderController> reminderControllerProvider;

// While observed: sets the desktop notification service up 400 ms after the notification
// settings, the availability or the upcoming cards last changed.
class DigestController : public Notifier<std::monostate> {
public:
  static constexpr std::chrono::milliseconds debounce{400};

  explicit DigestController(Timers& timers = systemTimers());

  std::monostate build() override;

  void refresh();
  void dispose();

private:
  void _go();
  static QCoro::Task<void> _loop(std::shared_ptr<DigestController> self);
  QCoro::Task<void> _run();

  Timers& _timers;
  std::unique_ptr<TimerHandle> _debounce;
  bool _running = false;
  bool _rerun = false;
  bool _disposed = false;
};

extern const NotifierProvider<DigestController> digestControllerProvider;

}  // namespace quorvel
