#pragma once

// The Dutch texts of board sharing.

#include "platform/export.h"

#include <QString>

#include <exception>

namespace quorvel {

// The message for a failed sharing, member or invitation call.
QUORVEL_EXPORT QString shareErrorMessage(const std::exception_ptr& failure);

}  // namespace quorvel
