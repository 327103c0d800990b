#include "app/widgets/glass/glass_backdrop.h"
#include "app/widgets/frame/app_keys.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

// A widget that paints a colour, or whatever its paint function paints, and counts its paints.
class GlassBackdropTestWidget final : public QWidget {
public:
  using QWidget::QWidget;
  QColor fill = Qt::transparent;
  std::function<void(QPainter&)> paint;
  int paints = 0;

protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter p(this);
    if (fill.alpha() > 0) p.fillRect(rect(), fill);
    if (paint) paint(p);
  }
};

// A page area in one colour and, over it as a sibling, a layer that asks for the glass under a
// box that reaches past the page's right edge.
class GlassBackdropTest : public ::testing::Test {
protected:
  void SetUp() override {
    root.resize(400, 300);
    page = new GlassBackdropTestWidget(&root);
    page->setGeometry(0, 0, 300, 300);
    page->fill = QColor(0x20, 0x60, 0xC0);
    layer = new GlassBackdropTestWidget(&root);
    layer->setGeometry(root.rect());
    layer->setAttribute(Qt::WA_TranslucentBackground);
    layer->paint = [this](QPainter& p) {
      pagePaintsBefore = page->paints;
      backdrop = glassBackdrop(p, QRect(200, 100, 160, 60), 28);
      pagePaintsAfter = page->paints;
    };
    appCaptureKey.attach(page);
  }
  void TearDown() override { appCaptureKey.attach(nullptr); }

  void expectPageColour() {
    ASSERT_FALSE(backdrop.isNull());
    EXPECT_EQ(backdrop.area, QRect(200, 100, 100, 60));
    EXPECT_EQ(backdrop.picture.size(), QSize(25, 15));
    // A blur of one colour is that colour.
    const QColor middle = backdrop.picture.pixelColor(12, 7);
    EXPECT_NEAR(middle.red(), 0x20, 3);
    EXPECT_NEAR(middle.blue(), 0xC0, 3);
    EXPECT_EQ(middle.alpha(), 255);
  }

  QWidget root;
  GlassBackdropTestWidget* page = nullptr;
  GlassBackdropTestWidget* layer = nullptr;
  GlassBackdrop backdrop;
  int pagePaintsBefore = 0;
  int pagePaintsAfter = 0;
};

TEST_F(GlassBackdropTest, APictureOfTheWindowRendersThePageUnderTheBoxClippedToThePage) {
  layer->grab();
  expectPageColour();
  EXPECT_GT(pagePaintsAfter, pagePaintsBefore);
}

TEST_F(GlassBackdropTest, APaintOfTheWindowReadsWhatTheFrameHasPaintedWithoutPaintingThePageAgain) {
  root.show();
  QCoreApplication::processEvents();
  backdrop = {};
  root.repaint();
  expectPageColour();
  EXPECT_EQ(pagePaintsAfter, pagePaintsBefore);
}

TEST_F(GlassBackdropTest, WithoutAPageAreaThereIsNoGlass) {
  appCaptureKey.attach(nullptr);
  layer->grab();
  EXPECT_TRUE(backdrop.isNull());
}

TEST(GlassBudget, ThreeSlowFramesInARowSpendIt) {
  GlassBlurBudget budget;
  for (int i = 0; i < kGlassSlowFramesBeforeCover - 1; ++i) budget.count(kGlassLiveBlurBudgetNs + 1);
  EXPECT_TRUE(budget.inBudget());
  // A fast frame in between starts the count again.
  budget.count(1);
  EXPECT_EQ(budget.slowFrames, 0);
  for (int i = 0; i < kGlassSlowFramesBeforeCover; ++i) budget.count(kGlassLiveBlurBudgetNs + 1);
  EXPECT_FALSE(budget.inBudget());
}

// A 20 x 10 face with one opaque red pixel, over glass whose outline covers the left half.
struct GlassComposeCase {
  QImage face = QImage(20, 10, QImage::Format_ARGB32_Premultiplied);
  QImage mask = QImage(20, 10, QImage::Format_ARGB32_Premultiplied);
  GlassComposeCase() {
    face.fill(Qt::transparent);
    face.setPixelColor(3, 3, Qt::red);
    mask.fill(Qt::transparent);
    QPainter(&mask).fillRect(0, 0, 10, 10, Qt::black);
  }
};

TEST(GlassCompose, TheFaceStandsOverTheBackdropInsideTheOutlineAndNothingOutside) {
  const GlassComposeCase c;
  // A backdrop of two colours, left and right, standing for a wider area than the face.
  GlassBackdrop backdrop{QImage(10, 4, QImage::Format_ARGB32_Premultiplied), QRect(-10, 0, 40, 16)};
  QPainter(&backdrop.picture).fillRect(0, 0, 5, 4, QColor(0, 0, 255));
  QPainter(&backdrop.picture).fillRect(5, 0, 5, 4, QColor(0, 255, 0));
  QImage out;
  composeGlass(c.face, glassTransmission(c.face, c.mask), backdrop, QRect(0, 0, 20, 10), out);
  ASSERT_EQ(out.size(), c.face.size());
  EXPECT_EQ(out.pixelColor(3, 3), QColor(Qt::red));
  // The face's pixel (1, 5) lies at x 11 of the backdrop's 40: its left (blue) half.
  EXPECT_EQ(out.pixelColor(1, 5), QColor(0, 0, 255));
  EXPECT_EQ(out.pixelColor(15, 5).alpha(), 0);

  composeGlass(c.face, glassTransmission(c.face, c.mask), QColor(10, 200, 30), out);
  EXPECT_EQ(out.pixelColor(3, 3), QColor(Qt::red));
  EXPECT_EQ(out.pixelColor(6, 8), QColor(10, 200, 30));
  EXPECT_EQ(out.pixelColor(15, 5).alpha(), 0);
}

}  // namespace
}  // namespace quorvel
