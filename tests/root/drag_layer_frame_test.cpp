/*
 * Two tests play a whole drag through a RootFrame: a synthetic press on a tile, a hold on manual
 * timers, a move, then a look at the pixels the frame shows. The first checks where the drag layer
 * stands among the frame's children and that it lets the mouse through; the second checks a glass
 * preview. Both sample points counted from the pointer, since the preview's hot spot is its top
 * left corner. Duration scaling is set to zero first, so no animation moves what is sampled.
 */
#include "app/root/root_frame.h"
#include "app/theme/motion.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/drag/drag_layer.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "tests/support/manual_timers.h"

#include <QBackingStore>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(DragLayerInTheFrame, LiesOverThePagesUnderTheBarsAndPaintsThePreviewWithoutTakingTheMouse) {
  motion::setDurationScale(0);
  test::ManualTimers timers;
  RootFrame frame(nullptr, timers);
  frame.resize(600, 400);
  auto* page = new QWidget;
  auto* tile = new QLabel(QStringLiteral("Kaart"), page);
  tile->setGeometry(20, 60, 120, 40);
  detach(frame.navigator().pushPage(page));
  auto* banners = new QLabel(QStringLiteral("Herinnering"));
  frame.setBanners(banners);
  frame.show();
  QCoreApplication::processEvents();

  DragLayer& layer = frame.dragLayer();
  EXPECT_EQ(layer.geometry(), frame.rect());
  // Qt keeps sibling widgets in stacking order in children(), the later ones on top, so a smaller
  // index means lying lower.
  const QObjectList& layers = frame.children();
  EXPECT_LT(layers.indexOf(&frame.pageArea()), layers.indexOf(&layer));
  EXPECT_LT(layers.indexOf(&layer), layers.indexOf(banners));
  EXPECT_LT(layers.indexOf(&layer), layers.indexOf(&frame.messages()));
  // The tile spans x 20 to 139 and y 60 to 99. The layer covers this point as well, so getting the
  // tile back shows that the layer is passed over in hit testing.
  EXPECT_EQ(frame.childAt(40, 80), tile);
  EXPECT_EQ(DragController::of(tile), &layer.controller());

  DragSpec spec;
  spec.kind = QStringLiteral("card");
  spec.preview = [](QPoint) {
    DragPreview preview;
    preview.size = QSize(80, 30);
    preview.hotSpot = QPoint(0, 0);
    preview.paint = [](QPainter& p) { p.fillRect(0, 0, 80, 30, QColor(0, 0, 255)); };
    return preview;
  };
  new DragSource(tile, spec);
  QTest::mousePress(tile, Qt::LeftButton, {}, {10, 10});
  // Time passes here only through the manual timers, so without this call the move would follow a
  // press that was not held at all.
  timers.advance(500ms);
  QTest::mouseMove(tile, {210, 110});
  const QImage picture = frame.grab().toImage();
  // With the hot spot at (0, 0) the preview covers 80 by 30 from the pointer at (210, 110), so
  // (250, 125) in the tile's coordinates is its middle: 40 across, 15 down.
  EXPECT_EQ(picture.pixelColor(frame.mapFromGlobal(tile->mapToGlobal(QPoint(250, 125)))), QColor(0, 0, 255));
  QTest::mouseRelease(tile, Qt::LeftButton, {}, {210, 110});
  EXPECT_FALSE(layer.hasPreview());
}

// A page of one colour: a panel with glass over it shows that colour under its outline (a blur of
// one colour is that colour), both in the window as it paints and in a picture of the window, and
// the face painted over the glass stands on top.
TEST(DragLayerInTheFrame, AGlassPreviewShowsThePageUnderItsOutlineInTheWindowAndInAPicture) {
  motion::setDurationScale(0);
  test::ManualTimers timers;
  RootFrame frame(nullptr, timers);
  frame.resize(600, 400);
  auto* page = new QWidget;
  page->setAutoFillBackground(true);
  QPalette colours = page->palette();
  colours.setColor(QPalette::Window, QColor(0x20, 0x60, 0xC0));
  page->setPalette(colours);
  auto* tile = new QWidget(page);
  tile->setGeometry(20, 60, 120, 40);
  detach(frame.navigator().pushPage(page));
  frame.navigator().finishTransition();
  frame.show();
  QCoreApplication::processEvents();

  DragSpec spec;
  spec.kind = QStringLiteral("card");
  spec.preview = [](QPoint) {
    DragPreview preview;
    preview.size = QSize(160, 60);
    preview.hotSpot = QPoint(0, 0);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 160, 60), 20, 20);
    // The white cover is far from the page's blue, so a cover drawn in place of the glass would
    // fail the colour checks.
    preview.glass = DragGlass{.outline = outline, .blurSigma = 28, .cover = QColor(255, 255, 255)};
    preview.paint = [](QPainter& p) { p.fillRect(120, 20, 10, 10, QColor(255, 0, 0)); };
    preview.rotation = 0.035;
    return preview;
  };
  new DragSource(tile, spec);
  QTest::mousePress(tile, Qt::LeftButton, {}, {10, 10});
  timers.advance(500ms);
  QTest::mouseMove(tile, {110, 110});
  // repaint() paints before it returns, so the backing store read below already holds the preview.
  frame.repaint();
  const QPoint topLeft = frame.mapFromGlobal(tile->mapToGlobal(QPoint(110, 110)));
  // The cast relies on a raster backing store, whose paint device is a QImage. The store keeps
  // ownership of it.
  const auto* store = static_cast<const QImage*>(frame.backingStore()->paintDevice());
  const QImage picture = frame.grab().toImage();
  for (const QImage& shown : {*store, picture}) {
    // pixelColor counts device pixels and topLeft is in logical ones; the two agree at a device
    // pixel ratio of 1.
    const QColor glass = shown.pixelColor(topLeft + QPoint(60, 30));
    EXPECT_NEAR(glass.red(), 0x20, 4);
    EXPECT_NEAR(glass.green(), 0x60, 4);
    EXPECT_NEAR(glass.blue(), 0xC0, 4);
    // The middle of the red square, which starts at (120, 20) and is 10 wide, so the slight
    // rotation does not carry the sample off it.
    EXPECT_EQ(shown.pixelColor(topLeft + QPoint(125, 25)), QColor(255, 0, 0));
  }
  QTest::mouseRelease(tile, Qt::LeftButton, {}, {110, 110});
}

}  // namespace
}  // namespace quorvel
