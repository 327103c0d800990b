/*
 * Lists the linked calendars, each with a switch, a refresh and an unlink button, and takes a link
 * to add another. The list lives in calendarsProvider: a subscription calls render() when it
 * changes, and the dialog's own flags are followed by a render() of their own. Row controls go
 * through act(), which marks the row busy during the call and passes a failure on to the caller's
 * message, while addLink() shows its failure under the field. Rows are matched by id. The
 * coroutines check a QPointer after waiting, because the dialog may be closed by then.
 */
#include "app/screens/linked_calendars/calendars_dialog.h"

#include "app/models/calendar_error_code.h"
#include "app/models/calendar_error_text.h"
#include "app/screens/linked_calendars/ago_text.h"
#include "app/state/calendars_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/calendar_color.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/controls/quorvel_spinner.h"
#include "app/widgets/controls/switch.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "platform/provider_container.h"
#include "platform/subscription.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

struct CalendarsDialogMetrics {
  int width = 400;  // the content's
  int padding = 24;
  int titleGap = 16;
  int spinner = 40;
  int rowPadding = 8;
  int rowSpacing = 12;
  int dot = 10;
  int textGap = 2;
  int controlSpacing = 2;
  int busyRing = 20;
  int sectionGap = 16;
  int labelGap = 8;
  int lineGap = 6;
  int actionsGap = 20;
  int actionSpacing = 8;
};
constexpr CalendarsDialogMetrics kCalendarsDialog;

// With four calendars the link field shows, with five it makes way for the notice. That notice
// spells the number out in words, so the two have to change together.
constexpr int kMaxCalendars = 5;

const QString kCalendarsFailed = QStringLiteral("Dat is niet gelukt.");

// A failure waits its turn behind what the bar shows: it does not take that message away.
UiAction calendarsBesideShown(const char* what) {
  return {.failureText = kCalendarsFailed, .besideShown = true, .what = what};
}

// A filled circle in a calendar's colour.
class CalendarColorDot final : public QWidget {
public:
  explicit CalendarColorDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(kCalendarsDialog.dot, kCalendarsDialog.dot);
  }
  void setColor(const QColor& color) {
    // Rows are presented again at every render, so an unchanged colour skips the repaint.
    if (color == _color) return;
    _color = color;
    update();
  }
  QColor color() const { return _color; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    p.drawEllipse(QRectF(rect()));
  }

private:
  QColor _color;
};

// One linked calendar: its dot, name and status, and its controls or a busy ring in their place.
class CalendarRow final : public QWidget {
public:
  // The id only goes into the object names; texts, colour and switch state come from present().
  CalendarRow(const QString& id, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("calendar-") + id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kCalendarsDialog.rowPadding, 0, kCalendarsDialog.rowPadding);
    row->setSpacing(kCalendarsDialog.rowSpacing);
    dot = new CalendarColorDot(this);
    row->addWidget(dot, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(kCalendarsDialog.textGap);
    name = new ElidedLabel(QString(), TextStyle::titleSmall, Tone::ink, this);
    name->setObjectName(QStringLiteral("calendar-name-") + id);
    texts->addWidget(name);
    status = new PlainLabel(QString(), TextStyle::small, Tone::muted, this);
    status->setObjectName(QStringLiteral("calendar-status-") + id);
    status->setWordWrap(true);
    texts->addWidget(status);
    // The texts take the spare width, which keeps the controls at the right edge.
    row->addLayout(texts, 1);

    controls = new QWidget(this);
    auto* buttons = new QHBoxLayout(controls);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(kCalendarsDialog.controlSpacing);
    enabled = new Switch(false, controls);
    enabled->setObjectName(QStringLiteral("calendar-switch-") + id);
    enabled->setAccessibleName(QStringLiteral("Tonen op je tijdlijn"));
    buttons->addWidget(enabled, 0, Qt::AlignVCenter);
    refresh = new Button(Icon::arrowsClockwise, QStringLiteral("Nu verversen"), controls);
    refresh->setObjectName(QStringLiteral("calendar-refresh-") + id);
    refresh->setTone(Tone::muted);
    buttons->addWidget(refresh, 0, Qt::AlignVCenter);
    remove = new Button(Icon::linkBreak, QStringLiteral("Loskoppelen"), controls);
    remove->setObjectName(QStringLiteral("calendar-remove-") + id);
    remove->setTone(Tone::muted);
    buttons->addWidget(remove, 0, Qt::AlignVCenter);
    row->addWidget(controls, 0, Qt::AlignVCenter);

    // The ring takes the controls' room, so the row keeps its size while it waits.
    ringSlot = new QWidget(this);
    // Read after the three controls are in their layout: an earlier size hint would leave them out
    // and make the slot too small.
    ringSlot->setFixedSize(controls->sizeHint());
    auto* ringBox = new QHBoxLayout(ringSlot);
    ringBox->setContentsMargins(0, 0, 0, 0);
    busy = new QuorvelSpinner(kCalendarsDialog.busyRing, std::nullopt, ringSlot);
    busy->setObjectName(QStringLiteral("calendar-busy-") + id);
    ringBox->addWidget(busy, 0, Qt::AlignCenter);
    row->addWidget(ringSlot, 0, Qt::AlignVCenter);
  }

  // Sets all the changing parts of the row from the source, so it can be repeated at any time. An
  // error replaces the host and the fetch time. Without one, a source fetched 12 minutes ago shows
  // its host followed by "· bijgewerkt 12 min geleden", and a source with no fetch time shows the
  // host alone.
  void present(const CalendarSource& source, bool isBusy, const QDateTime& now) {
    dot->setColor(calendarColorOf(source.color()));
    name->setText(source.name());
    if (source.error()) {
      status->setText(calendarErrorText(*source.error()));
      status->setTone(Tone::danger);
    } else {
      QString text = source.host();
      if (source.fetchedAt()) text += QStringLiteral(" · bijgewerkt ") + agoText(*source.fetchedAt(), now);
      status->setText(text);
      status->setTone(Tone::muted);
    }
    // setChecked() does not emit clicked(), the signal the dialog listens to, so presenting a row
    // never starts a call. A click has already flipped the switch; when the call fails, the render
    // that follows sets it back to what the source says.
    enabled->setChecked(source.enabled());
    controls->setVisible(!isBusy);
    ringSlot->setVisible(isBusy);
  }

  CalendarColorDot* dot;
  ElidedLabel* name;
  PlainLabel* status;
  QWidget* controls;
  Switch* enabled;
  Button* refresh;
  Button* remove;
  QWidget* ringSlot;
  QuorvelSpinner* busy;
};

// Keeps no list of its own: render() reads the provider and combines it with _busy, _adding and
// _errorText, so a change to one of these needs a render() after it.
class CalendarsDialog final : public DialogSurface {
public:
  explicit CalendarsDialog(ScreenContext context) : _context(context) {
    setObjectName(QStringLiteral("calendars-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Agenda's"), QStringLiteral("calendars-title"),
                                       kCalendarsDialog.padding, kCalendarsDialog.titleGap);

    auto* content = new QWidget;
    fitWidth(content, kCalendarsDialog.width);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);

    _states = new PageStates(QStringLiteral("calendars"),
                             {.spinner = double(kCalendarsDialog.spinner), .spinnerPadding = 0, .fitShownPage = true},
                             content);
    list->addWidget(_states);
    _empty = new PlainLabel(QStringLiteral("Koppel je Google-, Outlook- of Apple-agenda. Je afspraken staan dan op je "
                                           "tijdlijn en gaan af van je tijd voor taken."),
                            TextStyle::small, Tone::muted, _states);
    _empty->setObjectName(QStringLiteral("calendars-empty"));
    _empty->setWordWrap(true);
    _states->addWidget(_empty);

    _rowsPage = new QWidget(_states);
    _rows = new QVBoxLayout(_rowsPage);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    // Set before the subscription at the end of this constructor, which leads to the first sync().
    _rowsById.setLayout(_rows);
    _states->addWidget(_rowsPage);

    _full = new PlainLabel(QStringLiteral("Je hebt het maximum van vijf agenda's bereikt."), TextStyle::small,
                           Tone::muted, content);
    _full->setObjectName(QStringLiteral("calendars-full"));
    _full->setWordWrap(true);
    list->addSpacing(kCalendarsDialog.lineGap);
    list->addWidget(_full);

    _addArea = new QWidget(content);
    auto* add = new QVBoxLayout(_addArea);
    // The line gap above the notice stays when the notice is hidden, so it is taken off here: 6
    // plus 16 - 6 gives the section gap of 16.
    add->setContentsMargins(0, kCalendarsDialog.sectionGap - kCalendarsDialog.lineGap, 0, 0);
    add->setSpacing(0);
    add->addWidget(new PlainLabel(QStringLiteral("Agenda-link toevoegen"), TextStyle::small, Tone::muted, _addArea));
    add->addSpacing(kCalendarsDialog.labelGap);
    _url = new TextField(QString(), TextField::Mode::text, _addArea);
    _url->setObjectName(QStringLiteral("calendar-url"));
    _url->setHint(QStringLiteral("https://calendar.google.com/calendar/ical/…/basic.ics"));
    _url->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    add->addWidget(_url);
    _error = new PlainLabel(QString(), TextStyle::small, Tone::danger, _addArea);
    _error->setObjectName(QStringLiteral("calendar-error"));
    _error->setWordWrap(true);
    add->addSpacing(kCalendarsDialog.lineGap);
    add->addWidget(_error);
    auto* help = new PlainLabel(QStringLiteral("In Google Agenda: Instellingen › kies je agenda › \"Geheim adres in "
                                               "iCal-indeling\". Wie die link heeft, kan je agenda lezen: deel hem "
                                               "met niemand."),
                                TextStyle::small, Tone::muted, _addArea);
    help->setObjectName(QStringLiteral("calendar-help"));
    help->setWordWrap(true);
    add->addSpacing(kCalendarsDialog.lineGap);
    add->addWidget(help);
    list->addWidget(_addArea);
    // Takes up leftover height, so the parts above stay together at the top.
    list->addStretch(1);

    // Only the list and the add area are inside the scrolling content; the buttons below stay in
    // view however many rows there are.
    auto* scroll = new ContentScrollArea(content, this);
    scroll->setObjectName(QStringLiteral("calendars-scroll"));
    column->addWidget(scroll, 1);
    column->addSpacing(kCalendarsDialog.actionsGap);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(kCalendarsDialog.actionSpacing);
    actions->addStretch(1);
    close = new Button(ButtonKind::text, QStringLiteral("Sluiten"), this);
    close->setObjectName(QStringLiteral("calendars-close"));
    actions->addWidget(close);
    _add = new Button(ButtonKind::filled, QStringLiteral("Toevoegen"), this);
    _add->setObjectName(QStringLiteral("calendar-add"));
    actions->addWidget(_add);
    column->addLayout(actions);

    connect(_add, &QAbstractButton::clicked, this,
            [this] { runFromUi(this, _context.messages, {}, addLink(), "linking a calendar"); });
    // Enter in the field does the same as the button; addLink() ignores the second of two starts.
    connect(_url, &TextField::submitted, this,
            [this] { runFromUi(this, _context.messages, {}, addLink(), "linking a calendar"); });

    // Has to stay last: Fire::immediately leads to a render() during this call, and render() uses
    // the widgets built above. The listener ignores its argument because render() reads the
    // provider itself.
    _calendars = _context.state.listen(
        calendarsProvider, [this](const AsyncValue<QList<CalendarSource>>&) { render(); }, Fire::immediately);
  }

  // The inner line edit, the same widget that render() puts in the tab order.
  QWidget* field() const { return _url->lineEdit(); }

  Button* close;

private:
  void render() {
    const AsyncValue<QList<CalendarSource>> value = _context.state.read(calendarsProvider);
    const QList<CalendarSource> sources = value.currentValueOrNone().value_or(QList<CalendarSource>());
    // The loading view is for when there are no calendars to show yet. A reload with three
    // calendars still at hand keeps their rows on screen.
    const bool waiting = value.isLoading() && sources.isEmpty();
    // A list that could not be read shows as an empty one.
    if (waiting) {
      _states->showLoading();
    } else {
      _states->setCurrentWidget(sources.isEmpty() ? static_cast<QWidget*>(_empty) : _rowsPage);
    }

    // In the holder's order; a kept row keeps its widgets and focus. The busy mark and the
    // fetch time change without the source, so every row is presented again.
    _shownNow = _context.now();
    // sync() comes back through makeRow() and present(), which read _shownNow, so the clock has to
    // be read first. One reading for the whole pass measures all ages from the same moment.
    _rowsById.sync(sources);
    QList<QWidget*> order;
    for (CalendarRow* row : _rowsById.children()) order << row->enabled << row->refresh << row->remove;

    // A list that is still loading or could not be read counts as empty here, so adding a link
    // stays possible.
    const bool full = sources.size() >= kMaxCalendars;
    _full->setVisible(full);
    _addArea->setVisible(!full);
    // The button stands in the actions row outside _addArea, so it is hidden separately.
    _add->setVisible(!full);
    _add->setBusy(_adding);
    _error->setText(_errorText.value_or(QString()));
    _error->setVisible(_errorText.has_value());

    // Rows come and go, so the whole chain is laid again: the controls of each row, then the link
    // field, close and add. setTabOrder() links one pair at a time and needs them from first to
    // last; two rows give nine widgets and eight links.
    order << _url->lineEdit() << close << _add;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  }

  // The busy mark is looked up by id, so a render in the middle of a call leaves the ring in
  // place.
  void present(CalendarRow* row, const CalendarSource& source) const {
    row->present(source, _busy.contains(source.id()), _shownNow);
  }

  // The handlers below keep the id and not the source, which is only valid as an argument here and
  // may have been replaced in the list by the time of a click.
  CalendarRow* makeRow(const CalendarSource& source) {
    const QString id = source.id();
    auto* row = new CalendarRow(id, _rowsPage);
    present(row, source);
    // clicked() carries the state after the click, so "on" is the state being asked for.
    connect(row->enabled, &QAbstractButton::clicked, this, [this, id](bool on) {
      runFromUi(this, _context.messages,
                act(id, [id, on](CalendarsNotifier& calendars) { return calendars.setEnabled(id, on); }),
                calendarsBesideShown("switching a calendar"));
    });
    connect(row->refresh, &QAbstractButton::clicked, this, [this, id] {
      runFromUi(this, _context.messages, act(id, [id](CalendarsNotifier& calendars) { return calendars.refresh(id); }),
                calendarsBesideShown("fetching a calendar"));
    });
    // Goes through confirmRemove() first, so the row keeps its controls while the question is open
    // and turns busy only after a yes.
    connect(row->remove, &QAbstractButton::clicked, this,
            [this, id] { runFromUi(this, _context.messages, confirmRemove(id), calendarsBesideShown("unlinking")); });
    return row;
  }

  QCoro::Task<void> addLink() {
    const QString url = _url->text().trimmed();
    // Spaces alone count as empty and are ignored without a message. The check of _adding is
    // needed because the field stays enabled during the call, so Enter can still arrive here.
    if (url.isEmpty() || _adding) co_return;
    _adding = true;
    // The text of an earlier failure goes away as soon as a new try starts.
    _errorText.reset();
    render();
    QPointer<CalendarsDialog> self(this);
    std::exception_ptr failure;
    try {
      co_await _context.state.notifier(calendarsProvider)->add(url);
    } catch (...) {
      // Stored and not passed on: this failure belongs under the field, where the link can be
      // corrected, and not in the message bar.
      failure = std::current_exception();
    }
    if (!self) co_return;
    _adding = false;
    // After a failure the link stays in the field for another try; only success empties it.
    if (failure) {
      _errorText = calendarErrorText(calendarErrorCode(failure).value_or(QString()));
    } else {
      _url->setText(QString());
    }
    render();
  }

  // A failure goes on to the caller's message: every failure of these calls reads the same.
  QCoro::Task<void> act(QString id, std::function<QCoro::Task<void>(CalendarsNotifier&)> action) {
    // Set before the call starts: the render hides this row's controls, so the same calendar
    // cannot get a second action meanwhile. Other rows stay usable, since each id has its own
    // mark.
    _busy.insert(id);
    render();
    QPointer<CalendarsDialog> self(this);
    // The shared pointer keeps the notifier alive during the wait, even if the dialog and its
    // subscription are gone before the call ends.
    const std::shared_ptr<CalendarsNotifier> calendars = _context.state.notifier(calendarsProvider);
    std::exception_ptr failure;
    try {
      // The action is a parameter taken by value and so lives in this coroutine's frame; it is
      // still there after the click handler has returned.
      co_await action(*calendars);
    } catch (...) {
      failure = std::current_exception();
    }
    // With the dialog gone there is no mark left to clear, but a failure is still passed on below.
    if (self) {
      _busy.remove(id);
      render();
    }
    // Thrown only after the mark is cleared; otherwise a failed call would leave the row with its
    // ring and without controls.
    if (failure) std::rethrow_exception(failure);
  }

  QCoro::Task<void> confirmRemove(QString id) {
    const auto value = _context.state.read(calendarsProvider).currentValueOrNone();
    if (!value) co_return;
    QString name;
    // The name is looked up at the moment of asking, so the question uses the current one and not
    // the one from when the row was made.
    for (const CalendarSource& source : *value) {
      if (source.id() == id) name = source.name();
    }
    QPointer<CalendarsDialog> self(this);
    const bool yes = co_await _context.pickers.confirm(
        this, {.title = name + QStringLiteral(" loskoppelen?"),
               .body = QStringLiteral("De afspraken verdwijnen uit Quorvel. In je eigen agenda verandert niets."),
               .confirm = QStringLiteral("Loskoppelen")});
    // The dialog can disappear while the question is open, and act() uses its members, so a yes
    // alone is not enough to go on.
    if (!self || !yes) co_return;
    co_await act(id, [id](CalendarsNotifier& calendars) { return calendars.remove(id); });
  }

  ScreenContext _context;
  PageStates* _states;
  PlainLabel* _empty;
  QWidget* _rowsPage;
  QVBoxLayout* _rows;
  // These callbacks are first needed when render() syncs, and by then the constructor has made
  // _rowsPage, the parent that makeRow() gives to new rows.
  KeyedChildren<CalendarSource, CalendarRow> _rowsById{
      {.key = &CalendarSource::id,
       .make = [this](const CalendarSource& source) { return makeRow(source); },
       .update = [this](CalendarRow* row, const CalendarSource& source) { present(row, source); }}};
  QDateTime _shownNow;
  PlainLabel* _full;
  QWidget* _addArea;
  TextField* _url;
  PlainLabel* _error;
  Button* _add;
  bool _adding = false;
  // No value means there is nothing to show; render() then hides the label as well.
  std::optional<QString> _errorText;
  // Ids of the calendars with an act() under way. Ids and not row pointers, because a row can
  // disappear from the list before its call ends.
  QSet<QString> _busy;
  // After the widgets it touches, so it ends first.
  Subscription _calendars;
};

}  // namespace

// Gives no result: changes went to the notifier as they were made, so closing has nothing left to
// save.
QCoro::Task<void> showCalendarsDialog(ScreenContext context) {
  auto* dialog = new CalendarsDialog(context);
  QObject::connect(dialog->close, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  return showDialog(context.navigator, dialog, {.autofocus = dialog->field()});
}

}  // namespace quorvel
