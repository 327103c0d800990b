/*
 * Drives the availability dialog through its named widgets and checks what they show, what is sent
 * to /api/preferences and what availabilityProvider holds. A test scripts the server's answers,
 * opens the frame, waits until the provider has data and only then shows the dialog, which is
 * given that value. Edits are clicks on preset chips or times handed to the pickers. They stay
 * inside the dialog until Save, so the tests compare the dialog's widgets and the provider as two
 * separate states.
 */
#include "tests/screens/settings/settings_fixture.h"

#include "app/screens/availability/availability_dialog.h"
#include "app/state/availability_provider.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace quorvel {
namespace {

// Monday free, Tuesday a shift, Wednesday 08:00 to 17:00, Thursday off, the rest free.
constexpr const char* kWeek =
    R"({"availability":{"1":[540,1260],"2":[540,780],"3":[480,1020],"4":null,"5":[540,1260],"6":[540,1260],)"
    R"("7":[540,1260]}})";

// Numbers in a window are minutes since midnight: 540 is 9 * 60, so 09:00, and 1260 is 21:00. A
// null day has no window.
class AvailabilityDialog : public test::SettingsTest {
protected:
  void open() {
    answer("GET", "/api/preferences", kWeek);
    // A successful save is answered with the unedited week, so a test that wants to see the edits
    // must look at the request body and not at the holder afterwards.
    answer("PATCH", "/api/preferences", kWeek);
    openFrame();
    // What the holder has is what the dialog starts from, as its callers pass it.
    container.read(availabilityProvider);
    // showDialog dereferences the provider's optional value, so the data must have arrived before
    // it runs.
    test::waitUntil([&] { return container.read(availabilityProvider).isData(); });
    showDialog();
  }
  // Separate from open so that a test can use another frame size or show the dialog a second time.
  // Requires a loaded provider.
  void showDialog() {
    detach(showAvailabilityDialog(*context, *container.read(availabilityProvider).currentValueOrNone()));
    QCoreApplication::processEvents();
  }
  bool selected(const QString& name) { return key<OptionChip>(name)->isSelected(); }
  QString chip(const QString& name) { return key<OptionChip>(name)->text(); }
  bool saveEnabled() { return key<Button>(QStringLiteral("save-availability"))->isEnabled(); }
  bool cancelEnabled() { return key<Button>(QStringLiteral("cancel-availability"))->isEnabled(); }
  void pick(const QString& name, std::optional<QTime> time) {
    // Set before the click, because the click is what opens the picker that takes this answer.
    // With nullopt the picker ends without a time and the chip keeps its text.
    nextTime = time;
    click(name);
    QCoreApplication::processEvents();
  }
};

// Too low for all seven days: the list scrolls, and its bar stands beside the intro, not over it.
TEST_F(AvailabilityDialog, TheScrollBarStandsBesideTheIntro) {
  answer("GET", "/api/preferences", kWeek);
  // A height of 420 is what forces the scrolling. This test does not call open, since that takes
  // the default frame size.
  openFrame(ThemeMode::light, {900, 420});
  container.read(availabilityProvider);
  test::waitUntil([&] { return container.read(availabilityProvider).isData(); });
  showDialog();
  QCoreApplication::processEvents();
  auto* scroll = key<QAbstractScrollArea>(QStringLiteral("availability-scroll"));
  // Asserted first: without a visible bar the geometry checks below would say nothing about the
  // overlap.
  ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
  QWidget* hint = key(QStringLiteral("availability-hint"));
  // The hint's rectangle is translated to viewport coordinates, so that contains compares two
  // rectangles with the same origin.
  const QRect inView(hint->mapTo(scroll->viewport(), QPoint(0, 0)), hint->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(inView))
      << scroll->width() << " " << scroll->viewport()->width() << " " << hint->width() << " "
      << scroll->verticalScrollBar()->width() << " " << scroll->sizeHint().width();
  // Both x positions are mapped to the scroll area: the viewport's right edge may touch the bar's
  // left edge, but not pass it.
  EXPECT_LE(scroll->viewport()->mapTo(scroll, QPoint(scroll->viewport()->width(), 0)).x(),
            scroll->verticalScrollBar()->mapTo(scroll, QPoint(0, 0)).x());
}

TEST_F(AvailabilityDialog, EachDayShowsItsWindowAndThePresetThatMatchesIt) {
  open();
  EXPECT_EQ(text(QStringLiteral("availability-title")), QStringLiteral("Tijd voor taken"));
  struct Case {
    int day;
    const char* from;
    const char* to;
    bool free, shift, off;
  };
  // One day for each outcome: 540 to 1260 is the free preset, 540 to 780 the shift, 480 to 1020
  // matches no preset and leaves all three chips unselected, and null is off. A null `from` marks
  // the day without times.
  for (const Case& c :
       {Case{1, "09:00", "21:00", true, false, false}, Case{2, "09:00", "13:00", false, true, false},
        Case{3, "08:00", "17:00", false, false, false}, Case{4, nullptr, nullptr, false, false, true}}) {
    SCOPED_TRACE(c.day);
    const QString n = QString::number(c.day);
    // The time chips and the "none" text exclude each other: a day shows either both times or the
    // text.
    EXPECT_EQ(shown(QStringLiteral("from-") + n), c.from != nullptr);
    EXPECT_EQ(shown(QStringLiteral("to-") + n), c.to != nullptr);
    EXPECT_EQ(shown(QStringLiteral("none-") + n), c.from == nullptr);
    if (c.from) {
      EXPECT_EQ(chip(QStringLiteral("from-") + n), QString::fromUtf8(c.from));
      EXPECT_EQ(chip(QStringLiteral("to-") + n), QString::fromUtf8(c.to));
      // The time chips are option chips too, but only the presets show a selection.
      EXPECT_FALSE(selected(QStringLiteral("from-") + n));
      EXPECT_FALSE(selected(QStringLiteral("to-") + n));
    }
    EXPECT_EQ(selected(QStringLiteral("free-") + n), c.free);
    EXPECT_EQ(selected(QStringLiteral("shift-") + n), c.shift);
    EXPECT_EQ(selected(QStringLiteral("off-") + n), c.off);
    EXPECT_FALSE(shown(QStringLiteral("too-short-") + n));
  }
  EXPECT_EQ(text(QStringLiteral("none-4")), QStringLiteral("geen tijd"));
  EXPECT_TRUE(saveEnabled());
}

TEST_F(AvailabilityDialog, ThePresetsSetTheWindowAndOffHidesTheTimes) {
  open();
  click(QStringLiteral("off-1"));
  EXPECT_TRUE(shown(QStringLiteral("none-1")));
  EXPECT_FALSE(shown(QStringLiteral("from-1")));
  EXPECT_TRUE(selected(QStringLiteral("off-1")));
  // Off removed the window of day 1, and the preset brings its own 540 to 1260 rather than relying
  // on what was there before.
  click(QStringLiteral("free-1"));
  EXPECT_EQ(chip(QStringLiteral("from-1")), QStringLiteral("09:00"));
  EXPECT_EQ(chip(QStringLiteral("to-1")), QStringLiteral("21:00"));
  // Day 4 starts as null, so this also covers a preset that has to create a window: 780 minutes
  // gives 13:00.
  click(QStringLiteral("shift-4"));
  EXPECT_EQ(chip(QStringLiteral("to-4")), QStringLiteral("13:00"));
  EXPECT_TRUE(selected(QStringLiteral("shift-4")));
  EXPECT_FALSE(selected(QStringLiteral("off-4")));
  // Nothing leaves the dialog before saving.
  EXPECT_EQ(container.read(availabilityProvider).currentValueOrNone()->forWeekday(4), std::nullopt);
}

TEST_F(AvailabilityDialog, PickedTimesFollowTheEndOfDayRuleAndAShortWindowBlocksSaving) {
  open();
  // Midnight as an end is 24:00; as a start it is 00:00.
  pick(QStringLiteral("to-3"), QTime(0, 0));
  EXPECT_EQ(chip(QStringLiteral("to-3")), QStringLiteral("24:00"));
  // The window is now 480 to 1440, which is 960 minutes. Were midnight stored as 0, the end would
  // lie before the start and the warning would show.
  EXPECT_FALSE(shown(QStringLiteral("too-short-3")));
  pick(QStringLiteral("from-3"), QTime(0, 0));
  EXPECT_EQ(chip(QStringLiteral("from-3")), QStringLiteral("00:00"));
  // The end picker of a window that ends at 1440 starts at 00:00.
  pick(QStringLiteral("to-3"), std::nullopt);
  // An assertion, because the indexes below need three entries. Each pick so far added one, the
  // dismissed one included. Entry 0 is the stored end of day 3, 1020 minutes or 17:00.
  ASSERT_EQ(pickerStarts.size(), 3u);
  EXPECT_EQ(pickerStarts[0], QTime(17, 0));
  // QTime has no 24:00, so the end at 1440 has to be passed to the picker as 00:00.
  EXPECT_EQ(pickerStarts[2], QTime(0, 0));
  EXPECT_EQ(chip(QStringLiteral("to-3")), QStringLiteral("24:00"));

  pick(QStringLiteral("from-1"), QTime(10, 0));
  // 600 to 610 is 10 minutes and too short, while the 15 minutes picked next are enough. The two
  // values bracket the limit.
  pick(QStringLiteral("to-1"), QTime(10, 10));
  EXPECT_TRUE(shown(QStringLiteral("too-short-1")));
  EXPECT_EQ(text(QStringLiteral("too-short-1")), QStringLiteral("te kort"));
  EXPECT_FALSE(saveEnabled());
  pick(QStringLiteral("to-1"), QTime(10, 15));
  EXPECT_FALSE(shown(QStringLiteral("too-short-1")));
  EXPECT_TRUE(saveEnabled());
  // An end before the start is allowed, and too short.
  pick(QStringLiteral("to-1"), QTime(9, 0));
  EXPECT_TRUE(shown(QStringLiteral("too-short-1")));
  EXPECT_FALSE(saveEnabled());
  // Without a window there is no length to object to, so Save comes back. Day 3, now 0 to 1440,
  // does not block it either.
  click(QStringLiteral("off-1"));
  EXPECT_TRUE(saveEnabled());
}

TEST_F(AvailabilityDialog, SavingSendsTheEditsAndCloses) {
  open();
  click(QStringLiteral("off-1"));
  pick(QStringLiteral("to-2"), QTime(14, 30));
  // The gate must stand before Save is clicked, or the request could be answered before the
  // waiting state is looked at.
  auto gate = hold("PATCH", "/api/preferences");
  click(QStringLiteral("save-availability"));
  test::waitUntil([&] { return gate->reached(); });
  EXPECT_FALSE(saveEnabled());
  EXPECT_FALSE(cancelEnabled());
  // Waited a second, the save button shows that it waits.
  auto* save = key<Button>(QStringLiteral("save-availability"));
  // The timers are advanced by hand, so the limit is tested exactly: not busy at 999 ms, busy at
  // 1000 ms, with no real waiting.
  timers.advance(std::chrono::milliseconds(999));
  EXPECT_FALSE(save->isBusy());
  timers.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(save->isBusy());
  gate->release();
  // One route left means that the dialog has closed and only the page beneath it remains.
  test::waitUntil([&] { return routeCount() == 1; });
  const auto patches = requestsOf("PATCH", "/api/preferences");
  // One request carries the whole week, not just the changed days: day 1 is null, and day 2 ends
  // at 14 * 60 + 30 = 870.
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0].body,
            R"({"availability":{"1":null,"2":[540,870],"3":[480,1020],"4":null,"5":[540,1260],"6":[540,1260],)"
            R"("7":[540,1260]}})");
}

TEST_F(AvailabilityDialog, AFailedSaveKeepsTheDialogAndItsEditsAndRestoresTheHolder) {
  open();
  // Replaces the good answer that open scripted, so it has to come after open.
  answer("PATCH", "/api/preferences", R"({"error":"kapot"})", 500);
  click(QStringLiteral("off-1"));
  // What the bar shows stays; the failure waits its turn behind it.
  frame->messages().showMessage({.text = QStringLiteral("Kaart gearchiveerd")});
  click(QStringLiteral("save-availability"));
  // The queued message is the sign that the failure has been handled. Checking the dialog earlier
  // could see it still saving.
  test::waitUntil([&] { return frame->messages().waitingCount() == 1; });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Kaart gearchiveerd"));
  frame->messages().dismissCurrent();
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Opslaan is niet gelukt."));
  EXPECT_TRUE(topIs(QStringLiteral("availability-dialog")));
  EXPECT_TRUE(selected(QStringLiteral("off-1")));
  EXPECT_TRUE(saveEnabled());
  EXPECT_TRUE(cancelEnabled());
  // The holder is back at the stored window while the chip above still shows off. The extra
  // parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(container.read(availabilityProvider).currentValueOrNone()->forWeekday(1), (AvailabilityWindow{540, 1260}));
}

TEST_F(AvailabilityDialog, CancellingOrTappingOutsideLeavesTheAvailabilityUnchanged) {
  open();
  for (const bool outside : {false, true}) {
    SCOPED_TRACE(outside ? "outside" : "Annuleren");
    // The first round uses the dialog from open and closes it, so the second needs a new one. That
    // one starts from the holder again, where day 1 is still 540 to 1260.
    if (outside) showDialog();
    click(QStringLiteral("off-1"));
    if (outside) {
      tapOutside();
    } else {
      click(QStringLiteral("cancel-availability"));
      test::flushDeletes();
    }
    EXPECT_EQ(routeCount(), 1);
    EXPECT_TRUE(requestsOf("PATCH", "/api/preferences").empty());
    EXPECT_EQ(container.read(availabilityProvider).currentValueOrNone()->forWeekday(1),
              (AvailabilityWindow{540, 1260}));
  }
}

TEST_F(AvailabilityDialog, ATapOutsideDuringASaveClosesButTheSaveStillEndsInTheHolder) {
  open();
  answer("PATCH", "/api/preferences", R"({"error":"kapot"})", 500);
  click(QStringLiteral("off-1"));
  auto gate = hold("PATCH", "/api/preferences");
  click(QStringLiteral("save-availability"));
  test::waitUntil([&] { return gate->reached(); });
  // Cancel is disabled during a save, but a tap outside still closes the dialog.
  tapOutside();
  EXPECT_EQ(routeCount(), 1);
  // Shown at once by the holder while the server is asked.
  EXPECT_EQ(container.read(availabilityProvider).currentValueOrNone()->forWeekday(1), std::nullopt);
  gate->release();
  // The message belongs to the frame, so the failure is reported even though the dialog that
  // started the save is gone.
  test::waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Opslaan is niet gelukt."));
  EXPECT_EQ(container.read(availabilityProvider).currentValueOrNone()->forWeekday(1), (AvailabilityWindow{540, 1260}));
}

}  // namespace
}  // namespace quorvel
