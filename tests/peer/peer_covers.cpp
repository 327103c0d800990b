/*
 * Draws three fixed cover pictures pixel by pixel and packs them as PNG. demoCoverPng() asks
 * coverPixel() for the colour of each point, row by row, compresses the rows with Qt's zlib
 * wrapper and frames the result with coverChunk(), which adds the length and checksum. Nothing is
 * random or read from disk, so a name gives the same picture each time.
 */
#include "tests/peer/peer_support.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// Cover pictures the peer draws itself, written as PNG without any image library.

namespace quorvel::peer {

namespace {

// The reflected CRC-32 that PNG asks for, one table lookup per byte. The table is built on the
// first call. For "IEND" without data the result is 0xAE426082.
std::uint32_t coverCrc(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// Most significant byte first, as PNG stores numbers: 560 becomes 00 00 02 30.
void coverBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

void coverChunk(std::string& png, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum covers the type as well; `type` must have
  // four characters.
  coverBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  png += typed;
  coverBigEndian(png, coverCrc(typed));
}

struct CoverRgb {
  double r, g, b;
};

// t = 0 gives a and t = 1 gives b. t is not clamped, so callers keep it within 0 to 1 and the
// channels within a byte.
CoverRgb coverMix(CoverRgb a, CoverRgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// "keuken": an evening sky over a counter; "tegels": a floor of two-tone tiles; "budget": a bar
// chart on squared paper.
CoverRgb coverPixel(const std::string& name, int x, int y, int width, int height) {
  if (name == "budget") {
    static const double bars[] = {0.35, 0.55, 0.42, 0.7, 0.62, 0.85};
    // At width 560 a slot is 93 pixels and six slots cover 558. The last two columns fall in bar
    // 6, hence the min below.
    const int slot = width / 6, bar = x / slot, inSlot = x % slot;
    // The last bar is 0.85 * 0.85 = 0.7225 of the height, so at 240 its top lies at 66.6 and it
    // fills rows from 67 down.
    const double top = height * (1.0 - bars[std::min(bar, 5)] * 0.85);
    if (inSlot > slot * 0.2 && inSlot < slot * 0.8 && y >= top)
      return bar == 5 ? CoverRgb{214, 120, 72} : CoverRgb{72, 112, 178};
    if (x % 20 == 0 || y % 20 == 0) return {222, 228, 236};
    return {246, 248, 251};
  }
  if (name == "tegels") {
    const int size = 40;
    const bool dark = ((x / size) + (y / size)) % 2 == 0;
    const bool grout = x % size < 2 || y % size < 2;
    if (grout) return {236, 230, 220};
    return dark ? CoverRgb{63, 110, 120} : CoverRgb{214, 196, 168};
  }
  const double t = double(y) / height;
  // At height 240 the counter begins at row 173, the first below 172.8.
  if (y > height * 0.72) return coverMix({120, 84, 60}, {92, 62, 44}, (t - 0.72) / 0.28);
  const double dx = x - width * 0.7, dy = y - height * 0.42;
  if (std::sqrt(dx * dx + dy * dy) < height * 0.16) return {250, 214, 120};
  // The mix runs from 1 at the top, blue, down to 0 at the counter's edge, orange.
  return coverMix({240, 150, 96}, {90, 120, 190}, 1.0 - t / 0.72);
}

}  // namespace

std::string demoCoverPng(const std::string& name) {
  // coverPixel() would draw an unknown name as "keuken"; here it gives an empty string instead.
  if (name != "keuken" && name != "tegels" && name != "budget") return {};
  const int width = 560, height = 240;
  std::string raw;
  // One filter byte and 1680 colour bytes per row: 240 * 1681 = 403440.
  raw.reserve(std::size_t(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      const CoverRgb c = coverPixel(name, x, y, width, height);
      raw += static_cast<char>(std::lround(c.r));
      raw += static_cast<char>(std::lround(c.g));
      raw += static_cast<char>(std::lround(c.b));
    }
  }
  // qCompress puts the length in four bytes before the zlib stream.
  const QByteArray packed = qCompress(QByteArray::fromStdString(raw), 9);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  coverBigEndian(header, width);
  coverBigEndian(header, height);
  // The explicit length keeps the zero bytes; without it the string would end after two.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive, no interlace
  coverChunk(png, "IHDR", header);
  coverChunk(png, "IDAT", packed.mid(4).toStdString());
  coverChunk(png, "IEND", {});
  return png;
}

}  // namespace quorvel::peer
