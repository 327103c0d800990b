/*
 * Opens the repeat dialog over a bare frame, taps its controls by key and checks what they show
 * and what the dialog answers. The fixture starts the dialog as a detached coroutine that writes
 * its result to a shared outcome, and tests wait for that outcome to close before they read the
 * answer. An answer has three shapes: none at all, an answer without a rule, and an answer with
 * one. A test can open the dialog more than once, and each opening gets its own outcome.
 */
#include "tests/screens/card/card_sheet_fixture.h"

#include "app/screens/card/repeat_dialog.h"
#include "app/widgets/controls/option_chip.h"

#include <QLabel>

namespace quorvel::test {

class RepeatDialogTest : public CardSheetTest {
protected:
  // The dialog over the stand-in page; its answer lands in `answer` once it closes.
  void openDialog(std::optional<RepeatRule> rule) {
    openFrame();
    // A new outcome for every opening, so that a late answer from an earlier dialog cannot land in
    // the current one.
    _outcome = std::make_shared<Outcome>();
    // The outcome outlives the test: the frame, closed last, may still answer.
    detach([](std::shared_ptr<Outcome> outcome, ScreenContext& context,
              std::optional<RepeatRule> current) -> QCoro::Task<void> {
      // The lambda captures nothing and gets everything as parameters, because a coroutine copies
      // its parameters into its own frame, whereas captures would die with the temporary lambda.
      // The context is a reference, so it must stay alive until the dialog has answered.
      const std::optional<RepeatAnswer> answer = co_await showRepeatDialog(context, current);
      outcome->closed = true;
      outcome->answer = answer;
    }(_outcome, *context, std::move(rule)));
    // Finishes the opening transition at once, so the taps that follow meet a dialog that is in
    // place.
    frame->navigator().finishTransition();
    waitForIdle();
  }
  void tap(const QString& name) {
    click(key(name));
    waitForIdle();
  }
  bool selected(const QString& name) { return key<OptionChip>(name)->isSelected(); }
  QString summary() { return key<QLabel>(QStringLiteral("repeat-summary"))->text(); }
  // Reads the chips in order from 1 to 7, so the result is ascending whatever order the days were
  // tapped in. It also reads them while the row is hidden.
  QList<int> chosenDays() {
    QList<int> days;
    for (int day = 1; day <= 7; ++day)
      if (selected(QStringLiteral("repeat-weekday-") + QString::number(day))) days.append(day);
    return days;
  }
  // Saves, waits for the dialog to close and returns the rule. When there is none, the expectation
  // records the failure and a default rule is returned, so no empty optional is dereferenced.
  RepeatRule saved() {
    tap(QStringLiteral("repeat-save"));
    waitUntil([&] { return closed(); });
    EXPECT_TRUE(answer() && answer()->rule);
    return answer() && answer()->rule ? *answer()->rule : RepeatRule();
  }

  bool closed() const { return _outcome->closed; }
  const std::optional<RepeatAnswer>& answer() const { return _outcome->answer; }

private:
  // The flag is needed beside the answer, because a cancelled dialog leaves the answer just as
  // empty as one that is still open.
  struct Outcome {
    bool closed = false;
    std::optional<RepeatAnswer> answer;
  };
  std::shared_ptr<Outcome> _outcome;
};

TEST_F(RepeatDialogTest, OpensOnEveryWeekWithoutStop) {
  openDialog(std::nullopt);
  // Without a rule the dialog starts at the weekly preset. There is nothing to stop yet, so the
  // stop button is not there at all.
  EXPECT_TRUE(selected(QStringLiteral("repeat-preset-2")));
  EXPECT_EQ(summary(), RepeatRule({.unit = RepeatUnit::week}).describe());
  EXPECT_FALSE(hasKey(frame.get(), QStringLiteral("repeat-stop")));
  EXPECT_TRUE(key(QStringLiteral("repeat-weekday-1"))->isVisible());
}

// A rule of every 3 days: no preset, both counter buttons, the plural unit; the counter's ends.
TEST_F(RepeatDialogTest, CounterAndItsEnds) {
  openDialog(RepeatRule({.unit = RepeatUnit::day, .every = 3}));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(selected(QStringLiteral("repeat-preset-") + QString::number(i)));
  EXPECT_EQ(key<QLabel>(QStringLiteral("repeat-every"))->text(), QStringLiteral("3"));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("repeat-unit-day"))->text(), QStringLiteral("dagen"));
  EXPECT_TRUE(key(QStringLiteral("repeat-less"))->isEnabled());
  EXPECT_TRUE(key(QStringLiteral("repeat-more"))->isEnabled());
  // Two taps bring 3 down to 1. That is the lower end, so the button goes off, the unit turns
  // singular, and the rule now equals the daily preset, which lights up by itself.
  tap(QStringLiteral("repeat-less"));
  tap(QStringLiteral("repeat-less"));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("repeat-unit-day"))->text(), QStringLiteral("dag"));
  EXPECT_FALSE(key(QStringLiteral("repeat-less"))->isEnabled());
  EXPECT_TRUE(selected(QStringLiteral("repeat-preset-0")));
  EXPECT_TRUE(key(QStringLiteral("repeat-stop"))->isVisible());
}

TEST_F(RepeatDialogTest, MoreStopsAt365) {
  openDialog(RepeatRule({.unit = RepeatUnit::day, .every = 364}));
  // One step from 364 reaches the upper end of 365, where the button goes off.
  tap(QStringLiteral("repeat-more"));
  EXPECT_FALSE(key(QStringLiteral("repeat-more"))->isEnabled());
  EXPECT_EQ(saved().every(), 365);
}

// What each unit and basis empties; weekdays chosen one by one make the workday preset.
TEST_F(RepeatDialogTest, UnitsAndBasisEmptyTheWeekdays) {
  openDialog(std::nullopt);
  // Tapped out of order on purpose: the workday preset must be recognised by which days are
  // chosen, not by their order. Taking out Wednesday, day 3, unselects it again.
  for (const int day : {3, 1, 5, 2, 4}) tap(QStringLiteral("repeat-weekday-") + QString::number(day));
  EXPECT_TRUE(selected(QStringLiteral("repeat-preset-1")));
  tap(QStringLiteral("repeat-weekday-3"));
  EXPECT_EQ(chosenDays(), QList<int>({1, 2, 4, 5}));
  EXPECT_FALSE(selected(QStringLiteral("repeat-preset-1")));

  tap(QStringLiteral("repeat-unit-month"));
  EXPECT_FALSE(key(QStringLiteral("repeat-weekday-1"))->isVisible());
  // Going back to weeks does not bring the earlier days back: the switch to months emptied them
  // and did not merely hide them.
  tap(QStringLiteral("repeat-unit-week"));
  EXPECT_EQ(chosenDays(), QList<int>());

  // The same for the basis: Saturday is chosen, "after" hides and empties the days, and "fixed"
  // shows the row again without it.
  tap(QStringLiteral("repeat-weekday-6"));
  tap(QStringLiteral("repeat-basis-after"));
  EXPECT_FALSE(key(QStringLiteral("repeat-weekday-1"))->isVisible());
  tap(QStringLiteral("repeat-basis-fixed"));
  EXPECT_TRUE(key(QStringLiteral("repeat-weekday-1"))->isVisible());
  EXPECT_EQ(chosenDays(), QList<int>());
  // No check of its own: a weekly rule with no weekdays saves.
  const RepeatRule rule = saved();
  EXPECT_EQ(rule, RepeatRule({.unit = RepeatUnit::week}));
}

// The time zone rides along through every change but a preset.
TEST_F(RepeatDialogTest, TimeZoneKeptButByAPreset) {
  const RepeatRule start(
      {.unit = RepeatUnit::week, .every = 2, .weekdays = {1}, .tz = QStringLiteral("Europe/Amsterdam")});
  for (const bool preset : {false, true}) {
    SCOPED_TRACE(preset);
    openDialog(start);
    tap(QStringLiteral("repeat-more"));
    tap(QStringLiteral("repeat-unit-month"));
    // Preset 3 is the monthly one, so the unit is month in both rounds and the kept or lost zone
    // is what tells them apart.
    if (preset) tap(QStringLiteral("repeat-preset-3"));
    const RepeatRule rule = saved();
    EXPECT_EQ(rule.tz(), preset ? std::nullopt : std::optional<QString>(QStringLiteral("Europe/Amsterdam")));
    EXPECT_EQ(rule.unit(), RepeatUnit::month);
  }
}

// The three answers: nothing for "Annuleren", no rule for "Stoppen", the copy for "Opslaan".
TEST_F(RepeatDialogTest, ThreeAnswers) {
  openDialog(RepeatRule({.unit = RepeatUnit::day}));
  tap(QStringLiteral("repeat-cancel"));
  waitUntil([&] { return closed(); });
  // Closed, yet without an answer: cancelling means that the caller changes nothing.
  EXPECT_FALSE(answer().has_value());

  openDialog(RepeatRule({.unit = RepeatUnit::day}));
  tap(QStringLiteral("repeat-stop"));
  waitUntil([&] { return closed(); });
  ASSERT_TRUE(answer().has_value());
  // Here there is an answer, but it holds no rule, which tells the caller to remove the one the
  // card has.
  EXPECT_FALSE(answer()->rule.has_value());
}

}  // namespace quorvel::test
