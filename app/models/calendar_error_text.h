#pragma once

#include <QString>

namespace quorvel {

// The Dutch sentence for a calendar error code of the server; empty or unknown codes give the
// general one.
QString calendarErrorText(const QString& code);

}  // namespace quorvel
