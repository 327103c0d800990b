#pragma once

#include <QFont>
#include <QStringList>

#include "platform/export.h"

namespace quorvel {

// The named text styles. Screens take their fonts from here and never pick one by hand.
enum class TextStyle {
  displayLarge,
  displayMedium,
  headlineLarge,
  headlineMedium,
  headlineSmall,
  title,
  titleMedium,
  titleSmall,
  bodyLarge,
  body,
  bodySmall,
  small,
  caption,
  captionSmall,
  captionTiny,
  labelLarge,
  label,
  labelSmall,
  labelTiny,
  // Styles that belong to one kind of element.
  recapTitle,      // a recap slide's title
  recapNumber,     // a recap slide's big figure
  inviteCode,      // an invitation code to read out
  avatarInitials,  // initials in a member's circle
  timelineTitle,   // a block's title on the day timeline
  timelineEvent,   // an event's title on the day timeline
  filterChip,      // the search filters
  monthChip,       // a card or event inside a month cell
  navLabel,        // the day shown, between the day view's step buttons
};

struct TextStyleSpec {
  bool serif;
  double pixelSize;  // logical pixels
  QFont::Weight weight;
};

QUORVEL_EXPORT TextStyleSpec textStyleSpec(TextStyle style);
QUORVEL_EXPORT QFont textFont(TextStyle style);
// The style's size in logical pixels, for layouts that follow the text.
QUORVEL_EXPORT double textPixelSize(TextStyle style);
// A font on its way from one style's size to another's (a floating label), `t` from 0 to 1, in
// whole pixels.
QUORVEL_EXPORT QFont textFontBetween(TextStyle from, TextStyle to, double t);

// The two families as the application names them.
// The bundled font files whose faces the type scale and the outlined icons use: the first frame
// needs no other, but the filled icons, whose face loads at its first use.
QUORVEL_EXPORT const QStringList& firstFrameFontFiles();

QUORVEL_EXPORT QString serifFamily();
QUORVEL_EXPORT QString sansFamily();

// Sets a size in logical pixels, also a fractional one.
QUORVEL_EXPORT void setLogicalPixelSize(QFont& font, double pixels);

}  // namespace quorvel
