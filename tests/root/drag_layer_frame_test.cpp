#include "app/root/root_frame.h"
#include "app/theme/motion.h"
#include "app/widgets/drag_controller.h"
#include "app/widgets/drag_layer.h"
#include "app/widgets/drag_source.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "tests/support/manual_timers.h"

#include <QLabel>
#include <QPainter>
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
  const QObjectList& layers = frame.children();
  EXPECT_LT(layers.indexOf(&frame.pageArea()), layers.indexOf(&layer));
  EXPECT_LT(layers.indexOf(&layer), layers.indexOf(banners));
  EXPECT_LT(layers.indexOf(&layer), layers.indexOf(&frame.messages()));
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
  timers.advance(500ms);
  QTest::mouseMove(tile, {210, 110});
  const QImage picture = frame.grab().toImage();
  EXPECT_EQ(picture.pixelColor(frame.mapFromGlobal(tile->mapToGlobal(QPoint(250, 125)))), QColor(0, 0, 255));
  QTest::mouseRelease(tile, Qt::LeftButton, {}, {210, 110});
  EXPECT_FALSE(layer.hasPreview());
}

}  // namespace
}  // namespace quorvel
