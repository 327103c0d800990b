#include "app/widgets/glass_backdrop.h"
#include "app/widgets/frame/app_keys.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

// A widget that paints a colour, or whatever its paint function paints.
class GlassBackdropTestWidget final : public QWidget {
public:
  using QWidget::QWidget;
  QColor fill = Qt::transparent;
  std::function<void(QPainter&)> paint;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (fill.alpha() > 0) p.fillRect(rect(), fill);
    if (paint) paint(p);
  }
};

// A page area in one colour and, over it as a sibling, a layer that paints glass on a turned box.
class GlassBackdropTest : public ::testing::Test {
protected:
  void SetUp() override {
    root.resize(400, 300);
    page = new GlassBackdropTestWidget(&root);
    page->setGeometry(root.rect());
    page->fill = QColor(0x20, 0x60, 0xC0);
    layer = new GlassBackdropTestWidget(&root);
    layer->setGeometry(root.rect());
    layer->setAttribute(Qt::WA_TranslucentBackground);
    appCaptureKey.attach(page);
  }
  void TearDown() override { appCaptureKey.attach(nullptr); }

  QImage paintPreview(GlassBlurBudget& budget, bool& painted) {
    layer->paint = [&](QPainter& p) {
      p.translate(100, 100);
      p.rotate(2);
      QPainterPath outline;
      outline.addRoundedRect(QRectF(0, 0, 200, 60), 22, 22);
      painted = paintGlassBackdrop(p, outline, 28, budget);
    };
    return layer->grab().toImage();
  }

  QWidget root;
  GlassBackdropTestWidget* page = nullptr;
  GlassBackdropTestWidget* layer = nullptr;
};

TEST_F(GlassBackdropTest, ThePageUnderTheOutlineIsPaintedInsideItAndNothingOutside) {
  GlassBlurBudget budget;
  bool painted = false;
  const QImage image = paintPreview(budget, painted);
  ASSERT_TRUE(painted);
  // The middle of the box shows the page's colour (a blur of one colour is that colour).
  const QColor inside = image.pixelColor(200, 130);
  EXPECT_NEAR(inside.red(), 0x20, 3);
  EXPECT_NEAR(inside.blue(), 0xC0, 3);
  EXPECT_EQ(inside.alpha(), 255);
  // Outside the outline the layer stays clear; so does a rounded corner.
  EXPECT_EQ(image.pixelColor(50, 50).alpha(), 0);
  EXPECT_EQ(image.pixelColor(102, 102).alpha(), 0);
}

TEST_F(GlassBackdropTest, ASpentBudgetOrNoPageAreaPaintsNothing) {
  GlassBlurBudget spent;
  for (int i = 0; i < kGlassSlowFramesBeforeCover; ++i) spent.count(kGlassLiveBlurBudgetNs + 1);
  bool painted = true;
  EXPECT_EQ(paintPreview(spent, painted).pixelColor(200, 130).alpha(), 0);
  EXPECT_FALSE(painted);

  // A fast frame in between starts the count again.
  GlassBlurBudget budget;
  budget.count(kGlassLiveBlurBudgetNs + 1);
  budget.count(1);
  EXPECT_EQ(budget.slowFrames, 0);

  appCaptureKey.attach(nullptr);
  paintPreview(budget, painted);
  EXPECT_FALSE(painted);
}

}  // namespace
}  // namespace quorvel
