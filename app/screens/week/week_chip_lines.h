#pragma once

#include "platform/export.h"

#include <QFont>
#include <QString>

namespace quorvel {

// How many lines a chip's text takes (clampLines with long words cut) in `font` at `width`, at
// most `maxLines`. Laid out once per text, font, width and limit for the whole run: the week is
// made anew for each visit and a long day measures every card. Starts over when the fonts
// installed change, since the same font may then shape otherwise.
QUORVEL_EXPORT int weekChipLineCount(const QString& text, const QFont& font, double width, int maxLines);

// Texts weekChipLineCount laid out so far: for tests and benches, which count what a build costs.
QUORVEL_EXPORT int weekChipLineLayouts();

}  // namespace quorvel
