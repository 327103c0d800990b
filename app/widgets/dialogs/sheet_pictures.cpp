#include "app/widgets/dialogs/sheet_pictures.h"

#include "app/theme/text_styles.h"
#include "app/widgets/frame/app_keys.h"
#include "app/widgets/frame/screen_picture.h"
#include "platform/detach.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

namespace {

int gSheetPicturesMade = 0;

// One kept image per use. Never freed: it lives for the run, and images must not outlive the
// application's paint engines at exit.
QImage& keptSheetBelow() {
  static auto& kept = *new QImage;
  return kept;
}

QImage& keptSheetShown() {
  static auto& kept = *new QImage;
  return kept;
}

// The kept image when no sheet holds it (made anew at another size), or else one of its own.
QImage& sheetImage(QImage& kept, QImage& own, const QSize& size, double ratio) {
  QImage* image = &kept;
  if (!kept.isNull() && !kept.isDetached()) {
    image = &own;
  } else if (kept.size() != size || kept.format() != QImage::Format_ARGB32_Premultiplied) {
    kept = QImage(size, QImage::Format_ARGB32_Premultiplied);
    ++gSheetPicturesMade;
  }
  if (image == &own) own = QImage(size, QImage::Format_ARGB32_Premultiplied);
  image->setDevicePixelRatio(ratio);
  return *image;
}

// Touches every page of `image` once, so its first real use is not also its first touch.
void touchSheetImage(QImage& image) { image.fill(Qt::transparent); }

// The page's picture once, as a sheet takes it (under the crash guard, like every picture): the
// page has painted at the picture's scale, and the allocator has the picture's sizes at hand.
QCoro::Task<void> warmSheetPicture() {
  const std::optional<QImage> picture = co_await photographScreen();
  Q_UNUSED(picture);
}

void warmSheetTextStyles() {
  // Font engines and the raster engine's glyph cache for every style of the type scale.
  static const QString sample =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:;!?-·…'\"()/%+ëéïö");
  QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::black);
  for (int style = int(TextStyle::displayLarge); style <= int(TextStyle::label); ++style) {
    const QFont font = textFont(TextStyle(style));
    p.setFont(font);
    p.drawText(QPointF(0, 32), sample);
  }
}

void runSheetSteps(std::shared_ptr<std::vector<std::function<void()>>> steps, std::size_t next) {
  if (next >= steps->size()) return;
  (*steps)[next]();
  QTimer::singleShot(0, QCoreApplication::instance(), [steps, next] { runSheetSteps(steps, next + 1); });
}

}  // namespace

int sheetPicturesMade() { return gSheetPicturesMade; }

QImage sheetBelowPicture(QWidget* behind, const QWidget* panel, double ratio) {
  QImage own;
  QImage& image = sheetImage(keptSheetBelow(), own, renderUnderSize(panel, ratio), ratio);
  renderUnder(image, behind, panel, ratio);
  return image;
}

QImage sheetShownPicture(const QImage& picture, const QSize& size, double ratio) {
  QImage own;
  QImage& image = sheetImage(keptSheetShown(), own, size, ratio);
  // Written over whatever the image held: the same as onto a transparent one.
  upscaleBilinear(picture, image);
  return image;
}

QImage sheetOpenPicture(const QImage& picture, const QColor& background, const QColor& scrim, const QSize& size,
                        double ratio) {
  // The background and the scrim are laid on at the picture's small size, where they cost
  // nothing; then one bilinear scale up to the screen (the blur leaves nothing sharp to keep).
  QImage small(picture.size(), QImage::Format_ARGB32_Premultiplied);
  small.fill(background);
  {
    QPainter p(&small);
    p.drawImage(QPoint(0, 0), picture);
    p.fillRect(small.rect(), scrim);
  }
  QImage own;
  QImage& image = sheetImage(keptSheetShown(), own, size, ratio);
  upscaleBilinear(small, image);
  return image;
}

void prepareGlassSheets() {
  auto steps = std::make_shared<std::vector<std::function<void()>>>();
  // Each kept image is painted once as a sheet paints it: its memory is touched, and the page's
  // paint at full resolution has run outside the window once.
  steps->push_back([] {
    QWidget* boundary = appCaptureKey.current();
    if (!boundary || boundary->size().isEmpty()) return;
    const double ratio = boundary->devicePixelRatioF();
    QImage own;
    renderUnder(sheetImage(keptSheetBelow(), own, renderUnderSize(boundary, ratio), ratio), boundary, boundary, ratio);
  });
  steps->push_back([] {
    QWidget* boundary = appCaptureKey.current();
    if (!boundary || boundary->size().isEmpty()) return;
    const double ratio = boundary->devicePixelRatioF();
    QImage own;
    touchSheetImage(sheetImage(keptSheetShown(), own, renderUnderSize(boundary, ratio), ratio));
  });
  steps->push_back([] { detach(warmSheetPicture(), "glass sheet preparation"); });
  steps->push_back(warmSheetTextStyles);
  runSheetSteps(steps, 0);
}

}  // namespace quorvel
