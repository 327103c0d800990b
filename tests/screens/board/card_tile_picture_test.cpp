#include "app/root/root_frame.h"
#include "app/screens/board/card_tile.h"
#include "app/theme/motion.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/drag/drag_layer.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "tests/support/manual_timers.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Two pictures alike but for rounding at smoothed edges (a copied picture blends twice).
bool cardTilePicturesAlike(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 || std::abs(qBlue(p) - qBlue(q)) > 3)
        return false;
    }
  }
  return true;
}

// While a drag is on, a tile copies a picture of itself: a change of what it shows, of its
// dimming or of its size paints it anew, and once the drag is over it paints as before.
TEST(CardTilePicture, WhileADragIsOnATileShowsEveryChangeOfItsLook) {
  motion::setDurationScale(0);
  test::ManualTimers timers;
  RootFrame frame(nullptr, timers);
  frame.resize(600, 400);
  auto* page = new QWidget;
  auto* handle = new QWidget(page);
  handle->setGeometry(300, 20, 40, 40);
  auto* tile = new CardTile({.title = QStringLiteral("Eerste titel")}, page);
  tile->setGeometry(20, 20, 256, tile->heightForWidth(256));
  detach(frame.navigator().pushPage(page));
  frame.navigator().finishTransition();
  frame.show();
  QCoreApplication::processEvents();

  const auto looksLike = [&](const CardTileShown& shown, bool dragged) {
    CardTile fresh(shown);
    fresh.resize(tile->size());
    fresh.setDragged(dragged);
    return cardTilePicturesAlike(fresh.grab().toImage(), tile->grab().toImage());
  };
  new DragSource(handle, DragSpec{.kind = QStringLiteral("card")});
  QTest::mousePress(handle, Qt::LeftButton, {}, {10, 10});
  timers.advance(500ms);
  ASSERT_TRUE(frame.dragLayer().controller().isDragging());

  EXPECT_TRUE(looksLike({.title = QStringLiteral("Eerste titel")}, false));
  tile->setShown({.title = QStringLiteral("Tweede titel"), .completed = true});
  EXPECT_TRUE(looksLike({.title = QStringLiteral("Tweede titel"), .completed = true}, false));
  tile->setDragged(true);
  EXPECT_TRUE(looksLike({.title = QStringLiteral("Tweede titel"), .completed = true}, true));
  tile->setDragged(false);
  tile->resize(200, tile->heightForWidth(200));
  EXPECT_TRUE(looksLike({.title = QStringLiteral("Tweede titel"), .completed = true}, false));

  QTest::mouseRelease(handle, Qt::LeftButton, {}, {10, 10});
  ASSERT_FALSE(frame.dragLayer().controller().isDragging());
  tile->setShown({.title = QStringLiteral("Derde titel")});
  EXPECT_TRUE(looksLike({.title = QStringLiteral("Derde titel")}, false));
}

}  // namespace
}  // namespace quorvel
