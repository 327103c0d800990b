#include "tests/widgets/glass_fixture.h"

#include "app/widgets/controls/button.h"
#include "app/widgets/drag/sheet_drag.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "tests/support/manual_animation_clock.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// A draggable panel with a body taller than any height it can take.
QWidget* draggablePanel() {
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  for (int i = 0; i < 40; ++i)
    rows->addWidget(new PlainLabel(QStringLiteral("Regel %1").arg(i + 1), TextStyle::body, Tone::ink));
  return new GlassSheetPanel(QStringLiteral("Delen"), body,
                             {.margin = 12, .borderRadius = 32, .drag = SheetDragMetrics{.min = 0.35, .overhang = 32}});
}

class SheetDragTest : public GlassTest {
protected:
  void SetUp() override {
    GlassTest::SetUp();
    outcome = openSheet(page, [] { return draggablePanel(); });
    waitUntil([&] { return sheet() != nullptr && byKey(frame.get(), QStringLiteral("sheet-panel")); });
    _content = byKey<GlassSheetPanel>(frame.get(), QStringLiteral("sheet-content"));
  }
  void TearDown() override {
    motion::setReduced(false);
    GlassTest::TearDown();
  }

  GlassSheetPanel* content() const { return _content; }
  QWidget* panel() const { return _content->panel(); }
  QWidget* handle() const { return byKey(_content.data(), QStringLiteral("sheet-handle")); }
  QWindow* window() const { return frame->windowHandle(); }
  double extent() const { return content()->drag()->extent(); }
  // The panel's top where the share puts it: the share of the page, then the margin.
  int topFor(double share) const { return int(std::lround(content()->height() * (1 - share))) + 12; }
  QPoint handleAt() const { return handle()->mapTo(frame.get(), handle()->rect().center()); }

  void press() {
    _x = handleAt().x();
    QTest::mousePress(window(), Qt::LeftButton, {}, handleAt());
  }
  void moveTo(int y) { QTest::mouseMove(window(), QPoint(_x, y)); }
  void release(int y) { QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(_x, y)); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier) { QTest::keyClick(window(), k, mods); }

  std::shared_ptr<SheetOutcome> outcome;
  QPointer<GlassSheetPanel> _content;
  int _x = 0;
};

// The panel opens at three quarters, stands in from the sides, and reaches past the bottom.
TEST_F(SheetDragTest, OpensAtItsShareWithinItsMargins) {
  EXPECT_DOUBLE_EQ(extent(), 0.75);
  EXPECT_EQ(panel()->y(), topFor(0.75));
  EXPECT_EQ(panel()->x(), 12);
  EXPECT_EQ(panel()->width(), content()->width() - 24);
  EXPECT_EQ(panel()->geometry().bottom() + 1, content()->height() + 32);
  // Resizing the window keeps the share.
  frame->resize(800, 700);
  waitUntil([&] { return content()->height() > 600; });
  EXPECT_EQ(panel()->y(), topFor(0.75));
}

// The height follows the pointer, stays at the nearest bound past it, and keeps the sheet open.
TEST_F(SheetDragTest, TheHandleDragsTheHeightWithinItsBounds) {
  struct Case {
    const char* name;
    double by;  // pointer travel from the press, as a share of the page
    double expect;
  };
  const QList<Case> cases = {
      {"up a tenth", -0.1, 0.85},
      {"far up: the highest", -1, 0.95},
      {"down a fifth", 0.2, 0.55},
      {"far down, past the bottom: the lowest", 1, 0.35},
  };
  const int h = content()->height();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    content()->drag()->setExtent(0.75);
    const int from = handleAt().y();
    const int to = from + int(std::lround(c.by * h));
    press();
    moveTo((from + to) / 2);
    moveTo(to);
    EXPECT_NEAR(extent(), c.expect, 1.0 / h);
    release(to);
    EXPECT_NEAR(extent(), c.expect, 1.0 / h);
    EXPECT_EQ(panel()->y(), topFor(extent()));
    EXPECT_EQ(sheet(), frame->navigator().top());
    EXPECT_FALSE(outcome->done);
  }
  // The body scrolls within the height it is given.
  auto* body = byKey<QScrollArea>(frame.get(), QStringLiteral("sheet-body"));
  EXPECT_GT(body->verticalScrollBar()->maximum(), 0);
  const int lowViewport = body->viewport()->height();
  content()->drag()->setExtent(0.95);
  QCoreApplication::processEvents();
  EXPECT_GT(body->viewport()->height(), lowViewport + 300);
}

// Escape during a drag puts the height back and leaves the sheet open; a later Escape closes it.
TEST_F(SheetDragTest, EscapeDuringADragPutsTheHeightBack) {
  const int from = handleAt().y();
  press();
  moveTo(from - 90);
  EXPECT_NEAR(extent(), 0.75 + 90.0 / content()->height(), 1e-9);
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_DOUBLE_EQ(extent(), 0.75);
  release(from - 90);
  EXPECT_DOUBLE_EQ(extent(), 0.75);
  EXPECT_FALSE(outcome->done);
  QTest::keyClick(window(), Qt::Key_Escape);
  waitUntil([&] { return outcome->done; });
}

// Ctrl+Up and Ctrl+Down go from stop to stop and stay at the ends; they glide over the settle
// time, and jump under reduced motion.
TEST_F(SheetDragTest, KeysStepBetweenTheStops) {
  const QList<std::pair<Qt::Key, double>> steps = {
      {Qt::Key_Up, 0.95}, {Qt::Key_Up, 0.95}, {Qt::Key_Down, 0.75}, {Qt::Key_Down, 0.35}, {Qt::Key_Down, 0.35}};
  for (const auto& [k, expect] : steps) {
    key(k);
    EXPECT_DOUBLE_EQ(extent(), expect);
  }
  // From between two stops: the next one each way.
  content()->drag()->setExtent(0.5);
  key(Qt::Key_Up);
  EXPECT_DOUBLE_EQ(extent(), 0.75);

  ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  key(Qt::Key_Up);
  clock.advanceBy(100ms);
  EXPECT_GT(extent(), 0.75);
  EXPECT_LT(extent(), 0.95);
  clock.advanceBy(200ms);
  EXPECT_DOUBLE_EQ(extent(), 0.95);

  motion::setReduced(true);
  key(Qt::Key_Down);
  EXPECT_DOUBLE_EQ(extent(), 0.75);
  EXPECT_EQ(panel()->y(), topFor(0.75));
}

// The keys belong to the sheet on top: a route over it keeps them.
TEST_F(SheetDragTest, KeysWaitWhileAnotherRouteCoversTheSheet) {
  auto over = openSheet(content()->closeButton());
  waitUntil([&] { return sheetCount() == 2; });
  key(Qt::Key_Up);
  EXPECT_DOUBLE_EQ(extent(), 0.75);
}

}  // namespace
}  // namespace quorvel::test
