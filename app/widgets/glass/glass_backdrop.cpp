#include "app/widgets/glass/glass_backdrop.h"

#include "app/widgets/frame/app_keys.h"
#include "app/widgets/frame/screen_picture.h"

#include <QBackingStore>
#include <QColor>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// Premultiplied `x` times `a` / 255, two channels at a time.
quint32 glassMul(quint32 x, quint32 a) {
  quint32 t = (x & 0xff00ff) * a;
  t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  x = ((x >> 8) & 0xff00ff) * a;
  x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return x | t;
}

// `x` and `y` weighed `256 - w` and `w`.
quint32 glassLerp(quint32 x, quint32 y, quint32 w) {
  const quint32 iw = 256 - w;
  const quint32 t = ((((x & 0xff00ff) * iw + (y & 0xff00ff) * w) >> 8) & 0xff00ff);
  return ((((x >> 8) & 0xff00ff) * iw + ((y >> 8) & 0xff00ff) * w) & 0xff00ff00) | t;
}

// 65536 / n, rounded up so that a sum of n equal bytes comes back whole, for the n a block has.
quint32 glassInverse(quint32 n) {
  static const auto table = [] {
    std::array<quint32, 257> t{};
    for (quint32 i = 1; i < t.size(); ++i) t[i] = (65536 + i - 1) / i;
    return t;
  }();
  return table[std::min<quint32>(n, 256)];
}

// `source` (32 bits a pixel) within `rect` averaged over squares of `k` pixels, of which every
// other pixel of every other row counts once `k` allows it: the blur after it evens that out.
// Integers in one pass: Qt's smooth scaling of a large picture wakes a pool of threads for it.
QImage glassShrink(const QImage& source, QRect rect, int k) {
  QImage out((rect.width() + k - 1) / k, (rect.height() + k - 1) / k, QImage::Format_ARGB32_Premultiplied);
  const quint32 opaque = source.format() == QImage::Format_RGB32 ? 0xff000000 : 0;
  const int step = k >= 4 ? 2 : 1;
  // QImage's sizes are calls into Qt: read once, not in the loops.
  const int width = out.width();
  const int height = out.height();
  const uchar* bits = source.constBits();
  const qsizetype stride = source.bytesPerLine();
  for (int oy = 0; oy < height; ++oy) {
    auto* row = reinterpret_cast<quint32*>(out.scanLine(oy));
    const int y0 = rect.top() + oy * k;
    const int y1 = std::min(y0 + k, rect.bottom() + 1);
    for (int ox = 0; ox < width; ++ox) {
      const int x0 = rect.left() + ox * k;
      const int x1 = std::min(x0 + k, rect.right() + 1);
      // Each lane sums at most 16 bytes: 16 bits hold it.
      quint32 rb = 0, ag = 0, n = 0;
      for (int y = y0; y < y1; y += step) {
        const auto* in = reinterpret_cast<const quint32*>(bits + y * stride);
        for (int x = x0; x < x1; x += step) {
          const quint32 p = in[x] | opaque;
          rb += p & 0xff00ff;
          ag += (p >> 8) & 0xff00ff;
          ++n;
        }
      }
      // Divided by n as a multiply: four divisions a block cost more than the reads.
      const quint32 inv = glassInverse(n);
      row[ox] = ((((ag >> 16) * inv) >> 16) << 24) | ((((rb >> 16) * inv) >> 16) << 16) |
                ((((ag & 0xffff) * inv) >> 16) << 8) | (((rb & 0xffff) * inv) >> 16);
    }
  }
  return out;
}

// The window's backing store, when `painter` paints into it.
const QImage* glassPaintedStore(QPainter& painter, const QWidget* layer) {
  const QPaintEngine* engine = painter.paintEngine();
  QBackingStore* store = layer->window()->backingStore();
  if (!engine || !store || engine->paintDevice() != store->paintDevice()) return nullptr;
  const QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  const auto* image = static_cast<const QImage*>(device);
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return nullptr;
  return image;
}

// `out` = face + what `below` gives for each row and pixel, times the transmission there.
template <typename Below>
void glassComposeRows(const QImage& face, const QImage& transmission, QImage& out, Below& below) {
  if (out.size() != face.size() || out.format() != QImage::Format_ARGB32_Premultiplied)
    out = QImage(face.size(), QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(face.devicePixelRatio());
  const int width = face.width();
  const int height = face.height();
  for (int y = 0; y < height; ++y) {
    const auto* f = reinterpret_cast<const quint32*>(face.constScanLine(y));
    const uchar* t = transmission.constScanLine(y);
    auto* o = reinterpret_cast<quint32*>(out.scanLine(y));
    below.row(y);
    // What lies below is a blur: one sample serves two neighbouring pixels.
    quint32 under = 0;
    for (int x = 0; x < width; ++x) {
      if ((x & 1) == 0) under = below.at(x);
      o[x] = t[x] == 0 ? f[x] : f[x] + glassMul(under, t[x]);
    }
  }
}

}  // namespace

GlassBackdrop glassBackdrop(QPainter& painter, QRect area, double blurSigma) {
  if (painter.device() == nullptr || painter.device()->devType() != QInternal::Widget) return {};
  auto* layer = static_cast<QWidget*>(painter.device());
  QWidget* behind = appCaptureKey.current();
  if (!behind || behind->window() != layer->window() || behind->isAncestorOf(layer)) return {};
  QWidget* window = layer->window();
  const QRect page(behind->mapTo(window, QPoint()), behind->size());
  // On a grid of the window, so that what a moving panel shows does not shimmer as it moves.
  const int cell = int(std::lround(1 / kGlassLiveBlurScale));
  const QRect wanted(layer->mapTo(window, area.topLeft()), area.size());
  const QPoint from(int(std::floor(wanted.left() / double(cell))) * cell,
                    int(std::floor(wanted.top() / double(cell))) * cell);
  const QPoint to(int(std::ceil((wanted.right() + 1) / double(cell))) * cell - 1,
                  int(std::ceil((wanted.bottom() + 1) / double(cell))) * cell - 1);
  const QRect inWindow = QRect(from, to) & page;
  if (inWindow.isEmpty()) return {};
  GlassBackdrop backdrop;
  backdrop.area = inWindow.translated(layer->mapFrom(window, QPoint()));
  if (const QImage* store = glassPaintedStore(painter, layer)) {
    // Everything under the layer is painted before the layer in the same frame: the store holds it.
    const double ratio = store->devicePixelRatio();
    const QRect device =
        QRect(QPoint(int(std::floor(inWindow.left() * ratio)), int(std::floor(inWindow.top() * ratio))),
              QPoint(int(std::ceil((inWindow.right() + 1) * ratio)) - 1,
                     int(std::ceil((inWindow.bottom() + 1) * ratio)) - 1)) &
        store->rect();
    if (device.isEmpty()) return {};
    const int k = std::max(1, int(std::lround(ratio / kGlassLiveBlurScale)));
    backdrop.picture = glassShrink(*store, device, k);
  } else {
    backdrop.picture = renderWidget(behind, kGlassLiveBlurScale, inWindow.translated(-page.topLeft()));
  }
  backdrop.picture = gaussianBlur(backdrop.picture, blurSigma * kGlassLiveBlurScale);
  return backdrop;
}

QImage glassTransmission(const QImage& face, const QImage& mask) {
  QImage out(face.size(), QImage::Format_Alpha8);
  const int width = face.width();
  const int height = face.height();
  for (int y = 0; y < height; ++y) {
    const auto* f = reinterpret_cast<const quint32*>(face.constScanLine(y));
    const auto* m = reinterpret_cast<const quint32*>(mask.constScanLine(y));
    uchar* t = out.scanLine(y);
    for (int x = 0; x < width; ++x) t[x] = uchar(((m[x] >> 24) * (255 - (f[x] >> 24)) + 127) / 255);
  }
  return out;
}

void composeGlass(const QImage& face, const QImage& transmission, const GlassBackdrop& backdrop, QRect box,
                  QImage& out) {
  // Bilinear: each row of the face blends two rows of the picture once, then each pixel two
  // neighbours of that blend. Positions in 16.16 fixed point, clamped to the picture's edges.
  struct Sampler {
    const QImage& picture;
    int y0, dy;
    std::vector<quint32> line;
    std::vector<std::pair<quint32, quint32>> columns;  // for each pixel of a row: picture column, weight
    void row(int y) {
      const int h = picture.height();
      const int at = std::clamp(y0 + y * dy, 0, (h - 1) << 16);
      const int i = at >> 16;
      const auto* top = reinterpret_cast<const quint32*>(picture.constScanLine(i));
      const auto* bottom = reinterpret_cast<const quint32*>(picture.constScanLine(std::min(i + 1, h - 1)));
      const quint32 w = quint32(at & 0xffff) >> 8;
      const int width = int(line.size()) - 1;
      for (int x = 0; x < width; ++x) line[size_t(x)] = glassLerp(top[x], bottom[x], w);
      line.back() = line[line.size() - 2];
    }
    quint32 at(int x) const {
      const auto [i, w] = columns[size_t(x)];
      return glassLerp(line[i], line[i + 1], w);
    }
  };
  const QImage& picture = backdrop.picture;
  const double ratio = face.devicePixelRatio();
  // Pixel centres of the face in picture pixels: the picture spans the backdrop's area.
  const double sx = picture.width() / double(backdrop.area.width());
  const double sy = picture.height() / double(backdrop.area.height());
  const auto fixed = [](double v) { return int(std::lround(v * 65536.0)); };
  Sampler sampler{
      picture, fixed((box.top() - backdrop.area.top() + 0.5 / ratio) * sy - 0.5), fixed(sy / ratio), {}, {}};
  sampler.line.resize(size_t(picture.width()) + 1);
  sampler.columns.resize(size_t(face.width()));
  const int x0 = fixed((box.left() - backdrop.area.left() + 0.5 / ratio) * sx - 0.5);
  const int dx = fixed(sx / ratio);
  for (int x = 0; x < face.width(); ++x) {
    const int u = std::clamp(x0 + x * dx, 0, (picture.width() - 1) << 16);
    sampler.columns[size_t(x)] = {quint32(u >> 16), quint32(u & 0xffff) >> 8};
  }
  glassComposeRows(face, transmission, out, sampler);
}

void composeGlass(const QImage& face, const QImage& transmission, const QColor& cover, QImage& out) {
  struct Flat {
    quint32 colour;
    void row(int) {}
    quint32 at(int) const { return colour; }
  } flat{qPremultiply(cover.rgba())};
  glassComposeRows(face, transmission, out, flat);
}

}  // namespace quorvel
