#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

namespace quorvel {

class MessageBar;

// What the user reads when an action fails and the action names nothing better.
QUORVEL_EXPORT extern const QString kActionFailed;

// Runs a user's action as a task nobody awaits. A failure shows `fixedText` (or kActionFailed when
// it is empty) on `messages`, but only while both `origin` and the bar still exist, and writes one
// warning line naming `what`; nothing reaches the event loop.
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
