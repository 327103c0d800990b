#include "app/widgets/dialogs/sheet_pictures.h"
#include "app/widgets/frame/screen_picture.h"
#include "tests/support/manual_animation_clock.h"
#include "tests/widgets/glass_fixture.h"

#include <QCoreApplication>

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

void runSheetPreparation() {
  prepareGlassSheets();
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
}

TEST_F(GlassTest, SheetPicturesReuseTheirImagesUnlessASheetStillHoldsThem) {
  QWidget& behind = frame->navigator();
  runSheetPreparation();
  const int made = sheetPicturesMade();

  // Prepared at the page area's size: the first picture is painted into the kept image.
  QImage first = sheetBelowPicture(&behind, &behind, 1.0);
  EXPECT_EQ(sheetPicturesMade(), made);
  EXPECT_EQ(first.size(), behind.size());
  EXPECT_EQ(first, renderUnder(&behind, &behind, 1.0));
  const uchar* kept = first.constBits();

  // Held by a sheet, it is not painted over: a second sheet gets an image of its own.
  const QImage second = sheetBelowPicture(&behind, &behind, 1.0);
  EXPECT_NE(second.constBits(), kept);
  EXPECT_EQ(first.constBits(), kept);

  // Once let go, the next picture uses it again.
  QImage scaled = sheetShownPicture(first, first.size(), 1.0);
  const uchar* keptShown = scaled.constBits();
  scaled = QImage();
  first = QImage();
  EXPECT_EQ(sheetBelowPicture(&behind, &behind, 1.0).constBits(), kept);
  EXPECT_EQ(sheetShownPicture(second, second.size(), 1.0).constBits(), keptShown);
  EXPECT_EQ(sheetPicturesMade(), made);
}

TEST_F(GlassTest, APreparedFirstOpeningAndEveryLaterOneMakeNoNewPictures) {
  ManualAnimationClock clock;
  runSheetPreparation();
  const int made = sheetPicturesMade();
  motion::setDurationScale(1.0);
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    auto outcome = openSheet(page);
    waitUntil([&] { return sheet() != nullptr; });
    EXPECT_TRUE(sheet()->holdsBelow());
    clock.advanceBy(400ms);
    EXPECT_FALSE(sheet()->holdsBelow());
    frame->navigator().pop();
    clock.advanceBy(400ms);
    flushDeletes();
    waitUntil([&] { return sheet() == nullptr; });
  }
  EXPECT_EQ(sheetPicturesMade(), made);
}

}  // namespace
}  // namespace quorvel::test
