/*
 * Checks two things that other code reaches the window through: the global app handles, which
 * point into a RootFrame while one is alive, and WindowLifecycle, which turns a window's show,
 * hide and minimise events into foreground and background. The frame test also fixes what lies
 * inside the page area and what lies over it. The handles are global, so the first test needs that
 * no other frame is alive when it starts.
 */
#include "app/root/root_frame.h"
#include "app/theme/motion.h"
#include "app/widgets/frame/app_keys.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "tests/support/manual_timers.h"
#include "tests/support/widgets.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel {
namespace {

TEST(RootFrame, TheAppHandlesLeadToTheFramesPartsOnlyWhileItExists) {
  motion::setDurationScale(0);
  EXPECT_EQ(appNavigatorKey.current(), nullptr);
  EXPECT_EQ(appMessengerKey.current(), nullptr);
  EXPECT_EQ(appCaptureKey.current(), nullptr);
  {
    // The inner scope destroys the frame before the last checks, which then find the handles empty
    // again.
    test::ManualTimers timers;
    RootFrame frame(nullptr, timers);
    frame.resize(800, 600);
    frame.show();
    EXPECT_EQ(appNavigatorKey.current(), &frame.navigator());
    EXPECT_EQ(appMessengerKey.current(), &frame.messages());
    EXPECT_EQ(appCaptureKey.current(), &frame.pageArea());

    // The page area holds the routes; the message bar and the banners lie over it, outside.
    detach(frame.navigator().pushPage(new QLabel(QStringLiteral("Borden"))));
    auto* banners = new QLabel(QStringLiteral("Herinnering"));
    frame.setBanners(banners);
    frame.messages().showMessage({.text = QStringLiteral("Opgeslagen")});
    QWidget* capture = appCaptureKey.current();
    // Whatever is painted from the capture handle's widget therefore holds the pages without the
    // message bar and the banners.
    EXPECT_TRUE(capture->isAncestorOf(&frame.navigator()));
    EXPECT_FALSE(capture->isAncestorOf(&frame.messages()));
    EXPECT_FALSE(capture->isAncestorOf(banners));
    EXPECT_EQ(frame.navigator().geometry(), frame.rect());
    // The bar stands at the bottom, centred.
    const QRect bar = frame.messages().geometry();
    // In a frame 600 high the bar's last row must lie between 561 and 600.
    EXPECT_GT(bar.bottom(), frame.height() - 40);
    EXPECT_LE(bar.bottom(), frame.height());
    // One pixel of slack, as centring an odd width in an even one has to round.
    EXPECT_NEAR(bar.center().x(), frame.rect().center().x(), 1);
    EXPECT_EQ(banners->geometry().top(), 0);
  }
  EXPECT_EQ(appNavigatorKey.current(), nullptr);
  EXPECT_EQ(appMessengerKey.current(), nullptr);
  EXPECT_EQ(appCaptureKey.current(), nullptr);
}

TEST(WindowLifecycle, AMinimisedOrHiddenWindowIsTheBackgroundAndItsReturnResumes) {
  QWidget window;
  window.resize(200, 100);
  WindowLifecycle lifecycle;
  lifecycle.watch(&window);
  EXPECT_FALSE(lifecycle.inBackground());  // not shown yet: the run has not started
  window.show();
  EXPECT_FALSE(lifecycle.inBackground());
  // Attached after the first show, so that only the two returns below count: one from minimised,
  // one from hidden.
  QSignalSpy resumed(&lifecycle, &AppLifecycle::resumed);

  window.showMinimized();
  EXPECT_EQ(lifecycle.state(), LifecycleState::hidden);
  window.showNormal();
  EXPECT_FALSE(lifecycle.inBackground());
  window.hide();
  // Hiding counts as background just as minimising does, although the window is not minimised.
  EXPECT_TRUE(lifecycle.inBackground());
  window.show();
  EXPECT_FALSE(lifecycle.inBackground());
  // Each return counts when the application itself is active; offscreen it may stay inactive.
  if (QGuiApplication::applicationState() == Qt::ApplicationActive) EXPECT_EQ(resumed.count(), 2);
}

}  // namespace
}  // namespace quorvel
