/*
 * Opens a glass sheet over a page in a frame and checks the still picture behind it, the stored
 * flags that guard the taking of that picture, closing, motion and the image helpers. In the sheet
 * tests openSheet() hands back an outcome at once, the test waits until sheet() finds the route,
 * and a pop or a press then completes the outcome. The store logs its calls and the page notes at
 * each paint whether the pending flag stood, which ties the order of the writes to the rendering.
 * The last tests need no frame and run the scale, blur and upscale functions on small images.
 */
#include "tests/widgets/glass_fixture.h"

#include "app/widgets/frame/screen_picture.h"
#include "app/widgets/glass/glass_look.h"
#include "tests/support/manual_animation_clock.h"

#include <QAbstractButton>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// A log entry is the operation, a space and the key. The tests compare whole lists of them, so an
// extra, absent or reordered store call fails.
const QString kGetDisabled = "get " + kPhotographDisabledKey;
const QString kSetPending = "set " + kPhotographPendingKey;
const QString kRemovePending = "remove " + kPhotographPendingKey;

TEST_F(GlassTest, ThePictureIsTakenBetweenThePendingWriteAndItsRemoval) {
  auto outcome = openSheet(page);
  waitUntil([&] { return sheet() != nullptr; });

  // The disabled switch is read first, and the pending flag stands from just before the picture
  // until after it. A process that dies in between leaves the flag behind, which is what
  // recoverFromBackdropCrash() looks for.
  EXPECT_EQ(store->log, (QStringList{kGetDisabled, kSetPending, kRemovePending}));
  EXPECT_FALSE(store->inner.contains(kPhotographPendingKey));
  // The page was rendered for the picture while the flag stood.
  EXPECT_TRUE(page->pendingWhilePainted.contains(true));
  EXPECT_TRUE(sheet()->hasPicture());
  EXPECT_EQ(GlassSheetScope::hasBackdropOf(byKey(frame.get(), QStringLiteral("sheet-panel"))), true);

  // Every picture follows the same steps.
  frame->navigator().pop();
  ASSERT_TRUE(outcome->done);
  // Emptied so that the second opening is compared on its own and not with the first one's three
  // entries in front.
  store->log.clear();
  auto again = openSheet(page);
  waitUntil([&] { return sheet() != nullptr; });
  EXPECT_EQ(store->log, (QStringList{kGetDisabled, kSetPending, kRemovePending}));
}

TEST_F(GlassTest, DisabledOrFailingStoresOpenTheSheetWithoutAPicture) {
  struct Case {
    const char* name;
    bool disabled;
    bool failReads;
    bool failWrites;
    QStringList log;
  };
  // Calls are logged even when they fail. With failing reads the switch can't be known, so no flag
  // is set, yet the removal still runs: get, remove. With failing writes the set is tried and
  // logged, and the picture is given up because the flag could not be stored.
  const QList<Case> cases = {
      {"disabled: no pending write", true, false, false, {kGetDisabled}},
      {"reads fail", false, true, false, {kGetDisabled, kRemovePending}},
      {"writes fail", false, false, true, {kGetDisabled, kSetPending, kRemovePending}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The failure switches of the previous row are cleared before the disabled flag is prepared,
    // and this row's are set only once the store holds its starting state.
    store->inner.failReads = false;
    store->inner.failWrites = false;
    store->inner.remove(kPhotographDisabledKey);
    if (c.disabled) store->inner.setBool(kPhotographDisabledKey, true);
    store->inner.failReads = c.failReads;
    store->inner.failWrites = c.failWrites;
    store->log.clear();
    page->pendingWhilePainted.clear();

    auto outcome = openSheet(page);
    waitUntil([&] { return sheet() != nullptr; });
    EXPECT_EQ(store->log, c.log);
    EXPECT_FALSE(sheet()->hasPicture());
    EXPECT_FALSE(page->pendingWhilePainted.contains(true));
    // Without the picture the panels cover nearly all that lies behind them.
    auto* panel = byKey<GlassSurface>(frame.get(), QStringLiteral("sheet-panel"));
    EXPECT_EQ(GlassSheetScope::hasBackdropOf(panel), false);
    EXPECT_GE(panel->look().tintOpacity, 0.94);
    frame->navigator().pop();
    ASSERT_TRUE(outcome->done);
    // Deletes the popped sheet now, so that the next row's lookup by key can't meet a panel still
    // awaiting deletion.
    flushDeletes();
  }
}

TEST(BackdropRecovery, ALeftoverPendingFlagBecomesTheLastingSwitch) {
  struct Case {
    const char* name;
    std::optional<bool> pending;
    std::optional<bool> disabled;
    bool failReads;
    bool failWrites;
    std::optional<bool> pendingAfter;
    std::optional<bool> disabledAfter;
  };
  // nullopt stands for a flag that is not stored, before as well as after. In the first row
  // pending is true and disabled is absent; afterwards pending is gone and disabled is true. A
  // stored false counts as no crash and is left in place. When the store can't be read or written,
  // pending stays true, so a later start can still find it.
  const QList<Case> cases = {
      {"a crash left the flag", true, std::nullopt, false, false, std::nullopt, true},
      {"a start with no flags", std::nullopt, std::nullopt, false, false, std::nullopt, std::nullopt},
      {"disabled stays disabled", std::nullopt, true, false, false, std::nullopt, true},
      {"pending false is no crash", false, std::nullopt, false, false, false, std::nullopt},
      {"unreadable store", true, std::nullopt, true, false, true, std::nullopt},
      {"unwritable store", true, std::nullopt, false, true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPreferenceStore prefs;
    // The starting flags go in before the failure switches are set, or the unwritable row would
    // begin with an empty store.
    if (c.pending) prefs.setBool(kPhotographPendingKey, *c.pending);
    if (c.disabled) prefs.setBool(kPhotographDisabledKey, *c.disabled);
    prefs.failReads = c.failReads;
    prefs.failWrites = c.failWrites;
    recoverFromBackdropCrash(&prefs);
    // Reads must work again for the checks below to see what is really stored. Writes may go on
    // failing, as nothing more is written.
    prefs.failReads = false;
    EXPECT_EQ(prefs.getBool(kPhotographPendingKey), c.pendingAfter);
    EXPECT_EQ(prefs.getBool(kPhotographDisabledKey), c.disabledAfter);
  }
  recoverFromBackdropCrash(nullptr);  // no store at all: nothing happens
}

TEST_F(GlassTest, AfterACrashEverySheetOpensWithoutAPictureAndWritesNoFlag) {
  // Stands for a run that ended between the pending write and its removal. Recovery turns it into
  // the disabled flag, so the opening below stops at its first read and sets nothing.
  store->inner.setBool(kPhotographPendingKey, true);
  recoverFromBackdropCrash(store.get());
  store->log.clear();
  auto outcome = openSheet(page);
  waitUntil([&] { return sheet() != nullptr; });
  EXPECT_FALSE(sheet()->hasPicture());
  EXPECT_FALSE(store->log.contains(kSetPending));
}

TEST_F(GlassTest, ASecondRequestWhileThePictureIsTakenOpensNothing) {
  auto first = openSheet(page);
  auto second = openSheet(page);
  // The second request is refused before openSheet() returns, without any waiting, because the
  // first has not yet pushed its sheet. Its caller gets an invalid result, the same as from a
  // sheet closed without a choice.
  ASSERT_TRUE(second->done);
  EXPECT_FALSE(second->result.isValid());
  waitUntil([&] { return sheet() != nullptr; });
  EXPECT_EQ(sheetCount(), 1);

  // Once pushed, a sheet may open over it.
  auto over = openSheet(byKey(frame.get(), QStringLiteral("sheet-panel")));
  waitUntil([&] { return sheetCount() == 2; });
}

TEST_F(GlassTest, APressOnFreeSpaceClosesWithNoResultAndAPressOnThePanelKeepsIt) {
  auto outcome = openSheet(page);
  waitUntil([&] { return sheet() != nullptr; });
  EXPECT_EQ(byKey(sheet(), QStringLiteral("route-barrier"))->accessibleName(), QStringLiteral("Sluiten"));

  auto* panel = byKey(frame.get(), QStringLiteral("sheet-panel"));
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(outcome->done);
  // The content covers the page; its free room above the panel is not the panel.
  auto* content = byKey(frame.get(), QStringLiteral("sheet-content"));
  // The point lies 40 pixels below the content's top at half its width. The check holds as long as
  // the panel is too short to reach that high.
  QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(content->width() / 2, 40));
  ASSERT_TRUE(outcome->done);
  EXPECT_FALSE(outcome->result.isValid());
  EXPECT_EQ(sheet(), nullptr);
}

TEST_F(GlassTest, TheSheetPanelsCloseButtonClosesWithNoResultAndATallBodyScrolls) {
  // Built before the sheet, so that the test keeps a pointer for comparing heights. It is handed
  // over when the builder runs and makes the panel around it.
  auto* tall = new QWidget;
  auto* rows = new QVBoxLayout(tall);
  for (int i = 0; i < 40; ++i) rows->addWidget(new PlainLabel(QStringLiteral("Regel %1").arg(i + 1)));
  auto outcome = openSheet(page, [tall] { return new GlassSheetPanel(QStringLiteral("Archief"), tall); });
  waitUntil([&] { return sheet() != nullptr; });

  EXPECT_EQ(byKey<PlainLabel>(sheet(), QStringLiteral("sheet-title"))->text(), QStringLiteral("Archief"));
  auto* panel = byKey(sheet(), QStringLiteral("sheet-panel"));
  auto* body = byKey<QScrollArea>(sheet(), QStringLiteral("sheet-body"));
  // The panel stays on the page; its body scrolls what does not fit.
  EXPECT_GE(panel->mapTo(frame.get(), QPoint(0, 0)).y(), GlassSheetPanelMetrics{}.margin);
  // mapTo() gives the panel's edges in frame coordinates: the top must leave at least the margin
  // free and the bottom may not pass the frame's lower edge, however tall the forty rows are.
  EXPECT_LE(panel->mapTo(frame.get(), QPoint(0, panel->height())).y(), frame->height());
  EXPECT_LT(body->viewport()->height(), tall->height());
  EXPECT_GT(body->verticalScrollBar()->maximum(), 0);

  auto* close = byKey<QAbstractButton>(sheet(), QStringLiteral("sheet-close"));
  EXPECT_EQ(close->accessibleName(), QStringLiteral("Sluiten"));
  QTest::mouseClick(close, Qt::LeftButton);
  ASSERT_TRUE(outcome->done);
  EXPECT_FALSE(outcome->result.isValid());
  EXPECT_EQ(sheet(), nullptr);
}

TEST_F(GlassTest, TheSheetCompletesWithWhatItClosesWith) {
  // Held jointly by the test and the coroutine, so both values stay valid whichever of the two
  // ends first.
  auto chosen = std::make_shared<std::optional<QString>>();
  auto done = std::make_shared<bool>(false);
  // The lambda object is a temporary that is gone once this statement ends, while the coroutine is
  // still suspended. Its values therefore come in as parameters, which are copied into the
  // coroutine's frame; captures would dangle after the first suspension.
  detach([](QWidget* origin, auto into, auto finished) -> QCoro::Task<void> {
    *into = co_await showGlassSheet<QString>(origin, [] { return bottomPanel(); });
    *finished = true;
  }(page, chosen, done));
  waitUntil([&] { return sheet() != nullptr; });
  frame->navigator().pop(QStringLiteral("bewaard"));
  // Checked without waiting: pop() resumes the coroutine before it returns.
  ASSERT_TRUE(*done);
  EXPECT_EQ(*chosen, QStringLiteral("bewaard"));
}

TEST_F(GlassTest, ARequesterDeletedWhileThePictureIsTakenOpensNoSheet) {
  auto* button = new QWidget(page);
  auto built = std::make_shared<bool>(false);
  auto outcome = openSheet(button, [built] {
    *built = true;
    return bottomPanel();
  });
  // Deleted while the request is still under way. The button is a child of the page, so the page
  // itself lives on and the picture steps can run to their end.
  delete button;
  // Waits for the outcome, since no sheet will appear to wait for.
  waitUntil([&] { return outcome->done; });
  EXPECT_FALSE(outcome->result.isValid());
  EXPECT_FALSE(*built);
  EXPECT_EQ(sheet(), nullptr);
  // The guard's steps still ended.
  EXPECT_FALSE(store->inner.contains(kPhotographPendingKey));
}

TEST_F(GlassTest, TheSheetSlidesUpAlongItsCurveAndDownBeforeItGoes) {
  ManualAnimationClock clock;
  // At a scale of 1 the motions take their full length, and they move on only when the test
  // advances the clock.
  motion::setDurationScale(1.0);
  auto outcome = openSheet(page);
  waitUntil([&] { return sheet() != nullptr; });
  GlassSheetRoute* route = sheet();
  auto* scope = byKey(route, QStringLiteral("glass-sheet-scope"));
  // Before the clock moves, the sheet lies a full route height down, just out of sight.
  EXPECT_EQ(scope->y(), route->height());

  clock.advanceBy(80ms);  // a quarter of the way: the opening curve is already far along
  const double quarter = route->progress();
  EXPECT_NEAR(quarter, 0.25, 0.02);
  // Progress runs evenly with time, and the curve is applied to the position. At progress 0 the
  // offset is the full height and at 1 it is zero. A quarter of the way the offset is already
  // under half the height, so the eased value must exceed 0.5 there.
  const double expected = (1.0 - motion::ease(motion::sheetOpen(), quarter)) * route->height();
  EXPECT_NEAR(scope->y(), expected, 1.0);
  EXPECT_LT(scope->y(), route->height() / 2);
  // 80 ms is about a quarter, so the opening takes some 320 ms; 380 ms in all is past its end.
  clock.advanceBy(300ms);
  EXPECT_EQ(scope->y(), 0);
  EXPECT_DOUBLE_EQ(route->progress(), 1.0);

  QPointer<GlassSheetRoute> going(route);
  frame->navigator().pop();
  ASSERT_TRUE(outcome->done);  // the result arrives at once; the sheet still slides away
  EXPECT_TRUE(going && going->isVisible());
  clock.advanceBy(120ms);
  // scope is a plain pointer to a widget inside the route, so the route must still exist before it
  // is used again.
  ASSERT_TRUE(going);
  EXPECT_GT(scope->y(), 0);
  EXPECT_LT(scope->y(), route->height());
  clock.advanceBy(200ms);
  flushDeletes();
  EXPECT_TRUE(going.isNull());
}

// While the sheet moves, the page below is shown from one still picture and not repainted. Once
// the sheet stands, its picture hides the page, which stays unpainted; without a picture the page
// is live under the scrim. When the sheet is gone the page paints again.
TEST_F(GlassTest, ThePageBelowStandsStillWhileTheSheetMoves) {
  ManualAnimationClock clock;
  motion::setDurationScale(1.0);
  const QPoint probe(10, 10);  // the page's background, far from the sheet's panel
  const QColor before = frame->grab().toImage().pixelColor(probe);
  // The page adds one entry at each paint, so the size of the list serves as a paint counter.
  const auto paints = [&] { return page->pendingWhilePainted.size(); };
  // Whether the page paints when asked to, with everything on screen brought up to date.
  const auto pagePaints = [&] {
    const auto was = paints();
    // update() merely schedules a paint. Without processing events the count could not change yet,
    // and every page would seem to stand still.
    page->update();
    QCoreApplication::processEvents();
    return paints() > was;
  };

  for (const bool withPicture : {false, true}) {
    SCOPED_TRACE(withPicture ? "with picture" : "without picture");
    if (withPicture) {
      store->inner.remove(kPhotographDisabledKey);
    } else {
      store->inner.setBool(kPhotographDisabledKey, true);
    }
    auto outcome = openSheet(page);
    waitUntil([&] { return sheet() != nullptr; });
    QPointer<GlassSheetRoute> route(sheet());
    ASSERT_EQ(route->hasPicture(), withPicture);

    clock.advanceBy(1ms);
    EXPECT_TRUE(route->holdsBelow());
    const QColor early = frame->grab().toImage().pixelColor(probe);
    // The held picture may differ from the live page by at most 2 of 255 steps, so that the change
    // to it can't be seen.
    EXPECT_LE(std::abs(early.red() - before.red()), 2);
    EXPECT_LE(std::abs(early.blue() - before.blue()), 2);
    clock.advanceBy(80ms);
    EXPECT_FALSE(pagePaints());

    clock.advanceBy(300ms);
    EXPECT_DOUBLE_EQ(route->progress(), 1.0);
    EXPECT_FALSE(route->holdsBelow());
    EXPECT_EQ(route->coversBelow(), withPicture);
    // Both ways the hold has ended. With a picture the page stays unpainted because the sheet
    // covers it; without one it must paint again.
    EXPECT_EQ(pagePaints(), !withPicture);

    frame->navigator().pop();
    ASSERT_TRUE(route);
    // The hold starts again as soon as the closing begins, before the clock has moved.
    EXPECT_TRUE(route->holdsBelow());
    clock.advanceBy(120ms);
    EXPECT_FALSE(pagePaints());
    clock.advanceBy(200ms);
    flushDeletes();
    EXPECT_TRUE(route.isNull());
    EXPECT_TRUE(pagePaints());
  }
}

TEST(ScreenPicture, TheScaleFollowsTheScreenWithinItsBounds) {
  // The picture's scale is 0.4 times the screen's. For 0.1 that would be 0.04, which is raised to
  // 0.1; for 5.0 it would be 2.0, which is cut to 1.5.
  EXPECT_DOUBLE_EQ(screenPictureScale(1.0), 0.4);
  EXPECT_DOUBLE_EQ(screenPictureScale(2.0), 0.8);
  EXPECT_DOUBLE_EQ(screenPictureScale(0.1), 0.1);
  EXPECT_DOUBLE_EQ(screenPictureScale(5.0), 1.5);
}

TEST(ScreenPicture, TheBlurSpreadsAnEdgeAndKeepsFlatAreasAndSize) {
  QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  for (int y = 0; y < 40; ++y)
    for (int x = 60; x < 120; ++x) image.setPixelColor(x, y, Qt::black);
  const QImage blurred = gaussianBlur(image, 8.0);
  EXPECT_EQ(blurred.size(), image.size());
  // Far from the edge (and at the clamped borders) the colour stays; at the edge it is mid grey.
  EXPECT_EQ(blurred.pixelColor(0, 20), QColor(Qt::white));
  EXPECT_EQ(blurred.pixelColor(119, 0), QColor(Qt::black));
  EXPECT_NEAR(blurred.pixelColor(60, 20).red(), 128, 12);
  // About one sigma from the edge a Gaussian reaches 16 % / 84 %.
  EXPECT_NEAR(blurred.pixelColor(52, 20).red(), 0.84 * 255, 15);
  EXPECT_NEAR(blurred.pixelColor(68, 20).red(), 0.16 * 255, 15);
  EXPECT_EQ(gaussianBlur(image, 0.0), image);

  // Qt's blur, clamped at the edges the same way.
  const QImage scene = sceneBlur(image, 8.0);
  EXPECT_EQ(scene.size(), image.size());
  EXPECT_NEAR(scene.pixelColor(0, 20).red(), 255, 3);
  EXPECT_NEAR(scene.pixelColor(119, 0).red(), 0, 3);
  EXPECT_GE(scene.pixelColor(0, 0).alpha(), 240);  // no visible fade at the corners
  EXPECT_NEAR(scene.pixelColor(60, 20).red(), 128, 20);
  // Qt's blur is held to a clear fall across the edge, at least 60 steps, and not to exact
  // Gaussian values.
  EXPECT_GT(scene.pixelColor(52, 20).red(), scene.pixelColor(68, 20).red() + 60);
}

TEST(ScreenPicture, TheUpscaleMatchesQtsSmoothScaleAndKeepsTranslucency) {
  // A picture with hard edges, a gradient and translucent, premultiplied pixels.
  QImage source(23, 13, QImage::Format_ARGB32_Premultiplied);
  // The products wrap at 256, which makes the hard edges: red is 222 at x = 6 and 3 at x = 7. The
  // first six columns are half transparent.
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      source.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y * 11) % 256, x < 6 ? 128 : 255));
  struct Case {
    QSize target;
  };
  // A tenfold enlargement, an uneven one, the same size, and one that hardly changes the width but
  // stretches the height from 13 to 200.
  for (const Case& c : {Case{{230, 130}}, Case{{101, 57}}, Case{{23, 13}}, Case{{24, 200}}}) {
    SCOPED_TRACE(testing::Message() << c.target.width() << "x" << c.target.height());
    QImage ours(c.target, QImage::Format_ARGB32_Premultiplied);
    // Red, so that a pixel the upscale leaves unwritten shows up as a large difference.
    ours.fill(Qt::red);
    upscaleBilinear(source, ours);
    QImage qt(c.target, QImage::Format_ARGB32_Premultiplied);
    qt.fill(Qt::transparent);
    {
      // The inner block ends the painter before the image's lines are read.
      QPainter p(&qt);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QRectF(qt.rect()), source);
    }
    int worst = 0;
    for (int y = 0; y < qt.height(); ++y) {
      // Compares the stored premultiplied words channel by channel. Going through QColor would
      // divide by alpha and enlarge rounding differences in the translucent columns.
      const auto* a = reinterpret_cast<const quint32*>(ours.constScanLine(y));
      const auto* b = reinterpret_cast<const quint32*>(qt.constScanLine(y));
      for (int x = 0; x < qt.width(); ++x)
        for (int shift = 0; shift < 32; shift += 8)
          worst = std::max(worst, std::abs(int((a[x] >> shift) & 0xff) - int((b[x] >> shift) & 0xff)));
    }
    EXPECT_LE(worst, 3);
  }
  // A single pixel fills the whole target.
  QImage dot(1, 1, QImage::Format_ARGB32_Premultiplied);
  // With one pixel there is no neighbour to blend with, so even the far corner must get its exact
  // colour. The target here has no alpha channel.
  dot.fill(QColor(10, 20, 30));
  QImage wide(40, 3, QImage::Format_RGB32);
  upscaleBilinear(dot, wide);
  EXPECT_EQ(wide.pixelColor(39, 2), QColor(10, 20, 30));
}

}  // namespace
}  // namespace quorvel::test
