#pragma once

#include <QFont>
#include <QStringList>
#include <optional>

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
// The style's font at another size in logical pixels.
QUORVEL_EXPORT QFont textFont(TextStyle style, double pixelSize);
// A font of `family` at a size in logical pixels and, when given, a weight (otherwise the weight
// comes from where it is painted). Made once per value: paint code may ask for it in every frame.
QUORVEL_EXPORT QFont familyFont(const QString& family, double pixelSize,
                                std::optional<QFont::Weight> weight = std::nullopt);

// The two families as the application names them.
// The bundled font files whose faces the type scale and the icons use: the first frame needs no
// other.
QUORVEL_EXPORT const QStringList& firstFrameFontFiles();

QUORVEL_EXPORT QString serifFamily();
QUORVEL_EXPORT QString sansFamily();

// Sets a size in logical pixels, also a fractional one.
QUORVEL_EXPORT void setLogicalPixelSize(QFont& font, double pixels);

}  // namespace quorvel
