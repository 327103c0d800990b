#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace quorvel {

// The text under "error" in the JSON object body of a failed server call, else none.
std::optional<QString> calendarErrorCode(const std::exception_ptr& error);

}  // namespace quorvel
