#pragma once

#include "platform/export.h"

#include <QString>

#include <exception>

namespace quorvel {

// The text form of a failure, as a screen shows it after its own Dutch words ("Kon bord niet laden: ").
QUORVEL_EXPORT QString failureText(const std::exception_ptr& failure);

}  // namespace quorvel
