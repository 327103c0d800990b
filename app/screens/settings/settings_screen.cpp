/*
 * Builds the settings page as one centred, scrolling column of panels. The panels derive from
 * Section, which draws the surface and heading and offers a layout for the controls. Panels that
 * show stored data listen to a provider and render from its value; changes go to that provider's
 * notifier, and the widgets follow when the listener fires. Dialogs and writes are coroutines
 * started through runFromUi(), which is given the message for a failure. The subscriptions are
 * made after the widgets they fill and are declared last, so they also end first.
 */
#include "app/screens/settings/settings_screen.h"

#include "app/models/availability.h"
#include "app/screens/common/version_footer.h"
#include "app/services/date_utils.h"
#include "app/state/availability_provider.h"
#include "app/state/calendars_provider.h"
#include "app/state/feed_url_provider.h"
#include "app/state/notification_prefs_provider.h"
#include "app/state/templates_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/controls/switch.h"
#include "app/widgets/dialogs/confirm_dialog.h"
#include "app/widgets/dialogs/shortcuts_help.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "platform/provider_container.h"
#include "platform/subscription.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <chrono>
#include <functional>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

struct SettingsScreenMetrics {
  int maxWidth = 640;
  int margin = 20;
  int headerGap = 8;
  int headerBottom = 16;
  int sectionGap = 12;
  int sectionPadding = 20;
  int sectionRadius = 18;
  int titleGap = 4;
  int controlsGap = 14;
  int lineGap = 8;
  int buttonSpacing = 8;
  int rowPadding = 6;
};
constexpr SettingsScreenMetrics kSettingsScreen;

// Passed with the actions that change something stored. The calls that open a dialog or a picker
// pass an empty message instead.
const QString& kSettingFailed = kActionFailed;

// Keeps a widget at its own width by letting a stretch take the rest of the row. The returned box
// has no parent yet, so the caller must put it in a layout. Hiding the box hides the widget with
// its row.
QWidget* leftAligned(QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  auto* box = new QWidget;
  // Installed before the widget is added, so that addWidget() moves the widget from its old parent
  // into the box.
  box->setLayout(row);
  row->addWidget(widget);
  row->addStretch(1);
  return box;
}

}  // namespace

// One titled panel in the surface colour; its controls go into `body`.
class SettingsScreen::Section : public QWidget {
public:
  // The key names the panel and is the stem of its labels' names: "settings-time" gives
  // "settings-time-title" and "settings-time-description". An empty description makes no label and
  // leaves out its gap.
  Section(const QString& key, const QString& title, const QString& description, QWidget* parent) : QWidget(parent) {
    setObjectName(key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSettingsScreen.sectionPadding, kSettingsScreen.sectionPadding,
                               kSettingsScreen.sectionPadding, kSettingsScreen.sectionPadding);
    column->setSpacing(0);
    auto* heading = new PlainLabel(title, TextStyle::title, Tone::ink, this);
    heading->setObjectName(key + QStringLiteral("-title"));
    column->addWidget(heading);
    if (!description.isEmpty()) {
      column->addSpacing(kSettingsScreen.titleGap);
      _description = new PlainLabel(description, TextStyle::small, Tone::muted, this);
      _description->setObjectName(key + QStringLiteral("-description"));
      _description->setWordWrap(true);
      column->addWidget(_description);
    }
    column->addSpacing(kSettingsScreen.controlsGap);
    body = new QVBoxLayout;
    body->setSpacing(0);
    column->addLayout(body);
  }

  // Owned by the panel's column layout. It exists once the base constructor is done, so subclasses
  // can fill it from their own constructor.
  QVBoxLayout* body;

protected:
  void setDescription(const QString& text) {
    // Does nothing for a panel made without a description, since there is no label to change.
    if (_description) _description->setText(text);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppPalette::of(this).surface);
    p.drawRoundedRect(QRectF(rect()), kSettingsScreen.sectionRadius, kSettingsScreen.sectionRadius);
  }

private:
  PlainLabel* _description = nullptr;
};

// Opens the dialog for the weekly availability. The panel shows nothing of the week itself, so it
// needs no subscription.
class SettingsScreen::TimeSection final : public Section {
public:
  TimeSection(ScreenContext context, QWidget* parent)
      : Section(QStringLiteral("settings-time"), QStringLiteral("Tijd voor taken"),
                QStringLiteral("Wanneer je taken kunt doen, per dag van de week. Quorvel plant en waarschuwt daarop."),
                parent),
        _context(context) {
    auto* edit = new Button(ButtonKind::outlined, QStringLiteral("Aanpassen"), this);
    edit->setObjectName(QStringLiteral("settings-availability"));
    body->addWidget(leftAligned(edit));
    // The week is read at the click, so the dialog starts from what the provider holds then, not
    // from what it held when the page was made.
    connect(edit, &QAbstractButton::clicked, this, [this] {
      // Not loaded yet: the dialog starts from the default week.
      const Availability shown =
          _context.state.read(availabilityProvider).currentValueOrNone().value_or(defaultAvailability());
      runFromUi(this, _context.messages, {}, openAvailability(_context, shown), "the availability dialog");
    });
  }

private:
  ScreenContext _context;
};

// Opens the linked calendars and tells in its description how many there are.
class SettingsScreen::CalendarsSection final : public Section {
public:
  CalendarsSection(ScreenContext context, QWidget* parent)
      : Section(QStringLiteral("settings-calendars-section"), QStringLiteral("Agenda's"), kDescription, parent),
        _context(context) {
    auto* manage = new Button(ButtonKind::outlined, QStringLiteral("Beheren"), this);
    manage->setObjectName(QStringLiteral("settings-calendars"));
    body->addWidget(leftAligned(manage));
    connect(manage, &QAbstractButton::clicked, this,
            [this] { runFromUi(this, _context.messages, {}, openLinkedCalendars(_context), "the calendars dialog"); });
    // Comes after the base class has made the description label, because Fire::immediately can
    // call back during this statement.
    _calendars = _context.state.listen(
        calendarsProvider,
        [this](const AsyncValue<QList<CalendarSource>>& value) {
          const auto& sources = value.currentValueOrNone();
          // Starts from the fixed text each time, so a new count replaces the old one instead of
          // being added behind it. Three calendars end the text in "Gekoppeld: 3."; none, or a
          // list not loaded yet, leaves it plain.
          QString text = kDescription;
          if (sources && !sources->isEmpty())
            text += QStringLiteral(" Gekoppeld: ") + QString::number(sources->size()) + QLatin1Char('.');
          setDescription(text);
        },
        Fire::immediately);
  }

private:
  // Static because it is passed to the base constructor, which runs before the panel's own members
  // exist.
  inline static const QString kDescription =
      QStringLiteral("Je afspraken uit Google, Outlook of Apple op je tijdlijn, zodat Quorvel er rekening mee houdt.");
  ScreenContext _context;
  Subscription _calendars;
};

// Manages the link to the calendar feed. One of four parts is visible at a time: the loading text,
// the error, the button that makes a link, or the link with its buttons. render() chooses the
// part, and run() wraps each change so that two can't overlap.
class SettingsScreen::FeedSection final : public Section {
public:
  FeedSection(ScreenContext context, QWidget* parent)
      : Section(
            QStringLiteral("settings-feed"), QStringLiteral("Quorvel in je agenda"),
            QStringLiteral("Een link waarmee je geplande taken ook in Google Agenda verschijnen. Wie de link heeft, "
                           "kan je geplande taken lezen: deel hem met niemand."),
            parent),
        _context(context) {
    // The four parts are built once, here. From then on render() just shows and hides them.
    _loading = new PlainLabel(QStringLiteral("Even laden…"), TextStyle::body, Tone::muted, this);
    _loading->setObjectName(QStringLiteral("feed-loading"));
    body->addWidget(_loading);
    _error = new PlainLabel(QStringLiteral("Kon de link niet ophalen."), TextStyle::body, Tone::danger, this);
    _error->setObjectName(QStringLiteral("feed-error"));
    body->addWidget(_error);
    _create = new Button(ButtonKind::filled, QStringLiteral("Link maken"), this);
    _create->setObjectName(QStringLiteral("feed-create"));
    _createRow = leftAligned(_create);
    body->addWidget(_createRow);

    // One widget around the address, its buttons and the help text, so that they appear and
    // disappear together.
    _link = new QWidget(this);
    auto* link = new QVBoxLayout(_link);
    link->setContentsMargins(0, 0, 0, 0);
    link->setSpacing(0);
    _url = new TextField(QString(), TextField::Mode::readOnly, _link);
    _url->setObjectName(QStringLiteral("feed-url"));
    // The field has no caption of its own, so a screen reader gets its name from here.
    _url->editor()->setAccessibleName(QStringLiteral("Link van je agenda"));
    link->addWidget(_url);
    link->addSpacing(kSettingsScreen.lineGap);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kSettingsScreen.buttonSpacing);
    _copy = new Button(ButtonKind::outlined, QStringLiteral("Kopiëren"), _link);
    _copy->setObjectName(QStringLiteral("feed-copy"));
    _copy->setGlyph(Icon::copy);
    buttons->addWidget(_copy);
    _renew = new Button(ButtonKind::text, QStringLiteral("Nieuwe link"), _link);
    _renew->setObjectName(QStringLiteral("feed-renew"));
    buttons->addWidget(_renew);
    _remove = new Button(ButtonKind::text, QStringLiteral("Verwijderen"), _link);
    _remove->setObjectName(QStringLiteral("feed-remove"));
    _remove->setTone(Tone::danger);
    buttons->addWidget(_remove);
    buttons->addStretch(1);
    link->addLayout(buttons);
    link->addSpacing(kSettingsScreen.lineGap);
    auto* help = new PlainLabel(QStringLiteral("In Google Agenda: Andere agenda's › Via URL. Google ververst zelf, "
                                               "meestal binnen enkele uren."),
                                TextStyle::small, Tone::muted, _link);
    help->setObjectName(QStringLiteral("feed-help"));
    help->setWordWrap(true);
    link->addWidget(help);
    body->addWidget(_link);

    // Making the first link asks nothing, as there is no old link to lose. Renewing calls the same
    // create(), but behind a question.
    connect(_create, &QAbstractButton::clicked, this, [this] {
      runFromUi(this, _context.messages, kSettingFailed, run([](FeedUrlNotifier& feed) { return feed.create(); }),
                "making the feed link");
    });
    connect(_renew, &QAbstractButton::clicked, this, [this] {
      runFromUi(
          this, _context.messages, kSettingFailed,
          confirmThenRun({.title = QStringLiteral("Nieuwe link maken?"),
                          .body = QStringLiteral("De oude link werkt dan niet meer. Plak de nieuwe in Google Agenda."),
                          .confirm = QStringLiteral("Nieuwe link")},
                         [](FeedUrlNotifier& feed) { return feed.create(); }),
          "renewing the feed link");
    });
    connect(_remove, &QAbstractButton::clicked, this, [this] {
      runFromUi(this, _context.messages, kSettingFailed,
                confirmThenRun({.title = QStringLiteral("Link verwijderen?"),
                                .body = QStringLiteral("Je geplande taken verdwijnen dan uit Google Agenda."),
                                .confirm = QStringLiteral("Verwijderen")},
                               [](FeedUrlNotifier& feed) { return feed.remove(); }),
                "removing the feed link");
    });
    connect(_copy, &QAbstractButton::clicked, this, [this] {
      // Copies the stored address rather than the field's text. The button is visible only while
      // render() has an address, so _shown has been filled by then.
      QGuiApplication::clipboard()->setText(_shown);
      _context.messages.replace(QStringLiteral("Link gekopieerd"));
    });

    // The value passed in is ignored: render() reads the provider itself, because run() also calls
    // it and has no value to give.
    _feed = _context.state.listen(
        feedUrlProvider, [this](const AsyncValue<std::optional<QString>>&) { render(); }, Fire::immediately);
  }

private:
  using Action = std::function<QCoro::Task<void>(FeedUrlNotifier&)>;

  void render() {
    const AsyncValue<std::optional<QString>> value = _context.state.read(feedUrlProvider);
    // The outer optional says whether anything has loaded, the inner one whether there is a link.
    // Both kinds of "none" become an empty address here; the loading and error flags below tell
    // them apart.
    const std::optional<QString> address = value.currentValueOrNone().value_or(std::nullopt);
    // An address that is still held wins over loading and over an error, so the link stays in view
    // during a reload or after a failed one.
    const bool loading = !address && value.isLoading();
    const bool failed = !address && !loading && value.isError();
    _loading->setVisible(loading);
    _error->setVisible(failed);
    // What remains is a finished load without a link, the one case in which a first link can be
    // made.
    _createRow->setVisible(!address && !loading && !failed);
    _link->setVisible(address.has_value());
    // Without an address the old text stays in the field, but the part that holds it is hidden.
    if (address) {
      _shown = *address;
      _url->setText(*address);
    }
    // A running change turns off the three buttons that would start another. Copying stays
    // possible, since it changes nothing.
    _create->setEnabled(!_busy);
    _renew->setEnabled(!_busy);
    _remove->setEnabled(!_busy);
  }

  // A failure goes on to the caller's message; the holder keeps what it had.
  QCoro::Task<void> run(Action action) {
    // Set and rendered before the first co_await, so a second click finds the buttons off. The
    // action is taken by value: it then lives in the coroutine's frame, while a reference could
    // outlast the caller's lambda.
    _busy = true;
    render();
    // The page can be closed while the action runs. After the co_await, members may be touched
    // only if this pointer still holds.
    QPointer<FeedSection> self(this);
    // This shared pointer keeps the notifier alive until the action is done, even if the panel
    // goes first.
    const std::shared_ptr<FeedUrlNotifier> feed = _context.state.notifier(feedUrlProvider);
    std::exception_ptr failure;
    try {
      co_await action(*feed);
    } catch (...) {
      // Held back rather than let through, so that the buttons are turned on again before the
      // failure travels on.
      failure = std::current_exception();
    }
    if (self) {
      _busy = false;
      render();
    }
    // Uses just a local, so it also works when the panel is gone.
    if (failure) std::rethrow_exception(failure);
  }

  // Both parameters are taken by value because they are used after the coroutine may have been
  // suspended, when the caller's temporaries no longer exist.
  QCoro::Task<void> confirmThenRun(ConfirmText text, Action action) {
    QPointer<FeedSection> self(this);
    const bool yes = co_await _context.pickers.confirm(this, std::move(text));
    // The panel is checked first, since _busy is its member. _busy is looked at here because
    // another change may have started while the question was open. Answering no ends quietly,
    // without a failure message.
    if (!self || !yes || _busy) co_return;
    co_await run(std::move(action));
  }

  ScreenContext _context;
  PlainLabel* _loading;
  PlainLabel* _error;
  Button* _create;
  QWidget* _createRow;
  QWidget* _link;
  TextField* _url;
  Button* _copy;
  Button* _renew;
  Button* _remove;
  // The address last rendered, and the source for the copy button.
  QString _shown;
  // True from the start of run() until its action has ended, whether that succeeded or failed.
  bool _busy = false;
  // Declared after the members that render() uses, so it is destroyed before them.
  Subscription _feed;
};

// Shows three notification settings, two with a time and one with a choice of minutes. Every
// control writes through change() and is filled by render(), so what is on screen comes from the
// stored preferences.
class SettingsScreen::NotificationsSection final : public Section {
public:
  NotificationsSection(ScreenContext context, QWidget* parent)
      : Section(QStringLiteral("settings-notifications"), QStringLiteral("Meldingen"),
                QStringLiteral("Het dagoverzicht en het seintje om de dag af te sluiten werken alleen in de "
                               "Android-app. Hier zie je herinneringen zolang de app openstaat."),
                parent),
        _context(context) {
    // Rows land in the panel in the order of these calls, so moving a call moves the setting on
    // the page.
    _briefing = addSetting(QStringLiteral("Dagoverzicht"), QStringLiteral("notify-briefing"), true,
                           QStringLiteral("Hoe vol je dag is en waar je mee begint."));
    // Gets no explanation here, because its text belongs below the minute chips, which have to be
    // added first.
    _lead = addSetting(QStringLiteral("Begint over …"), QStringLiteral("notify-lead"), false, QString());
    // The chips share one widget, so that render() can hide the whole row when the setting is off.
    _leads = new QWidget(this);
    auto* chips = new QHBoxLayout(_leads);
    chips->setContentsMargins(0, kSettingsScreen.lineGap, 0, 0);
    chips->setSpacing(kSettingsScreen.buttonSpacing);
    // The chips are appended in the order of kLeads; render() relies on that to match them by
    // index.
    for (const int minutes : kLeads) {
      auto* chip = new OptionChip(QString::number(minutes) + QStringLiteral(" min"), false, std::nullopt, _leads);
      chip->setObjectName(QStringLiteral("notify-lead-%1").arg(minutes));
      connect(chip, &OptionChip::tapped, this, [this, minutes] { change({.startLead = minutes}); });
      chips->addWidget(chip);
      _leadChips.append(chip);
    }
    chips->addStretch(1);
    body->addWidget(_leads);
    addExplanation(QStringLiteral("notify-lead"),
                   QStringLiteral("Een seintje vóór een ingepland blok, tenzij je er zelf een herinnering voor koos."));
    _close = addSetting(QStringLiteral("Dag afsluiten"), QStringLiteral("notify-close"), true,
                        QStringLiteral("Een herinnering om open taken naar morgen te schuiven. Niet als alles af is."));

    // The switches are wired to clicked, which setChecked() does not emit. With toggled, each
    // render() would store the settings again.
    connect(_briefing.toggle, &QAbstractButton::clicked, this, [this](bool on) { change({.briefing = on}); });
    // Switching off has its own flag: the other controls also send changes with an empty
    // startLead, and those must not turn the lead off.
    connect(_lead.toggle, &QAbstractButton::clicked, this, [this](bool on) {
      // Switched on again, the lead starts from ten minutes, whatever was chosen before.
      change(on ? NotificationPrefs::Changes{.startLead = 10} : NotificationPrefs::Changes{.clearStartLead = true});
    });
    connect(_close.toggle, &QAbstractButton::clicked, this, [this](bool on) { change({.closeDay = on}); });
    connect(_briefing.time, &OptionChip::tapped, this,
            [this] { runFromUi(this, _context.messages, {}, pickTime(true), "picking a time"); });
    connect(_close.time, &OptionChip::tapped, this,
            [this] { runFromUi(this, _context.messages, {}, pickTime(false), "picking a time"); });

    // Last in the constructor, because the first render() touches every row and chip made above.
    _prefs = _context.state.listen(
        notificationPrefsProvider, [this](const NotificationPrefs& prefs) { render(prefs); }, Fire::immediately);
  }

private:
  // The controls of one row. The time stays null for a setting without one, so render() uses it
  // for the briefing and the day's close but not for the lead.
  struct Setting {
    Switch* toggle = nullptr;
    OptionChip* time = nullptr;
  };

  // Adds one row to the panel. The switch is named by the bare key and the other parts by a
  // suffix: "notify-close" also gives "notify-close-label", "notify-close-time" and
  // "notify-close-explanation".
  Setting addSetting(const QString& label, const QString& key, bool hasTime, const QString& explanation) {
    // The gap goes before a row, so the first one sits directly under the heading's own spacing.
    if (!_first) body->addSpacing(kSettingsScreen.controlsGap);
    _first = false;
    Setting setting;
    auto* row = new QHBoxLayout;
    row->setSpacing(kSettingsScreen.buttonSpacing);
    auto* name = new PlainLabel(label, TextStyle::bodyLarge, Tone::ink, this);
    name->setObjectName(key + QStringLiteral("-label"));
    // The label takes the spare width, which lines up the time and the switch at the right edge.
    row->addWidget(name, 1);
    if (hasTime) {
      setting.time = new OptionChip(QString(), false, Icon::clock, this);
      setting.time->setCommand(true);
      setting.time->setObjectName(key + QStringLiteral("-time"));
      row->addWidget(setting.time, 0, Qt::AlignVCenter);
    }
    setting.toggle = new Switch(false, this);
    setting.toggle->setObjectName(key);
    // The switch carries no text itself, so it takes the row's label as its name for screen
    // readers.
    setting.toggle->setAccessibleName(label);
    row->addWidget(setting.toggle, 0, Qt::AlignVCenter);
    body->addLayout(row);
    if (!explanation.isEmpty()) addExplanation(key, explanation);
    return setting;
  }

  void addExplanation(const QString& key, const QString& text) {
    auto* explanation = new PlainLabel(text, TextStyle::small, Tone::muted, this);
    explanation->setObjectName(key + QStringLiteral("-explanation"));
    explanation->setWordWrap(true);
    body->addSpacing(2);
    body->addWidget(explanation);
  }

  // Fills the controls from the stored preferences. A time or the row of minutes is hidden while
  // its setting is off, but the time's text is set all the same, so it is right when it reappears.
  void render(const NotificationPrefs& prefs) {
    _briefing.toggle->setChecked(prefs.briefing());
    _briefing.time->setVisible(prefs.briefing());
    _briefing.time->setText(clockText(prefs.briefingMinute()));
    _lead.toggle->setChecked(prefs.startLead().has_value());
    _leads->setVisible(prefs.startLead().has_value());
    // Compares an optional with a number: an empty lead matches no chip, 15 selects the third, and
    // a stored 20 would leave them all unselected.
    for (int i = 0; i < _leadChips.size(); ++i) _leadChips[i]->setSelected(prefs.startLead() == kLeads[i]);
    _close.toggle->setChecked(prefs.closeDay());
    _close.time->setVisible(prefs.closeDay());
    _close.time->setText(clockText(prefs.closeMinute()));
  }

  // Builds on the preferences held at this moment and replaces just what the caller named. It sets
  // no widgets; those follow when the provider reports the new value.
  void change(const NotificationPrefs::Changes& changes) {
    const std::shared_ptr<NotificationPrefsNotifier> holder = _context.state.notifier(notificationPrefsProvider);
    runFromUi(this, _context.messages, kSettingFailed,
              holder->update(_context.state.read(notificationPrefsProvider).copyWith(changes)),
              "storing the notification settings");
  }

  QCoro::Task<void> pickTime(bool briefing) {
    const NotificationPrefs now = _context.state.read(notificationPrefsProvider);
    // Times are stored as minutes since midnight, from 0 to 1439. 510 opens the picker at 510 / 60
    // = 8 hours and 510 % 60 = 30 minutes.
    const int minute = briefing ? now.briefingMinute() : now.closeMinute();
    QPointer<NotificationsSection> self(this);
    const std::optional<QTime> picked = co_await _context.pickers.time(
        briefing ? _briefing.time : _close.time, QTime(minute / 60, minute % 60),
        briefing ? QStringLiteral("Tijd van het dagoverzicht") : QStringLiteral("Tijd om de dag af te sluiten"));
    // The panel may be gone by the time the picker closes, and a cancelled picker gives no time.
    // Either way nothing is stored.
    if (!self || !picked) co_return;
    // The way back to minutes: 21:15 becomes 21 * 60 + 15 = 1275.
    const int value = picked->hour() * 60 + picked->minute();
    // Goes through change(), which reads the preferences again, so a setting changed while the
    // picker was open is not put back to the value in "now".
    change(briefing ? NotificationPrefs::Changes{.briefingMinute = value}
                    : NotificationPrefs::Changes{.closeMinute = value});
  }

  // The minutes on offer, used both to make the chips and to mark the chosen one. Keep 10 among
  // them: it is what the switch stores when turned on, and without its chip nothing would be
  // marked.
  static constexpr std::array<int, 4> kLeads = {5, 10, 15, 30};
  ScreenContext _context;
  // True until addSetting() has made its first row.
  bool _first = true;
  Setting _briefing;
  Setting _lead;
  QWidget* _leads;
  QList<OptionChip*> _leadChips;
  Setting _close;
  Subscription _prefs;
};

// Lists the stored card templates, each with a button to delete it. The rows are keyed by the
// template's id, so a changed list goes through one sync instead of a rebuild by hand.
class SettingsScreen::TemplatesSection final : public Section {
public:
  TemplatesSection(ScreenContext context, QWidget* parent)
      : Section(QStringLiteral("settings-templates"), QStringLiteral("Sjablonen"),
                QStringLiteral("Taken die je steeds opnieuw maakt, met hun duur en checklist. Maak ze via een taak "
                               "(Bewaren als sjabloon) en kies ze bij Snel toevoegen."),
                parent),
        _context(context) {
    _loading = new PlainLabel(QStringLiteral("Even laden…"), TextStyle::body, Tone::muted, this);
    _loading->setObjectName(QStringLiteral("templates-loading"));
    body->addWidget(_loading);
    _empty = new PlainLabel(QStringLiteral("Nog geen sjablonen."), TextStyle::body, Tone::muted, this);
    _empty->setObjectName(QStringLiteral("templates-empty"));
    body->addWidget(_empty);
    _rows = new QVBoxLayout;
    _rows->setSpacing(0);
    body->addLayout(_rows);
    // The rows need their layout before the subscription below, whose first call may already sync
    // them.
    _rowsById.setLayout(_rows);
    _templates = _context.state.listen(
        templatesProvider, [this](const AsyncValue<QList<CardTemplate>>& value) { render(value); }, Fire::immediately);
  }

private:
  // Keeps pointers to the two labels, so present() can refill a row that already exists.
  struct Row final : QWidget {
    using QWidget::QWidget;
    PlainLabel* name = nullptr;
    ElidedLabel* details = nullptr;
  };

  void render(const AsyncValue<QList<CardTemplate>>& value) {
    const QList<CardTemplate> templates = value.currentValueOrNone().value_or(QList<CardTemplate>());
    // The loading text is for a first load with nothing to show. When templates are already held,
    // a reload leaves them in place.
    const bool loading = value.isLoading() && templates.isEmpty();
    _loading->setVisible(loading);
    _empty->setVisible(!loading && templates.isEmpty());
    _rowsById.sync(templates);
  }

  // Used for new and for updated rows, so both read the same. It is static because it goes into
  // _rowsById as a plain function and needs nothing but the row. A title "Inpakken" with three
  // checklist items gives "Inpakken · 3 punten"; an empty checklist gives the title alone.
  static void present(Row* row, const CardTemplate& entry) {
    row->name->setText(entry.name());
    QString details = entry.title();
    if (!entry.checklist().isEmpty())
      details += QStringLiteral(" · ") + QString::number(entry.checklist().size()) + QStringLiteral(" punten");
    row->details->setText(details);
  }

  Row* makeRow(const CardTemplate& entry) {
    // A copy, because the delete button's handler needs the id long after the reference to the
    // entry has ended.
    const QString id = entry.id();
    auto* row = new Row(this);
    row->setObjectName(QStringLiteral("template-") + id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, kSettingsScreen.rowPadding, 0, kSettingsScreen.rowPadding);
    line->setSpacing(kSettingsScreen.buttonSpacing);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    row->name = new PlainLabel(QString(), TextStyle::titleSmall, Tone::ink, row);
    row->name->setObjectName(QStringLiteral("template-name-") + id);
    row->name->setWordWrap(true);
    texts->addWidget(row->name);
    row->details = new ElidedLabel(QString(), TextStyle::small, Tone::muted, row);
    row->details->setObjectName(QStringLiteral("template-details-") + id);
    texts->addWidget(row->details);
    // The texts take the spare width and the delete button keeps its own size at the right.
    line->addLayout(texts, 1);
    auto* remove = new Button(Icon::trash, QStringLiteral("Verwijderen"), row);
    remove->setObjectName(QStringLiteral("template-delete-") + id);
    remove->setTone(Tone::muted);
    line->addWidget(remove, 0, Qt::AlignVCenter);
    connect(remove, &QAbstractButton::clicked, this, [this, id] {
      runFromUi(this, _context.messages, kSettingFailed, removeTemplate(id), "deleting a template");
    });
    // The labels were made empty; their text is filled in here, by the same code that updates the
    // row later.
    present(row, entry);
    return row;
  }

  // On a failure the list stays as the holder has it.
  QCoro::Task<void> removeTemplate(QString id) {
    // The notifier is held in the coroutine's frame until the removal is done. Nothing of the
    // panel is used after the co_await, so no guard is needed here as there is in FeedSection. The
    // row itself goes when the provider reports the shorter list.
    const std::shared_ptr<TemplatesNotifier> templates = _context.state.notifier(templatesProvider);
    co_await templates->remove(id);
  }

  ScreenContext _context;
  PlainLabel* _loading;
  PlainLabel* _empty;
  QVBoxLayout* _rows;
  // Ties the rows to the templates: which field identifies one, how a row is made and how it is
  // refilled. The maker captures this, so it must not be used beyond the panel's life.
  KeyedChildren<CardTemplate, Row> _rowsById{{.key = &CardTemplate::id,
                                              .make = [this](const CardTemplate& entry) { return makeRow(entry); },
                                              .update = &TemplatesSection::present}};
  // Declared after _rowsById, so it ends before the rows it syncs.
  Subscription _templates;
};

// Offers the overview of keyboard shortcuts. It has no description, so the base class makes no
// label for one.
class SettingsScreen::HelpSection final : public Section {
public:
  HelpSection(ScreenContext context, QWidget* parent)
      : Section(QStringLiteral("settings-help"), QStringLiteral("Hulp"), QString(), parent) {
    auto* shortcuts = new Button(ButtonKind::outlined, QStringLiteral("Sneltoetsen (?)"), this);
    shortcuts->setObjectName(QStringLiteral("settings-shortcuts"));
    body->addWidget(leftAligned(shortcuts));
    // The handler keeps its own copy of the context, which is why this panel has no member for it.
    connect(shortcuts, &QAbstractButton::clicked, this, [this, context] {
      runFromUi(this, context.messages, {}, showShortcutsHelp(context.navigator), "the shortcut overview");
    });
  }
};

SettingsScreen::SettingsScreen(ScreenContext context, QWidget* parent) : QWidget(parent), _context(context) {
  setObjectName(QStringLiteral("settings-screen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("settings-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the viewport's width, so that wrapped texts fit without the horizontal
  // bar turned off below.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport and the content leave their backgrounds unpainted, so the colour from
  // paintEvent() shows between the panels.
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll);

  auto* content = new QWidget(scroll);
  content->setAutoFillBackground(false);
  auto* centre = new QHBoxLayout(content);
  centre->setContentsMargins(kSettingsScreen.margin, kSettingsScreen.margin, kSettingsScreen.margin,
                             kSettingsScreen.margin);
  auto* columnBox = new QWidget(content);
  columnBox->setMaximumWidth(kSettingsScreen.maxWidth);
  // Centres the column with stretches of 1, 100 and 1. With 510 pixels to divide, the column gets
  // 500 and each side 5. With 1020 its share would be 1000, but the maximum of 640 holds and the
  // remaining 380 is split into 190 on each side.
  centre->addStretch(1);
  centre->addWidget(columnBox, 100);
  centre->addStretch(1);
  auto* column = new QVBoxLayout(columnBox);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setSpacing(kSettingsScreen.headerGap);
  auto* back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), columnBox);
  back->setObjectName(QStringLiteral("settings-back"));
  back->setTone(Tone::ink);
  escapeGoesBack(this, back);
  header->addWidget(back);
  auto* title = new PlainLabel(QStringLiteral("Instellingen"), TextStyle::displayMedium, Tone::ink, columnBox);
  title->setObjectName(QStringLiteral("settings-title"));
  header->addWidget(title, 1);
  column->addLayout(header);
  column->addSpacing(kSettingsScreen.headerBottom);

  // The order here is the order on the page. The list is temporary; the panels belong to
  // columnBox.
  const QList<QWidget*> sections = {
      new TimeSection(_context, columnBox),      new CalendarsSection(_context, columnBox),
      new FeedSection(_context, columnBox),      new NotificationsSection(_context, columnBox),
      new TemplatesSection(_context, columnBox), new HelpSection(_context, columnBox)};
  for (int i = 0; i < sections.size(); ++i) {
    // Between panels only: six panels get five gaps.
    if (i > 0) column->addSpacing(kSettingsScreen.sectionGap);
    column->addWidget(sections[i]);
  }
  column->addWidget(new VersionFooter(_context, columnBox));
  // Takes the height left over in a tall window, so the panels are not pulled apart.
  column->addStretch(1);
  // Handed over after its layout has been filled; the scroll area becomes its owner.
  scroll->setWidget(content);

  connect(back, &QAbstractButton::clicked, this, [this] {
    // A page that is not in a route has nothing to close, and the click then does nothing.
    if (Route* route = Route::of(this)) route->close();
  });
}

SettingsScreen::~SettingsScreen() = default;

// Paints the background of the whole page, which also shows through the scroll area. The colour is
// looked up at each paint rather than stored.
void SettingsScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel
