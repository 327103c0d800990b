#pragma once

#include "platform/export.h"

namespace quorvel {

// Whether the keyboard focus is in an editable text: a line edit, text edit, spin box or editable
// combo box, or inside one. Read-only viewers do not count.
QUORVEL_EXPORT bool isTypingInTextField();

}  // namespace quorvel
