#pragma once

#include <QString>

namespace quorvel {

// The code of a pasted invitation link ("...?join=CODE"), else the trimmed input.
QString extractInviteCode(const QString& input);

}  // namespace quorvel
