#pragma once

#include <QString>

namespace quorvel {

// A name from the server, ready to be joined with other text: on one line (oneLineText, not
// elided), without isolate marks of its own, and, when it holds right-to-left or direction-changing characters,
// wrapped in FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE, so its direction stays inside it.
// Names of left-to-right text only come back unchanged but for the control characters.
QString isolatedName(const QString& name);

// Outside text for a one-line place: each run of control characters and line breaks becomes one
// space, the ends are trimmed, and beyond `maxChars` characters it ends in "…" (never inside a
// surrogate pair). A `maxChars` below 1 elides nothing.
QString oneLineText(const QString& text, qsizetype maxChars);

}  // namespace quorvel
