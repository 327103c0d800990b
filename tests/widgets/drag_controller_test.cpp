#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/drag/drag_layer.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/drag/drop_target.h"
#include "app/widgets/motion/tween.h"
#include "tests/support/manual_animation_clock.h"
#include "tests/support/manual_timers.h"
#include "tests/widgets/kit_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using DragLog = std::vector<std::string>;

// A window with a drag layer, a source, two slots of different kinds over the same place and a
// scroll area holding two more card slots, one below its visible part.
class DragTest : public test::KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    layer = new DragLayer(&window, timers);
    source = place(new QWidget(&window), {10, 10, 100, 40});
    cardSlot = place(new QWidget(&window), {200, 10, 100, 40});
    listSlot = place(new QWidget(&window), {200, 10, 100, 40});
    scroll = new QScrollArea(&window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setGeometry(10, 150, 150, 100);
    auto* content = new QWidget;
    content->resize(100, 400);
    upper = place(new QWidget(content), {0, 0, 100, 40});
    lower = place(new QWidget(content), {0, 120, 100, 40});
    scroll->setWidget(content);
    target(cardSlot, "card", "card-slot");
    target(listSlot, "list", "list-slot");
    target(upper, "card", "upper");
    target(lower, "card", "lower");
  }

  static QWidget* place(QWidget* w, QRect geometry) {
    w->setGeometry(geometry);
    return w;
  }

  DropTarget* target(QWidget* w, const char* kind, std::string name) {
    DropSpec spec;
    spec.kind = QString::fromLatin1(kind);
    spec.onEnter = [this, name](const DragItem&) { log.push_back("enter " + name); };
    spec.onLeave = [this, name] { log.push_back("leave " + name); };
    spec.onDrop = [this, name](const DragItem& item, QPoint local) {
      log.push_back("drop " + name + " " + std::any_cast<std::string>(item.payload) + " at " +
                    std::to_string(local.x()) + "," + std::to_string(local.y()));
    };
    return new DropTarget(w, std::move(spec));
  }

  DragSpec cardSpec() {
    DragSpec spec;
    spec.kind = QStringLiteral("card");
    spec.payload = [] { return std::any(std::string("kaart-1")); };
    spec.preview = [](QPoint) {
      DragPreview preview;
      preview.size = QSize(60, 20);
      preview.paint = [](QPainter& p) { p.fillRect(0, 0, 60, 20, Qt::blue); };
      return preview;
    };
    spec.onTap = [this] { log.push_back("tap"); };
    spec.onStarted = [this](QPoint) { log.push_back("start"); };
    spec.onMoved = [this](QPoint global) { moves.push_back(global); };
    spec.onEnded = [this](DragEnd end) { log.push_back("end " + std::to_string(int(end))); };
    return spec;
  }

  static std::string ended(DragEnd end) { return "end " + std::to_string(int(end)); }

  DragSource* makeSource(DragSpec spec) {
    auto* s = new DragSource(source, std::move(spec));
    showWindow();
    return s;
  }
  void pickUp(QPoint at = {20, 20}) {
    QTest::mousePress(source, Qt::LeftButton, {}, at);
    timers.advance(500ms);
  }
  DragController& controller() { return layer->controller(); }

  test::ManualTimers timers;
  DragLayer* layer = nullptr;
  QWidget* source = nullptr;
  QWidget* cardSlot = nullptr;
  QWidget* listSlot = nullptr;
  QScrollArea* scroll = nullptr;
  QWidget* upper = nullptr;
  QWidget* lower = nullptr;
  DragLog log;
  std::vector<QPoint> moves;
};

TEST_F(DragTest, LongPressMoveAndReleaseDropsOnceOnTheTargetOfItsKind) {
  makeSource(cardSpec());
  EXPECT_EQ(DragController::of(source), &controller());
  QTest::mousePress(source, Qt::LeftButton, {}, {20, 20});
  timers.advance(499ms);
  EXPECT_FALSE(controller().isDragging());
  timers.advance(1ms);
  ASSERT_TRUE(controller().isDragging());
  EXPECT_TRUE(layer->hasPreview());
  // Grabbed at (20, 20) of the source, and so of the preview.
  EXPECT_EQ(layer->previewRect(), QRect(10, 10, 60, 20).adjusted(-2, -2, 2, 2));

  // Over the slots the list slot lies on top but takes no cards.
  QTest::mouseMove(listSlot, {30, 15});
  EXPECT_EQ(controller().target()->widget(), cardSlot);
  QTest::mouseMove(cardSlot, {40, 20});
  QTest::mouseRelease(cardSlot, Qt::LeftButton, {}, {40, 20});
  EXPECT_EQ(log, (DragLog{"start", "enter card-slot", "leave card-slot", "drop card-slot kaart-1 at 40,20",
                          ended(DragEnd::dropped)}));
  EXPECT_FALSE(controller().isPressed());
  EXPECT_FALSE(layer->hasPreview());
  EXPECT_EQ(moves.back(), cardSlot->mapToGlobal(QPoint(40, 20)));
}

// A shown overlay, even a transparent one, makes every scroll under it repaint the whole view: the
// layer is there only while a preview floats, and a source that draws its own drag shows none.
TEST_F(DragTest, TheLayerShowsOnlyWhileAPreviewFloats) {
  DragSpec own = cardSpec();
  own.preview = nullptr;
  for (DragSpec& spec : std::vector<DragSpec>{cardSpec(), own}) {
    const bool floats = bool(spec.preview);
    auto* s = makeSource(std::move(spec));
    EXPECT_FALSE(layer->isVisible());
    pickUp();
    ASSERT_TRUE(controller().isDragging());
    EXPECT_EQ(layer->isVisible(), floats);
    QTest::mouseRelease(source, Qt::LeftButton, {}, {20, 20});
    EXPECT_FALSE(layer->isVisible());
    delete s;
  }
}

// Through the window, as the platform delivers it: the press lands on a child of the source and the
// moves go to the widget Qt grabbed for the press.
TEST_F(DragTest, ADragThroughTheWindowStartsFromAChildOfTheSource) {
  auto* title = place(new QWidget(source), {0, 0, 100, 40});
  makeSource(cardSpec());
  ASSERT_EQ(window.childAt(30, 30), title);
  QWindow* handle = window.windowHandle();
  QTest::mousePress(handle, Qt::LeftButton, {}, {30, 30});
  QTest::mouseMove(handle, {33, 31});
  timers.advance(500ms);
  ASSERT_TRUE(controller().isDragging());
  QTest::mouseMove(handle, {120, 30});
  QTest::mouseMove(handle, {240, 30});
  QTest::mouseRelease(handle, Qt::LeftButton, {}, {240, 30});
  EXPECT_EQ(log, (DragLog{"start", "enter card-slot", "leave card-slot", "drop card-slot kaart-1 at 40,20",
                          ended(DragEnd::dropped)}));
}

// What a press becomes before its long press is over.
TEST_F(DragTest, APressIsATapAWobbleOrGivenUpByMovingAway) {
  struct Case {
    const char* name;
    QPoint moveBy;
    std::chrono::milliseconds wait;
    DragLog expected;
  };
  const std::vector<Case> cases = {
      {"released early", {0, 0}, 499ms, {"tap"}},
      {"wobbled and released early", {3, 2}, 300ms, {"tap"}},
      {"wobbled and held", {3, 2}, 500ms, {"start", ended(DragEnd::released)}},
      {"moved away", {QApplication::startDragDistance(), 0}, 600ms, {}},
  };
  makeSource(cardSpec());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    QTest::mousePress(source, Qt::LeftButton, {}, {20, 20});
    QTest::mouseMove(source, QPoint(20, 20) + c.moveBy);
    timers.advance(c.wait);
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(20, 20) + c.moveBy);
    EXPECT_EQ(log, c.expected);
    EXPECT_FALSE(controller().isPressed());
  }
}

TEST_F(DragTest, AHandleStartsAtThePressAndKeepsToItsAxis) {
  DragSpec spec = cardSpec();
  spec.immediate = true;
  spec.axis = DragAxis::vertical;
  spec.preview = nullptr;
  makeSource(std::move(spec));
  QTest::mousePress(source, Qt::LeftButton, {}, {20, 20});
  EXPECT_EQ(log, DragLog{"start"});
  QTest::mouseMove(&window, {250, 30});  // over the card slot, but the x stays the source's
  EXPECT_EQ(moves.back(), window.mapToGlobal(QPoint(30, 30)));
  EXPECT_EQ(controller().target(), nullptr);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, {250, 30});
  EXPECT_EQ(log, (DragLog{"start", ended(DragEnd::released)}));
}

// A handle that also takes taps: a release within the drag distance taps, even after a long hold;
// a move past it starts the drag from the press point and catches up with the pointer at once.
TEST_F(DragTest, AHandleThatStartsOnMoveTapsUntilThePointerMovesPastTheDistance) {
  DragSpec spec = cardSpec();
  spec.startsOnMove = true;
  spec.axis = DragAxis::vertical;
  spec.preview = nullptr;
  std::vector<QPoint> starts;
  spec.onStarted = [&](QPoint global) {
    starts.push_back(global);
    log.push_back("start");
  };
  makeSource(std::move(spec));
  QTest::mousePress(source, Qt::LeftButton, {}, {20, 20});
  QTest::mouseMove(source, {20, 23});
  timers.advance(800ms);
  QTest::mouseRelease(source, Qt::LeftButton, {}, {20, 23});
  EXPECT_EQ(log, DragLog{"tap"});

  log.clear();
  QTest::mousePress(source, Qt::LeftButton, {}, {20, 20});
  QTest::mouseMove(source, {20, 20 + QApplication::startDragDistance() + 2});
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts.front(), source->mapToGlobal(QPoint(20, 20)));
  EXPECT_EQ(moves.back(), source->mapToGlobal(QPoint(20, 20 + QApplication::startDragDistance() + 2)));
  QTest::mouseRelease(source, Qt::LeftButton, {}, {20, 40});
  EXPECT_EQ(log, (DragLog{"start", ended(DragEnd::released)}));
}

// Every way a drag is given up ends it once, without a drop.
TEST_F(DragTest, CancelsEndOnceWithoutADrop) {
  enum class Way { escape, deactivation, sourceGone, targetGone };
  struct Case {
    Way way;
    DragLog expected;
  };
  const std::vector<Case> cases = {
      {Way::escape, {"start", "enter card-slot", "leave card-slot", ended(DragEnd::escape)}},
      {Way::deactivation, {"start", "enter card-slot", "leave card-slot", ended(DragEnd::deactivated)}},
      {Way::sourceGone, {"start", "enter card-slot", "leave card-slot", ended(DragEnd::sourceGone)}},
      {Way::targetGone, {"start", "enter card-slot", ended(DragEnd::targetGone)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.way));
    log.clear();
    makeSource(cardSpec());
    pickUp();
    QTest::mouseMove(cardSlot, {40, 20});
    switch (c.way) {
      case Way::escape:
        QTest::keyClick(&window, Qt::Key_Escape);
        break;
      case Way::deactivation: {
        QWidget other;
        other.setGeometry(500, 0, 100, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        break;
      }
      case Way::sourceGone:
        delete source;
        source = place(new QWidget(&window), {10, 10, 100, 40});
        source->show();
        break;
      case Way::targetGone:
        delete cardSlot;
        cardSlot = place(new QWidget(&window), {200, 10, 100, 40});
        cardSlot->show();
        target(cardSlot, "card", "card-slot");
        break;
    }
    EXPECT_FALSE(controller().isPressed());
    EXPECT_FALSE(layer->hasPreview());
    QTest::mouseRelease(cardSlot, Qt::LeftButton, {}, {40, 20});
    EXPECT_EQ(log, c.expected);
    delete source->findChild<DragSource*>();
  }
}

TEST_F(DragTest, ATargetIsHitOnlyWhereItShows) {
  makeSource(cardSpec());
  pickUp();
  // The lower slot stands below the visible part of the scroll area, where the window is empty.
  QTest::mouseMove(&window, {50, 150 + 130});
  EXPECT_EQ(controller().target(), nullptr);
  QTest::mouseMove(&window, {50, 150 + 20});
  EXPECT_EQ(controller().target()->widget(), upper);
  scroll->verticalScrollBar()->setValue(100);
  QTest::mouseMove(&window, {50, 150 + 30});
  EXPECT_EQ(controller().target()->widget(), lower);
  // Nor where something else covers it.
  auto* cover = place(new QWidget(&window), {10, 170, 150, 20});
  cover->show();
  QTest::mouseMove(&window, {50, 150 + 30});
  EXPECT_EQ(controller().target(), nullptr);
  delete cover;
  QTest::mouseMove(&window, {50, 150 + 30});
  QTest::mouseRelease(&window, Qt::LeftButton, {}, {50, 150 + 30});
  EXPECT_EQ(log.at(log.size() - 2), "drop lower kaart-1 at 40,10");
}

TEST_F(DragTest, TheEdgeTickScrollsByItsStepAndTheTargetFollows) {
  DragSpec spec = cardSpec();
  spec.edgeScroll = EdgeScroll{scroll, Qt::Vertical, 20, 6, 16ms};
  makeSource(std::move(spec));
  pickUp();
  // The zones end 20 px inside the visible part's top and bottom.
  for (const int y : {20, 80}) {
    QTest::mouseMove(&window, {50, 150 + y});
    EXPECT_EQ(timers.running(), 0) << y;
  }
  QTest::mouseMove(&window, {50, 150 + 90});
  EXPECT_EQ(timers.running(), 1);
  timers.advance(16ms);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 6);
  timers.advance(16ms * 4);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 30);
  EXPECT_EQ(moves.size(), 8u);  // the moves, then one per tick that scrolled
  timers.advance(16ms * 5);     // the lower slot (content 120 to 160) under the pointer (content 90 + 60)
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 60);
  EXPECT_EQ(controller().target()->widget(), lower);
  QTest::mouseMove(&window, {50, 150 + 10});
  timers.advance(16ms);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 54);
  // Away from the edge the scrolling stops.
  QTest::mouseMove(&window, {50, 150 + 50});
  EXPECT_EQ(timers.running(), 0);
  timers.advance(160ms);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 54);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, {50, 150 + 50});
}

// On a visible part lower than four zones, each zone keeps to a quarter of it: the middle half
// holds still, so a drop there is possible at all.
TEST_F(DragTest, EdgeZonesOfASmallAreaKeepItsMiddleHalfStill) {
  DragSpec spec = cardSpec();
  spec.edgeScroll = EdgeScroll{scroll, Qt::Vertical, 56, 6, 16ms};
  makeSource(std::move(spec));
  pickUp();
  const int height = scroll->viewport()->height();
  ASSERT_LT(height, 4 * 56);
  for (const int y : {height / 4 + 1, height / 2, height - height / 4 - 1}) {
    QTest::mouseMove(&window, {50, 150 + y});
    EXPECT_EQ(timers.running(), 0) << y;
  }
  QTest::mouseMove(&window, {50, 150 + height - height / 4 + 2});
  EXPECT_EQ(timers.running(), 1);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, {50, 150 + height / 2});
}

// The wheel as the platform hands it to the window, and as a widget gets it: only a source that asks
// for it scrolls, and then the area under the pointer, the way the wheel turns; the target follows.
TEST_F(DragTest, TheWheelScrollsTheAreaUnderThePointerOnlyWhenTheSourceAsks) {
  // A row around the scroll area, which scrolls only sideways.
  auto* row = new QScrollArea(&window);
  row->setFrameShape(QFrame::NoFrame);
  row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row->setGeometry(170, 150, 100, 100);
  auto* wide = new QWidget;
  wide->resize(400, 50);
  row->setWidget(wide);
  struct Case {
    const char* name;
    bool scrolls;
    bool toWindow;
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    QPoint over;  // in the window
    bool columnMoves;
    bool rowMoves;
  };
  const std::vector<Case> cases = {
      {"not asked", false, true, {0, -120}, {}, {50, 180}, false, false},
      {"to a widget", true, false, {0, -120}, {}, {50, 180}, true, false},
      {"to the window", true, true, {0, -120}, {}, {50, 180}, true, false},
      {"with Shift over an area that scrolls only down",
       true,
       true,
       {0, -120},
       Qt::ShiftModifier,
       {50, 180},
       true,
       false},
      {"with Shift over the row", true, true, {0, -120}, Qt::ShiftModifier, {200, 180}, false, true},
      {"sideways over the row", true, true, {-120, 0}, {}, {200, 180}, false, true},
      {"down over the row, which scrolls only sideways", true, true, {0, -120}, {}, {200, 180}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragSpec spec = cardSpec();
    spec.wheelScrolls = c.scrolls;
    auto* src = makeSource(std::move(spec));
    scroll->verticalScrollBar()->setValue(0);
    row->horizontalScrollBar()->setValue(0);
    pickUp();
    QTest::mouseMove(&window, c.over);
    QWidget* receiver = window.childAt(c.over);
    ASSERT_TRUE(receiver);
    const QPoint local = c.toWindow ? c.over : receiver->mapFrom(&window, c.over);
    QWheelEvent wheel(local, window.mapToGlobal(c.over), {}, c.angle, Qt::LeftButton, c.modifiers, Qt::NoScrollPhase,
                      false);
    if (c.toWindow) {
      QApplication::sendEvent(window.windowHandle(), &wheel);
    } else {
      QApplication::sendEvent(receiver, &wheel);
    }
    const int value = scroll->verticalScrollBar()->value();
    EXPECT_EQ(value > 0, c.columnMoves);
    EXPECT_EQ(row->horizontalScrollBar()->value() > 0, c.rowMoves);
    if (c.over.x() < 160) {
      const QPoint under(40, 30 + value);  // in the content
      QWidget* expected = upper->geometry().contains(under)   ? upper
                          : lower->geometry().contains(under) ? lower
                                                              : nullptr;
      EXPECT_EQ(controller().target() ? controller().target()->widget() : nullptr, expected);
    }
    QTest::mouseRelease(&window, Qt::LeftButton, {}, c.over);
    delete src;
  }
}

// Grabbed below or beside where its preview reaches, the preview still floats under the pointer.
TEST_F(DragTest, AHotSpotOutsideThePreviewIsKeptWithinIt) {
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given);
    DragSpec spec = cardSpec();
    if (given) {
      spec.preview = [](QPoint grab) {
        DragPreview preview;
        preview.size = QSize(60, 20);
        preview.hotSpot = grab + QPoint(100, 0);
        return preview;
      };
    }
    auto* src = makeSource(std::move(spec));
    QTest::mousePress(source, Qt::LeftButton, {}, {20, 35});
    timers.advance(500ms);
    ASSERT_TRUE(controller().isDragging());
    // The pointer at (30, 45) of the window; the preview 60 by 20 with the pointer on its lower edge.
    const QPoint hot(given ? 60 : 20, 20);
    EXPECT_EQ(layer->previewRect(), QRect(QPoint(30, 45) - hot, QSize(60, 20)).adjusted(-2, -2, 2, 2));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {30, 45});
    delete src;
  }
}

// The window's repaints: one for each update request it takes.
class RepaintCount final : public QObject {
public:
  explicit RepaintCount(QWidget* window) { window->installEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    count += event->type() == QEvent::UpdateRequest;
    return QObject::eventFilter(watched, event);
  }
};

// While a tween runs the window repaints at its frames: a move waits for the next frame, so the two
// paint together, with the preview where the pointer is then. The drop lands where the button goes
// up, not where the preview was last painted.
TEST_F(DragTest, WhileATweenRunsAMovePaintsWithItsNextFrame) {
  test::ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  makeSource(cardSpec());
  pickUp();
  ASSERT_TRUE(controller().isDragging());
  auto* tween = new Tween(listSlot);
  tween->run(0.0, 1.0, 1000ms, motion::linear());
  clock.advanceBy(16ms);
  QCoreApplication::sendPostedEvents();
  ASSERT_TRUE(TweenFrames::instance().running());

  RepaintCount repaints(&window);
  const QRect grabbed = layer->previewRect();
  QTest::mouseMove(&window, {130, 60});
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(repaints.count, 0);
  EXPECT_EQ(layer->previewRect(), grabbed);
  clock.step(16ms);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(repaints.count, 1);
  EXPECT_EQ(layer->previewRect(), grabbed.translated(100, 30));

  // No frame comes after the last tween stops: a move waiting for one goes then.
  QTest::mouseMove(&window, {150, 70});
  tween->stop();
  EXPECT_EQ(layer->previewRect(), grabbed.translated(120, 40));

  tween->run(0.0, 1.0, 1000ms, motion::linear());
  clock.advanceBy(16ms);
  QTest::mouseMove(&window, {230, 25});
  QTest::mouseRelease(&window, Qt::LeftButton, {}, {240, 30});
  EXPECT_EQ(log, (DragLog{"start", "enter card-slot", "leave card-slot", "drop card-slot kaart-1 at 40,20",
                          ended(DragEnd::dropped)}));
}

// With no tween running, as under reduced motion, nothing would paint the move: it paints at once.
TEST_F(DragTest, WithoutARunningTweenAMovePaintsAtOnce) {
  test::ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  makeSource(cardSpec());
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    motion::setReduced(reduced);
    pickUp();
    EXPECT_TRUE(controller().isDragging());
    if (reduced) (new Tween(listSlot))->run(0.0, 1.0, 1000ms, motion::linear());
    clock.advanceBy(16ms);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(TweenFrames::instance().running());
    RepaintCount repaints(&window);
    const QRect grabbed = layer->previewRect();
    QTest::mouseMove(&window, {130, 60});
    EXPECT_EQ(layer->previewRect(), grabbed.translated(100, 30));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(repaints.count, 1);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {130, 60});
  }
  motion::setReduced(false);
}

}  // namespace
}  // namespace quorvel
