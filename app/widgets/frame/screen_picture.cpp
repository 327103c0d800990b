#include "app/widgets/frame/screen_picture.h"

#include "app/widgets/frame/app_keys.h"
#include "app/widgets/frame/backdrop_guard.h"

#include <QCoro/QCoroTimer>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

using namespace std::chrono_literals;

namespace {

constexpr double kPictureRatioDivisor = 2.5;
constexpr double kMinPictureScale = 0.1;
constexpr double kMaxPictureScale = 1.5;
constexpr double kPictureBlurSigma = 22.0;  // logical pixels, at every scale
constexpr double kQtBlurRadiusPerSigma = 2.0;

// Widths of three boxes whose run approximates a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma) {
  constexpr int n = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  lower = std::max(lower, 1);
  const int upper = lower + 2;
  const double m =
      std::round((12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0));
  std::array<int, 3> widths{};
  for (int i = 0; i < n; ++i) widths[i] = i < m ? lower : upper;
  return widths;
}

// One box pass down every column of `src` into `dst`, edges clamped: a running sum per channel
// for the whole width at once, so each step is one wide add over a row, in order in memory. Sums
// of up to 255 pixels fit 16 bits, and the mean is their high half times the box's reciprocal.
constexpr int kMaxBoxRadius = 127;

void boxColumns(const QImage& src, QImage& dst, int radius, std::vector<quint16>& sums) {
  const int h = src.height();
  const int bytes = 4 * src.width();
  const int width = 2 * radius + 1;
  const auto half = quint16(width / 2);
  const quint32 scale = 65536u / quint32(width);
  auto row = [&](int y) { return src.constScanLine(std::clamp(y, 0, h - 1)); };
  sums.assign(size_t(bytes), 0);
  quint16* sum = sums.data();
  for (int k = -radius; k <= radius; ++k) {
    const uchar* in = row(k);
    for (int i = 0; i < bytes; ++i) sum[i] = quint16(sum[i] + in[i]);
  }
  uchar* bits = dst.bits();
  const qsizetype stride = dst.bytesPerLine();
  for (int y = 0; y < h; ++y) {
    uchar* out = bits + y * stride;
    const uchar* enter = row(y + radius + 1);
    const uchar* leave = row(y - radius);
    int i = 0;
#if defined(__SSE2__)
    // The compiler does not find the high-half multiply on its own.
    const __m128i halves = _mm_set1_epi16(short(half));
    const __m128i scales = _mm_set1_epi16(short(scale));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes; i += 16) {
      auto* at = reinterpret_cast<__m128i*>(sum + i);
      __m128i low = _mm_loadu_si128(at);
      __m128i high = _mm_loadu_si128(at + 1);
      const __m128i mean = _mm_packus_epi16(_mm_mulhi_epu16(_mm_add_epi16(low, halves), scales),
                                            _mm_mulhi_epu16(_mm_add_epi16(high, halves), scales));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mean);
      const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(enter + i));
      const __m128i gone = _mm_loadu_si128(reinterpret_cast<const __m128i*>(leave + i));
      low = _mm_sub_epi16(_mm_add_epi16(low, _mm_unpacklo_epi8(in, zero)), _mm_unpacklo_epi8(gone, zero));
      high = _mm_sub_epi16(_mm_add_epi16(high, _mm_unpackhi_epi8(in, zero)), _mm_unpackhi_epi8(gone, zero));
      _mm_storeu_si128(at, low);
      _mm_storeu_si128(at + 1, high);
    }
#endif
    for (; i < bytes; ++i) {
      out[i] = uchar((quint32(quint16(sum[i] + half)) * scale) >> 16);
      sum[i] = quint16(sum[i] + enter[i] - leave[i]);
    }
  }
}

void transpose(const QImage& src, QImage& dst) {
  // scanLine() on a writable image checks for sharing at every call, and width() is a call: both
  // once, outside the loops.
  uchar* bits = dst.bits();
  const qsizetype stride = dst.bytesPerLine();
  const int w = src.width();
  const int h = src.height();
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const quint32*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) reinterpret_cast<quint32*>(bits + x * stride)[y] = in[x];
  }
}

// Where each target pixel samples the source along one axis: the two neighbours and the second's
// weight out of 256.
struct Taps {
  std::vector<int> first;
  std::vector<int> second;
  std::vector<quint32> weight;
};

Taps taps(int sourceLength, int targetLength) {
  Taps t;
  t.first.resize(size_t(targetLength));
  t.second.resize(size_t(targetLength));
  t.weight.resize(size_t(targetLength));
  const double step = double(sourceLength) / targetLength;
  for (int i = 0; i < targetLength; ++i) {
    const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, double(sourceLength - 1));
    const int lower = std::min(int(at), sourceLength - 1);
    t.first[size_t(i)] = lower;
    t.second[size_t(i)] = std::min(lower + 1, sourceLength - 1);
    t.weight[size_t(i)] = quint32(std::lround((at - lower) * 256));
  }
  return t;
}

// Two rows mixed byte by byte, many at a time in 16-bit lanes: every channel's weighted sum fits
// 16 bits, and left to itself the compiler widens to 32. The second row's weight out of 256 is
// one for the whole row or, with `takes`, one per byte.
template <int N>
void mixRowsIn(const quint8* upper, const quint8* lower, quint8* out, int bytes, quint32 weight, const quint16* takes) {
  using Bytes = quint8 __attribute__((vector_size(N)));
  using Lanes = quint16 __attribute__((vector_size(2 * N)));
  Lanes take = Lanes{} + quint16(weight);
  int i = 0;
  for (; i + N <= bytes; i += N) {
    Bytes a;
    Bytes b;
    std::memcpy(&a, upper + i, sizeof a);
    std::memcpy(&b, lower + i, sizeof b);
    if (takes) std::memcpy(&take, takes + i, sizeof take);
    const Lanes mixed = (__builtin_convertvector(a, Lanes) * (quint16(256) - take) +
                         __builtin_convertvector(b, Lanes) * take + quint16(128)) >>
                        quint16(8);
    const Bytes result = __builtin_convertvector(mixed, Bytes);
    std::memcpy(out + i, &result, sizeof result);
  }
  for (; i < bytes; ++i) {
    const quint32 t = takes ? takes[i] : weight;
    out[i] = quint8((upper[i] * (256 - t) + lower[i] * t + 128) >> 8);
  }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void mixRowsWide(const quint8* upper, const quint8* lower, quint8* out, int bytes,
                                                 quint32 weight, const quint16* takes) {
  mixRowsIn<32>(upper, lower, out, bytes, weight, takes);
}
#endif

void mixRows(const quint8* upper, const quint8* lower, quint8* out, int bytes, quint32 weight,
             const quint16* takes = nullptr) {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) {
    mixRowsWide(upper, lower, out, bytes, weight, takes);
    return;
  }
#endif
  mixRowsIn<16>(upper, lower, out, bytes, weight, takes);
}

QSize pictureSize(const QSize& logical, double scale) {
  return QSize(std::max(1, static_cast<int>(std::ceil(logical.width() * scale))),
               std::max(1, static_cast<int>(std::ceil(logical.height() * scale))));
}

}  // namespace

double screenPictureScale(double devicePixelRatio) {
  return std::clamp(devicePixelRatio / kPictureRatioDivisor, kMinPictureScale, kMaxPictureScale);
}

QImage gaussianBlur(const QImage& image, double sigma) {
  QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (sigma <= 0 || a.isNull()) return a;
  const auto widths = boxWidths(sigma);
  std::vector<quint16> sums;
  // Columns first, then the rows as columns of the transposed picture.
  auto blurColumns = [&](QImage& picture) {
    QImage other(picture.size(), picture.format());
    for (const int boxWidth : widths) {
      const int radius = std::min((boxWidth - 1) / 2, kMaxBoxRadius);
      if (radius == 0) continue;
      boxColumns(picture, other, radius, sums);
      std::swap(picture, other);
    }
  };
  blurColumns(a);
  QImage t(a.height(), a.width(), a.format());
  transpose(a, t);
  blurColumns(t);
  transpose(t, a);
  return a;
}

QImage sceneBlur(const QImage& image, double sigma) {
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (sigma <= 0 || source.isNull()) return source;
  // Qt's blur fades to transparent at the edges; a margin of repeated edge pixels keeps them clamped.
  const int pad = static_cast<int>(std::ceil(4 * sigma));
  const int w = source.width();
  const int h = source.height();
  QImage padded(w + 2 * pad, h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&padded);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect(0, 0, pad, pad), source, QRect(0, 0, 1, 1));
    p.drawImage(QRect(pad + w, 0, pad, pad), source, QRect(w - 1, 0, 1, 1));
    p.drawImage(QRect(0, pad + h, pad, pad), source, QRect(0, h - 1, 1, 1));
    p.drawImage(QRect(pad + w, pad + h, pad, pad), source, QRect(w - 1, h - 1, 1, 1));
    p.drawImage(QRect(pad, 0, w, pad), source, QRect(0, 0, w, 1));
    p.drawImage(QRect(pad, pad + h, w, pad), source, QRect(0, h - 1, w, 1));
    p.drawImage(QRect(0, pad, pad, h), source, QRect(0, 0, 1, h));
    p.drawImage(QRect(pad + w, pad, pad, h), source, QRect(w - 1, 0, 1, h));
    p.drawImage(pad, pad, source);
  }
  QGraphicsScene scene;
  QGraphicsPixmapItem* item = scene.addPixmap(QPixmap::fromImage(padded));
  auto* blur = new QGraphicsBlurEffect;
  blur->setBlurRadius(kQtBlurRadiusPerSigma * sigma);
  blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
  item->setGraphicsEffect(blur);
  QImage blurred(w, h, QImage::Format_ARGB32_Premultiplied);
  blurred.fill(Qt::transparent);
  QPainter painter(&blurred);
  scene.render(&painter, QRectF(0, 0, w, h), QRectF(pad, pad, w, h));
  painter.end();
  return blurred;
}

void upscaleBilinear(const QImage& source, QImage& into) {
  if (source.isNull() || into.isNull()) return;
  const QImage src = source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_RGB32
                         ? source
                         : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = into.width();
  const Taps across = taps(src.width(), w);
  const Taps down = taps(src.height(), into.height());
  // Each source row is widened once, when the first target row needs it; two are kept. Widening
  // gathers each target pixel's two neighbours into rows of their own, then mixes those rows.
  std::vector<quint16> takes(static_cast<size_t>(4 * w));
  for (int x = 0; x < w; ++x) std::fill_n(takes.begin() + 4 * x, 4, quint16(across.weight[size_t(x)]));
  std::vector<quint32> left(static_cast<size_t>(w));
  std::vector<quint32> right(static_cast<size_t>(w));
  std::vector<quint32> rows[2] = {std::vector<quint32>(size_t(w)), std::vector<quint32>(size_t(w))};
  int held[2] = {-1, -1};
  auto widened = [&](int sourceRow) -> const quint32* {
    for (int k = 0; k < 2; ++k) {
      if (held[k] == sourceRow) return rows[k].data();
    }
    const int k = held[0] == -1 || (held[1] != -1 && held[0] < held[1]) ? 0 : 1;
    const auto* in = reinterpret_cast<const quint32*>(src.constScanLine(sourceRow));
    for (int x = 0; x < w; ++x) {
      left[size_t(x)] = in[across.first[size_t(x)]];
      right[size_t(x)] = in[across.second[size_t(x)]];
    }
    quint32* out = rows[k].data();
    mixRows(reinterpret_cast<const quint8*>(left.data()), reinterpret_cast<const quint8*>(right.data()),
            reinterpret_cast<quint8*>(out), 4 * w, 0, takes.data());
    held[k] = sourceRow;
    return out;
  };
  for (int y = 0; y < into.height(); ++y) {
    const quint32 weight = down.weight[size_t(y)];
    const quint32* upper = widened(down.first[size_t(y)]);
    auto* out = reinterpret_cast<quint32*>(into.scanLine(y));
    if (weight == 0) {
      std::copy_n(upper, w, out);
      continue;
    }
    const quint32* lower = widened(down.second[size_t(y)]);
    mixRows(reinterpret_cast<const quint8*>(upper), reinterpret_cast<const quint8*>(lower),
            reinterpret_cast<quint8*>(out), 4 * w, weight);
  }
}

QImage renderWidget(QWidget* widget, double scale, const QRect& area) {
  const QRect source = area.isNull() ? widget->rect() : area;
  QImage image(pictureSize(source.size(), scale), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.scale(scale, scale);
  painter.translate(-source.topLeft());
  widget->render(&painter, source.topLeft(), QRegion(source));
  return image;
}

namespace {

// Paints, in `widget`'s coordinates, what of `widget` lies within `area` and under `panel`: its
// own paint, then the children stacked below the branch that holds the panel.
void paintUnder(QPainter& painter, QWidget* widget, const QWidget* panel, const QRect& area) {
  widget->render(&painter, area.topLeft(), QRegion(area), QWidget::DrawWindowBackground);
  for (QObject* object : widget->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || child->isHidden() || child->isWindow()) continue;
    const QRect inChild = area.intersected(child->geometry()).translated(-child->pos());
    const bool holdsPanel = child == panel || child->isAncestorOf(panel);
    if (child == panel) return;
    if (inChild.isEmpty()) continue;
    painter.save();
    painter.translate(child->pos());
    if (holdsPanel) {
      paintUnder(painter, child, panel, inChild);
      painter.restore();
      return;
    }
    child->render(&painter, inChild.topLeft(), QRegion(inChild));
    painter.restore();
  }
}

}  // namespace

QImage renderUnder(QWidget* behind, const QWidget* panel, double scale) {
  QImage image(renderUnderSize(panel, scale), QImage::Format_ARGB32_Premultiplied);
  renderUnder(image, behind, panel, scale);
  return image;
}

QSize renderUnderSize(const QWidget* panel, double scale) { return pictureSize(panel->size(), scale); }

void renderUnder(QImage& into, QWidget* behind, const QWidget* panel, double scale) {
  const QRect area(panel->mapTo(behind, QPoint(0, 0)), panel->size());
  into.fill(Qt::transparent);
  QPainter painter(&into);
  painter.scale(scale, scale);
  painter.translate(-area.topLeft());
  paintUnder(painter, behind, panel, area);
}

QCoro::Task<std::optional<QImage>> photographScreen() {
  QPointer<QWidget> boundary = appCaptureKey.current();
  if (!boundary || !boundary->isVisible() || boundary->size().isEmpty()) co_return std::nullopt;
  const double ratio = boundary->devicePixelRatioF();

  const std::shared_ptr<PreferenceStore> store = backdropPreferences();
  if (!store) co_return std::nullopt;
  auto dropPending = [&] {
    try {
      store->remove(kPhotographPendingKey);
    } catch (...) {
      // The flag stays only until the next start, which then disables the picture.
    }
  };
  try {
    if (store->getBool(kPhotographDisabledKey).value_or(false)) co_return std::nullopt;
    store->setBool(kPhotographPendingKey, true);
  } catch (...) {
    dropPending();
    co_return std::nullopt;
  }
  // The request goes back to the event loop once, as after any stored write; a second request
  // in the meantime meets the opening flag.
  co_await QCoro::sleepFor(0ms);

  std::optional<QImage> picture;
  if (boundary && boundary->isVisible()) {
    try {
      // Taken and blurred at half the picture's scale: a blur this wide loses nothing by it, and
      // whoever shows the picture scales it up once.
      const double scale = screenPictureScale(ratio) / 2;
      picture = gaussianBlur(renderWidget(boundary, scale), scale * kPictureBlurSigma);
    } catch (...) {
      picture.reset();
    }
  }
  dropPending();
  co_return picture;
}

}  // namespace quorvel
