#include "app/widgets/screen_picture.h"

#include "app/shell/app_keys.h"
#include "app/shell/backdrop_guard.h"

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
#include <vector>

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

// One box pass over every row of `src` into `dst`, edges clamped. Each row is copied into a line
// padded with its end pixels, so the running sum needs no bounds checks.
void boxRows(const QImage& src, QImage& dst, int radius, std::vector<quint32>& line) {
  const int w = src.width();
  const int width = 2 * radius + 1;
  line.resize(static_cast<size_t>(w + 2 * radius + 1));
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const quint32*>(src.constScanLine(y));
    auto* out = reinterpret_cast<quint32*>(dst.scanLine(y));
    std::fill_n(line.begin(), radius, in[0]);
    std::copy_n(in, w, line.begin() + radius);
    std::fill_n(line.begin() + radius + w, radius + 1, in[w - 1]);
    quint32 sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < width; ++i) {
      for (int c = 0; c < 4; ++c) sum[c] += (line[i] >> (8 * c)) & 0xFF;
    }
    for (int x = 0; x < w; ++x) {
      quint32 pixel = 0;
      for (int c = 0; c < 4; ++c) pixel |= ((sum[c] + width / 2) / width) << (8 * c);
      out[x] = pixel;
      const quint32 enter = line[x + width];
      const quint32 leave = line[x];
      for (int c = 0; c < 4; ++c) sum[c] += ((enter >> (8 * c)) & 0xFF) - ((leave >> (8 * c)) & 0xFF);
    }
  }
}

void transpose(const QImage& src, QImage& dst) {
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const quint32*>(src.constScanLine(y));
    for (int x = 0; x < src.width(); ++x) reinterpret_cast<quint32*>(dst.scanLine(x))[y] = in[x];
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
  const auto widths = boxWidths(sigma);
  std::vector<quint32> line;
  // Rows first, then the columns as rows of the transposed picture: memory is read in order.
  auto blurRows = [&](QImage& picture) {
    QImage other(picture.size(), picture.format());
    for (const int boxWidth : widths) {
      const int radius = (boxWidth - 1) / 2;
      if (radius == 0) continue;
      boxRows(picture, other, radius, line);
      std::swap(picture, other);
    }
  };
  blurRows(a);
  QImage t(a.height(), a.width(), a.format());
  transpose(a, t);
  blurRows(t);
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
      picture = sceneBlur(renderWidget(boundary, scale), scale * kPictureBlurSigma);
    } catch (...) {
      picture.reset();
    }
  }
  dropPending();
  co_return picture;
}

}  // namespace quorvel
