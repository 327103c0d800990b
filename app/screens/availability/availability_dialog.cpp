/*
 * Lets the user set, for each weekday, one window of time for tasks or none, and saves the week as
 * a whole. The dialog edits its own copy: a preset or a picked time goes through setDay(), which
 * replaces the copy and calls render() to bring all rows and buttons in line with it. Nothing
 * reaches the provider before save(), so cancelling simply drops the copy. Both pick() and save()
 * suspend while the dialog may be closed, so they check a QPointer before touching it again.
 */
#include "app/screens/availability/availability_dialog.h"

#include "app/state/availability_provider.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/busy_after_wait.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "app/widgets/text/plain_label.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <array>
#include <chrono>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

// Sizes of the dialog; dayGap separates weekdays, rowGap the two rows within one.
struct AvailabilityDialogMetrics {
  int contentWidth = 380;
  int padding = 24;
  int titleGap = 12;
  int hintGap = 16;
  int nameColumn = 96;
  int dayGap = 14;
  int rowGap = 6;
  int chipSpacing = 6;
  int actionsGap = 20;
  int actionSpacing = 8;
};
constexpr AvailabilityDialogMetrics kAvailabilityDialog;

// Windows count in minutes from midnight: 540 is 09:00 and 1260 is 21:00.
constexpr AvailabilityWindow kFree{540, 1260};
// From 09:00 to 13:00, as 780 is 13 times 60.
constexpr AvailabilityWindow kShift{540, 780};
// In minutes; a window of exactly 15 is still accepted.
constexpr int kShortest = 15;

// Weekdays run from 1 for Monday to 7 for Sunday, so the index is the weekday minus one. The same
// holds for _days.
const std::array<const char*, 7> kDayNames = {"Maandag", "Dinsdag",  "Woensdag", "Donderdag",
                                              "Vrijdag", "Zaterdag", "Zondag"};

// Hours may reach 24: the end of the day is 1440.
QString timeText(int minute) {
  // Both parts are padded to two digits: 545 gives 09:05 and 1440 gives 24:00.
  return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

// An end before the start counts as too short as well: from 600 to 540 the difference is -60.
bool tooShort(const AvailabilityWindow& window) { return window.end - window.start < kShortest; }

// The two rows of one weekday: its window (or "geen tijd") and the three presets.
struct DayRows {
  // The widgets belong to the dialog's content widget through their Qt parent; these pointers only
  // let render() reach them.
  PlainLabel* none;
  OptionChip* from;
  PlainLabel* until;
  OptionChip* to;
  PlainLabel* tooShort;
  OptionChip* free;
  OptionChip* shift;
  OptionChip* off;
};

class AvailabilityDialog final : public DialogSurface {
public:
  AvailabilityDialog(ScreenContext context, Availability availability)
      : _context(context), _a(std::move(availability)) {
    setObjectName(QStringLiteral("availability-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Tijd voor taken"), QStringLiteral("availability-title"),
                                       kAvailabilityDialog.padding, kAvailabilityDialog.titleGap);

    auto* content = new QWidget;
    fitWidth(content, kAvailabilityDialog.contentWidth);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    auto* hint = new PlainLabel(
        QStringLiteral("Wanneer kun je aan taken werken? Op een dag met een dienst is dat de tijd ervoor."),
        TextStyle::body, Tone::muted, content);
    hint->setObjectName(QStringLiteral("availability-hint"));
    hint->setWordWrap(true);
    list->addWidget(hint);
    list->addSpacing(kAvailabilityDialog.hintGap);
    for (int weekday = 1; weekday <= 7; ++weekday) {
      if (weekday > 1) list->addSpacing(kAvailabilityDialog.dayGap);
      // addDay() leaves the time chips without text and every row visible; the render() at the end
      // of the constructor fills them from the availability.
      _days[weekday - 1] = addDay(list, content, weekday);
    }

    auto* scroll = new ContentScrollArea(content, this);
    scroll->setObjectName(QStringLiteral("availability-scroll"));
    column->addWidget(scroll, 1);
    column->addSpacing(kAvailabilityDialog.actionsGap);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(kAvailabilityDialog.actionSpacing);
    actions->addStretch(1);
    cancel = new Button(ButtonKind::text, QStringLiteral("Annuleren"), this);
    cancel->setObjectName(QStringLiteral("cancel-availability"));
    actions->addWidget(cancel);
    _save = new Button(ButtonKind::filled, QStringLiteral("Opslaan"), this);
    _save->setObjectName(QStringLiteral("save-availability"));
    actions->addWidget(_save);
    column->addLayout(actions);
    // The save goes on when the dialog is closed meanwhile; its failure is told while the window stands.
    connect(_save, &QAbstractButton::clicked, this, [this] {
      runFromUi(&_context.navigator, _context.messages, save(),
                {.failureText = QStringLiteral("Opslaan is niet gelukt."),
                 .besideShown = true,
                 .what = "saving the availability"});
    });

    render();
  }

  // Public because showAvailabilityDialog() connects it to closing the dialog.
  Button* cancel;

private:
  // Builds both rows with all widgets they can ever need. Later changes only show, hide or relabel
  // them, so the connections made here last as long as the dialog.
  DayRows addDay(QVBoxLayout* list, QWidget* content, int weekday) {
    const QString n = QString::number(weekday);
    DayRows day;
    auto* first = new QHBoxLayout;
    first->setSpacing(kAvailabilityDialog.chipSpacing);
    auto* name = new PlainLabel(QString::fromUtf8(kDayNames[weekday - 1]), TextStyle::titleSmall, Tone::ink, content);
    name->setFixedWidth(kAvailabilityDialog.nameColumn);
    first->addWidget(name);
    day.none = new PlainLabel(QStringLiteral("geen tijd"), TextStyle::body, Tone::muted, content);
    day.none->setObjectName(QStringLiteral("none-") + n);
    first->addWidget(day.none);
    day.from = new OptionChip(QString(), false, std::nullopt, content);
    day.from->setCommand(true);
    day.from->setObjectName(QStringLiteral("from-") + n);
    first->addWidget(day.from);
    day.until = new PlainLabel(QStringLiteral("tot"), TextStyle::body, Tone::muted, content);
    first->addWidget(day.until);
    day.to = new OptionChip(QString(), false, std::nullopt, content);
    day.to->setCommand(true);
    day.to->setObjectName(QStringLiteral("to-") + n);
    first->addWidget(day.to);
    day.tooShort = new PlainLabel(QStringLiteral("te kort"), TextStyle::small, Tone::danger, content);
    day.tooShort->setObjectName(QStringLiteral("too-short-") + n);
    first->addSpacing(kAvailabilityDialog.chipSpacing);
    first->addWidget(day.tooShort);
    first->addStretch(1);
    list->addLayout(first);
    list->addSpacing(kAvailabilityDialog.rowGap);

    auto* second = new QHBoxLayout;
    second->setSpacing(kAvailabilityDialog.chipSpacing);
    // Starts the presets under the first widget after the name: 96 for the name column plus 6 of
    // spacing is 102.
    second->addSpacing(kAvailabilityDialog.nameColumn + kAvailabilityDialog.chipSpacing);
    const auto preset = [&](const QString& label, const QString& key, std::optional<AvailabilityWindow> window) {
      auto* chip = new OptionChip(label, false, std::nullopt, content);
      chip->setObjectName(key + n);
      // Weekday and window are captured by value, as the connection outlives this call.
      connect(chip, &OptionChip::tapped, this, [this, weekday, window] { setDay(weekday, window); });
      second->addWidget(chip);
      return chip;
    };
    day.free = preset(QStringLiteral("Vrij"), QStringLiteral("free-"), kFree);
    day.shift = preset(QStringLiteral("Dienst"), QStringLiteral("shift-"), kShift);
    day.off = preset(QStringLiteral("Uit"), QStringLiteral("off-"), std::nullopt);
    second->addStretch(1);
    list->addLayout(second);

    connect(day.from, &OptionChip::tapped, this,
            [this, weekday] { runFromUi(this, _context.messages, {}, pick(weekday, true), "picking a time"); });
    connect(day.to, &OptionChip::tapped, this,
            [this, weekday] { runFromUi(this, _context.messages, {}, pick(weekday, false), "picking a time"); });
    return day;
  }

  // Every edit comes through here, so the rows, the selected presets and the save button cannot
  // lag behind the copy.
  void setDay(int weekday, std::optional<AvailabilityWindow> window) {
    _a = _a.withDay(weekday, window);
    render();
  }

  // Sets all state that depends on the availability or on _saving, from scratch each time, so it
  // can be called after any change.
  void render() {
    bool allValid = true;
    for (int weekday = 1; weekday <= 7; ++weekday) {
      const DayRows& day = _days[weekday - 1];
      const std::optional<AvailabilityWindow> window = _a.forWeekday(weekday);
      day.none->setVisible(!window);
      day.from->setVisible(window.has_value());
      day.until->setVisible(window.has_value());
      day.to->setVisible(window.has_value());
      day.tooShort->setVisible(window && tooShort(*window));
      if (window) {
        day.from->setText(timeText(window->start));
        day.to->setText(timeText(window->end));
        if (tooShort(*window)) allValid = false;
      }
      // Compared by value: times picked by hand that come to 09:00 to 21:00 select this preset
      // too, while 10:00 to 21:00 selects none of the three. An empty window never equals a
      // preset.
      day.free->setSelected(window == kFree);
      day.shift->setSelected(window == kShift);
      day.off->setSelected(!window);
    }
    cancel->setEnabled(!_saving);
    // One window that is too short blocks saving the whole week; a day without a window does not.
    _save->setEnabled(!_saving && allValid);
  }

  // Changes one end of a day's window and keeps the other as it was when the picker opened.
  QCoro::Task<void> pick(int weekday, bool start) {
    const std::optional<AvailabilityWindow> window = _a.forWeekday(weekday);
    if (!window) co_return;
    const int minute = start ? window->start : window->end;
    QPointer<AvailabilityDialog> self(this);
    // QTime has no 24:00, so an end of 1440 opens the picker at 00:00: 1440 / 60 is 24, and 24 %
    // 24 is 0. The midnight rule below turns it back into 1440.
    const std::optional<QTime> picked =
        co_await _context.pickers.time(this, QTime(minute / 60 % 24, minute % 60),
                                       start ? QStringLiteral("Begin van de dag") : QStringLiteral("Einde van de dag"));
    // The dialog may be gone by the time the picker answers; no picked time leaves the day
    // unchanged.
    if (!self || !picked) co_return;
    int value = picked->hour() * 60 + picked->minute();
    // Midnight as an end is the end of the day, not its start.
    if (!start && value == 0) value = 1440;
    // The order of the two ends is not checked here. An end picked before the start is stored and
    // shown, and render() marks the day and disables saving until it is put right.
    setDay(weekday, start ? AvailabilityWindow{value, window->end} : AvailabilityWindow{window->start, value});
  }

  QCoro::Task<void> save() {
    // A second call during a save ends at once; the flag also disables both buttons in render().
    if (_saving) co_return;
    _saving = true;
    render();
    QPointer<AvailabilityDialog> self(this);
    // The shared pointer keeps the notifier alive across the wait, even when the dialog closes
    // meanwhile.
    const std::shared_ptr<AvailabilityNotifier> holder = _context.state.notifier(availabilityProvider);
    // The exception is carried out of the block so that the busy state has ended before the
    // buttons are set again and the failure goes on.
    std::exception_ptr failure;
    {
      // Ends before the dialog shows its buttons again.
      const BusyAfterWait waiting(_context.timers, _save);
      try {
        co_await holder->save(_a);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (failure) {
      // The holder has put its earlier value back; the dialog keeps the edits for another try.
      if (self) {
        _saving = false;
        render();
      }
      // Passed on whether or not the dialog still stands, so that runFromUi() can report it.
      std::rethrow_exception(failure);
    }
    if (!self) co_return;
    // _saving stays true after a success, so the buttons remain disabled while the dialog closes.
    closeDialog(this);
  }

  ScreenContext _context;
  // The working copy, holding edits that are not saved yet.
  Availability _a;
  bool _saving = false;
  std::array<DayRows, 7> _days;
  Button* _save;
};

}  // namespace

// Not a coroutine itself: the dialog is built and connected during the call, and the returned task
// is the one from showDialog().
QCoro::Task<void> showAvailabilityDialog(ScreenContext context, Availability availability) {
  auto* dialog = new AvailabilityDialog(context, std::move(availability));
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  return showDialog(context.navigator, dialog);
}

}  // namespace quorvel
