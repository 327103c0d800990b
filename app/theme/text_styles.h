#pragma once

#include <QFont>
#include <QStringList>

#include "platform/export.h"

namespace quorvel {

// The named text styles. Screens take their fonts from here and never pick one by hand.
enum class TextStyle {
  displayLarge,
  displayMedium,
  headlineMedium,
  headlineSmall,
  title,
  titleMedium,
  titleSmall,
  bodyLarge,
  body,
  small,
  label,
};

struct TextStyleSpec {
  bool serif;
  double pixelSize;  // logical pixels
  QFont::Weight weight;
};

QUORVEL_EXPORT TextStyleSpec textStyleSpec(TextStyle style);
QUORVEL_EXPORT QFont textFont(TextStyle style);

// The two families as the application names them.
// The bundled font files whose faces the type scale and the icons use: the first frame needs no
// other.
QUORVEL_EXPORT const QStringList& firstFrameFontFiles();

QUORVEL_EXPORT QString serifFamily();
QUORVEL_EXPORT QString sansFamily();

// Sets a size in logical pixels, also a fractional one.
QUORVEL_EXPORT void setLogicalPixelSize(QFont& font, double pixels);

}  // namespace quorvel
