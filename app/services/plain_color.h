#pragma once

#include <QtGlobal>

// A colour as four 8-bit channels, so planning results carry colours without the GUI library.
namespace quorvel {

struct PlainColor {
  int alpha = 255;
  int red = 0;
  int green = 0;
  int blue = 0;

  static constexpr PlainColor fromArgb(quint32 argb) {
    return {int(argb >> 24 & 0xff), int(argb >> 16 & 0xff), int(argb >> 8 & 0xff), int(argb & 0xff)};
  }
  constexpr quint32 argb() const {
    return quint32(alpha) << 24 | quint32(red) << 16 | quint32(green) << 8 | quint32(blue);
  }
  friend constexpr bool operator==(const PlainColor&, const PlainColor&) = default;
};

// Each channel moved linearly from `from` (t = 0) to `to` (t = 1), rounded to the nearest value.
PlainColor blendColors(const PlainColor& from, const PlainColor& to, double t);

}  // namespace quorvel
