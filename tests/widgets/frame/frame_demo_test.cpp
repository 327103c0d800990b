/*
 * Opens the shortcut overview above the demo page in a full RootFrame and checks its texts and two
 * ways to close it. openHelp() awaits the dialog and then sets a flag, through which the test sees
 * that the wait really ended.
 */
#include "tests/widgets/frame/frame_demo.h"
#include "app/root/root_frame.h"
#include "app/theme/motion.h"
#include "app/widgets/dialogs/shortcuts_help.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "tests/support/manual_timers.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::byKey;

struct HelpOutcome {
  bool closed = false;
};

// Both arguments are kept across the wait, so the navigator and the outcome must outlive the open
// dialog.
QCoro::Task<void> openHelp(Navigator& navigator, HelpOutcome* outcome) {
  co_await showShortcutsHelp(navigator);
  outcome->closed = true;
}

TEST(FrameDemo, TheShortcutOverviewListsEveryCommandAndClosesByButtonOrBarrier) {
  motion::setDurationScale(0);
  test::ManualTimers timers;
  RootFrame frame(nullptr, timers);
  frame.resize(900, 620);
  frame.show();
  detach(frame.navigator().pushPage(test::makeDemoPage()));

  HelpOutcome byButton;
  detach(openHelp(frame.navigator(), &byButton));
  // The detached coroutine has already run up to its wait, so the dialog can be found at once.
  auto* dialog = byKey(&frame, QStringLiteral("shortcuts-help"));
  EXPECT_EQ(byKey<QLabel>(dialog, QStringLiteral("shortcuts-title"))->text(), QStringLiteral("Sneltoetsen"));
  QStringList caps;
  for (QWidget* cap : dialog->findChildren<QWidget*>(QStringLiteral("key-cap"))) caps.append(cap->accessibleName());
  EXPECT_EQ(caps, (QStringList{"/  of  Ctrl+K", "N", "I", "Ctrl+F", "Ctrl+Z", "Esc", "?  of  F1"}));
  QStringList descriptions;
  for (auto* label : dialog->findChildren<QLabel*>()) {
    // The descriptions are the labels without an object name; this leaves out the title, which has
    // one.
    if (label->objectName().isEmpty()) descriptions.append(label->text());
  }
  EXPECT_EQ(descriptions,
            (QStringList{"Zoeken in al je borden", "Nieuwe kaart (in een bord)", "Snel iets in je inbox zetten",
                         "Filteren binnen het bord", "Laatste actie ongedaan maken", "Sluiten", "Dit overzicht"}));
  auto* close = byKey<QAbstractButton>(dialog, QStringLiteral("shortcuts-close"));
  EXPECT_EQ(close->text(), QStringLiteral("Sluiten"));
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_TRUE(byButton.closed);

  HelpOutcome byBarrier;
  detach(openHelp(frame.navigator(), &byBarrier));
  // Clicks near the corner of the barrier, since a click in its middle could land on the dialog.
  QTest::mouseClick(byKey(frame.navigator().top(), QStringLiteral("route-barrier")), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(byBarrier.closed);
  // Only the demo page is left: both ways of closing also removed the dialog's route.
  EXPECT_EQ(frame.navigator().routes().size(), 1);
}

}  // namespace
}  // namespace quorvel
