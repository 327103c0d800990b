#pragma once

#include "platform/export.h"

#include <QString>

#include <exception>

namespace quorvel {

// What the user reads when a request got no answer from the server at all.
QUORVEL_EXPORT extern const QString kNoConnection;

// The text form of a failure, as a screen shows it after its own Dutch words ("Kon bord niet laden: ").
QUORVEL_EXPORT QString failureText(const std::exception_ptr& failure);

// True when the failure is a request that got no answer: refused, reset, timed out, aborted. A
// status of any kind, a reply too large or one that does not read is an answer.
QUORVEL_EXPORT bool failedWithoutAnswer(const std::exception_ptr& failure);

// What a failed action says in place of the generic `generic`: kNoConnection when no answer came.
QUORVEL_EXPORT QString actionFailureText(const std::exception_ptr& failure, const QString& generic);

}  // namespace quorvel
