/*
 * Mixes two colours channel by channel, alpha included; 0 to 255 at 0.5 gives 128, and a t outside
 * 0 to 1 is clamped per channel.
 */
#include "app/services/plain_color.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

int blendChannel(int from, int to, double t) { return std::clamp(int(std::lround(from + (to - from) * t)), 0, 255); }

}  // namespace

PlainColor blendColors(const PlainColor& from, const PlainColor& to, double t) {
  return {blendChannel(from.alpha, to.alpha, t), blendChannel(from.red, to.red, t),
          blendChannel(from.green, to.green, t), blendChannel(from.blue, to.blue, t)};
}

}  // namespace quorvel
