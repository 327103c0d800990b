#include "app/widgets/screen_picture.h"

#include "app/app_keys.h"
#include "app/backdrop_guard.h"

#include <QCoro/QCoroTimer>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quorvel {

using namespace std::chrono_literals;

namespace {

constexpr double kPictureRatioDivisor = 2.5;
constexpr double kMinPictureScale = 0.1;
constexpr double kMaxPictureScale = 1.5;
constexpr double kPictureBlurSigma = 22.0;  // logical pixels, at every scale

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

// One box pass along a line of `count` pixels `step` bytes apart, edges clamped.
void boxLine(const uchar* src, uchar* dst, int count, qsizetype step, int radius) {
  const int width = 2 * radius + 1;
  std::array<int, 4> sum{};
  auto at = [&](int i) { return src + std::clamp(i, 0, count - 1) * step; };
  for (int i = -radius; i <= radius; ++i) {
    const uchar* p = at(i);
    for (int c = 0; c < 4; ++c) sum[c] += p[c];
  }
  for (int x = 0; x < count; ++x) {
    uchar* d = dst + x * step;
    for (int c = 0; c < 4; ++c) d[c] = static_cast<uchar>((sum[c] + width / 2) / width);
    const uchar* in = at(x + radius + 1);
    const uchar* out = at(x - radius);
    for (int c = 0; c < 4; ++c) sum[c] += in[c] - out[c];
  }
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
  QImage b(a.size(), a.format());
  b.setDevicePixelRatio(a.devicePixelRatio());
  const int w = a.width();
  const int h = a.height();
  std::vector<uchar> line(static_cast<size_t>(h) * 4);
  std::vector<uchar> blurred(line.size());
  for (const int boxWidth : boxWidths(sigma)) {
    const int radius = (boxWidth - 1) / 2;
    if (radius == 0) continue;
    for (int y = 0; y < h; ++y) boxLine(a.constScanLine(y), b.scanLine(y), w, 4, radius);
    const qsizetype stride = b.bytesPerLine();
    for (int x = 0; x < w; ++x) {
      // Columns go through a packed line, so each pass reads memory in order.
      const uchar* column = b.constBits() + x * 4;
      for (int y = 0; y < h; ++y) std::copy_n(column + y * stride, 4, line.data() + y * 4);
      uchar* target = a.bits() + x * 4;
      boxLine(line.data(), blurred.data(), h, 4, radius);
      for (int y = 0; y < h; ++y) std::copy_n(blurred.data() + y * 4, 4, target + y * a.bytesPerLine());
    }
  }
  return a;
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
  const QRect area(panel->mapTo(behind, QPoint(0, 0)), panel->size());
  QImage image(pictureSize(area.size(), scale), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.scale(scale, scale);
  painter.translate(-area.topLeft());
  paintUnder(painter, behind, panel, area);
  return image;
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
      const double scale = screenPictureScale(ratio);
      picture = gaussianBlur(renderWidget(boundary, scale), scale * kPictureBlurSigma);
    } catch (...) {
      picture.reset();
    }
  }
  dropPending();
  co_return picture;
}

}  // namespace quorvel
