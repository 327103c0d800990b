#pragma once

#include "app/widgets/frame/message_bar.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

namespace quorvel {

// What the user reads when an action fails and the action names nothing better.
QUORVEL_EXPORT extern const QString kActionFailed;

// What runFromUi says and repairs around an action.
struct UiAction {
  // kActionFailed when empty; the generic text says kNoConnection when the server never answered.
  QString failureText;
  QString successText;                                         // nothing is said on success when empty
  std::chrono::milliseconds duration = messageTime::standard;  // of either text
  // The failure text waits its turn behind what the bar shows, in place of taking its place.
  bool besideShown = false;
  // What to reload when the action failed, before the failure is said; its own failure is dropped.
  std::function<QCoro::Task<void>()> repair;
  const char* what = "a screen action";
};

// Runs a user's action as a task nobody awaits. A failure runs the repair step, then replaces what
// the bar shows with the failure text (or adds it, beside what is shown) and writes one warning line
// naming `what`; a success replaces it with the success text, if any. Nothing is said once `origin` or the bar is gone,
// and nothing reaches the event loop.
QUORVEL_EXPORT void runFromUi(QWidget* origin, MessageBar& messages, QCoro::Task<void> task, UiAction action);
QUORVEL_EXPORT void runFromUi(QWidget* origin, MessageBar& messages, QString fixedText, QCoro::Task<void> task,
                              const char* what = "a screen action");

// Awaits `task`; when it fails, awaits `repair` (its own failure is dropped: a later refresh tries
// again) and then passes the first failure on.
QUORVEL_EXPORT QCoro::Task<void> repairOnFailure(QCoro::Task<void> task, std::function<QCoro::Task<void>()> repair);

template <typename T>
requires(!std::is_void_v<T>) void runFromUi(QWidget* origin, MessageBar& messages, QString fixedText,
                                            QCoro::Task<T> task, const char* what = "a screen action") {
  runFromUi(
      origin, messages, std::move(fixedText),
      [](QCoro::Task<T> running) -> QCoro::Task<void> { co_await std::move(running); }(std::move(task)), what);
}

}  // namespace quorvel
