/*
 * Runs the calendar page: a month grid with a legend and, below it, the agenda of the selected
 * day. Listeners for availability, events and cards each store their latest value and call
 * rebuild(), which does nothing until there are cards. rebuild() makes a new model from the stored
 * values, fills the grid from it and then calls showAgenda(). The shown month and the selected day
 * are independent, so the selected day may lie outside the grid; its events then come from a
 * listener of their own. Whoever changes _month has to call watchEvents() afterwards, since the
 * event range follows the month.
 */
#include "app/screens/calendar/calendar_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/screens/calendar/calendar_grid.h"
#include "app/screens/calendar/heat_legend.h"
#include "app/screens/calendar/month_agenda.h"
#include "app/screens/calendar/month_model.h"
#include "app/screens/common/event_details.h"
#include "app/screens/common/unreadable_records_text.h"
#include "app/services/local_time.h"
#include "app/state/availability_provider.h"
#include "app/state/calendar_cards_provider.h"
#include "app/state/events_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "platform/async_value.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

namespace quorvel {

namespace {

struct CalendarScreenMetrics {
  int margin = 20;
  int headerGap = 8;
  int rowGap = 12;
  int monthBox = 170;
  int spinner = 40;
  int legendGap = 8;
  int agendaGap = 16;
};
constexpr CalendarScreenMetrics kCalendarScreen;

}  // namespace

// The lists one build of the page was made from and the model over them; cells and agenda are
// made from it, so it is replaced whole and never changed.
struct CalendarScreen::Shown {
  // Members are destroyed in reverse order, so the model goes before the two lists it was made
  // from.
  std::shared_ptr<const std::vector<UpcomingCard>> cards;
  std::shared_ptr<const std::vector<CalEvent>> events;
  std::optional<MonthModel> model;
};

CalendarScreen::CalendarScreen(ScreenContext& context, QWidget* parent) : QWidget(parent), _context(context) {
  setObjectName(QStringLiteral("calendar-page"));
  const QDateTime now = _context.now();
  // Both dates are set before the listeners start, because the event ranges are derived from them.
  // _selected is kept at local midnight, the form that the range checks and the agenda work with.
  _month = monthOf(now);
  _selected = localMidnight(localDate(now));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kCalendarScreen.margin, kCalendarScreen.margin, kCalendarScreen.margin, 0);
  column->setSpacing(kCalendarScreen.rowGap);
  column->addLayout(buildHeader());
  column->addLayout(buildMonthNav());
  _unreadable = new PlainLabel(QString(), TextStyle::body, Tone::muted, this);
  _unreadable->setObjectName(QStringLiteral("calendar-unreadable"));
  _unreadable->setWordWrap(true);
  _unreadable->hide();
  column->addWidget(_unreadable);
  _states = new PageStates(QStringLiteral("calendar"), {.spinner = kCalendarScreen.spinner}, this);
  // _states has to exist first, as buildMonth makes the scroll area its child.
  _states->addWidget(buildMonth());
  column->addWidget(_states, 1);

  _monthTitle->setText(monthTitle(_month));
  // The listeners come after the widgets their callbacks write to. The cards are last: until
  // onCards has stored a list, rebuild() returns at once, so the earlier callbacks only store
  // their values.
  ProviderContainer& state = _context.state;
  _availabilityWatch = state.listen(
      availabilityProvider,
      [this](const AsyncValue<Availability>& value) {
        _availability = value.currentValueOrNone();
        rebuild();
      },
      Fire::immediately);
  watchEvents();
  _cardsWatch = state.listen(
      calendarCardsProvider, [this](const AsyncValue<QList<UpcomingCard>>& value) { onCards(value); },
      Fire::immediately);
}

QHBoxLayout* CalendarScreen::buildHeader() {
  auto* header = new QHBoxLayout;
  header->setSpacing(kCalendarScreen.headerGap);
  auto* back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), this);
  back->setObjectName(QStringLiteral("calendar-back"));
  back->setTone(Tone::ink);
  escapeGoesBack(this, back);
  header->addWidget(back);
  auto* title = new PlainLabel(QStringLiteral("Kalender"), TextStyle::displayMedium, Tone::ink, this);
  title->setObjectName(QStringLiteral("calendar-title"));
  header->addWidget(title, 1);
  connect(back, &QAbstractButton::clicked, this, [this] {
    if (Route* route = Route::of(this)) route->close();
  });
  return header;
}

QHBoxLayout* CalendarScreen::buildMonthNav() {
  auto* navigation = new QHBoxLayout;
  navigation->setSpacing(0);
  auto* previous = new Button(Icon::caretLeft, QStringLiteral("Vorige maand"), this);
  previous->setObjectName(QStringLiteral("month-previous"));
  previous->setTone(Tone::ink);
  navigation->addWidget(previous);
  _monthTitle = new PlainLabel(QString(), TextStyle::headlineSmall, Tone::ink, this);
  _monthTitle->setObjectName(QStringLiteral("month-title"));
  _monthTitle->setAlignment(Qt::AlignCenter);
  // A fixed width keeps the "next" arrow in place when the length of the month's name changes.
  _monthTitle->setFixedWidth(kCalendarScreen.monthBox);
  navigation->addWidget(_monthTitle);
  auto* next = new Button(Icon::caretRight, QStringLiteral("Volgende maand"), this);
  next->setObjectName(QStringLiteral("month-next"));
  next->setTone(Tone::ink);
  navigation->addWidget(next);
  navigation->addStretch(1);
  auto* today = new Button(ButtonKind::text, QStringLiteral("Vandaag"), this);
  today->setObjectName(QStringLiteral("month-today"));
  today->setTone(Tone::accent);
  navigation->addWidget(today);
  connect(previous, &QAbstractButton::clicked, this, [this] { shiftMonthBy(-1); });
  connect(next, &QAbstractButton::clicked, this, [this] { shiftMonthBy(1); });
  connect(today, &QAbstractButton::clicked, this, [this] { goToToday(); });
  return navigation;
}

QScrollArea* CalendarScreen::buildMonth() {
  auto* scroll = new QScrollArea(_states);
  scroll->setObjectName(QStringLiteral("calendar-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The content takes the viewport's width, from which the grid derives its height; only vertical
  // scrolling is left.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget(scroll);
  content->setAutoFillBackground(false);
  // The agenda's height follows the day; a resize repaints only what it uncovers, not the grid.
  content->setAttribute(Qt::WA_StaticContents);
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 0, 0, kCalendarScreen.margin);
  list->setSpacing(0);
  // Clicks and arrow keys in the grid both arrive at select(), which then tells the grid to move
  // its mark.
  _grid = new CalendarGrid([this](QDate day) { select(day); }, content);
  list->addWidget(_grid);
  list->addSpacing(kCalendarScreen.legendGap);
  list->addWidget(new HeatLegend(content));
  list->addSpacing(kCalendarScreen.agendaGap);
  // showEventDetails returns a task that this plain callback cannot await, so it is detached with
  // a text that describes it.
  _agenda = new MonthAgenda(
      {.openEvent = [this](const CalEvent& event) { detach(showEventDetails(_context, event), "showing an event"); },
       .openCard = [this](const UpcomingCard& card) { openBoard(_context, card.boardId()); }},
      content);
  list->addWidget(_agenda);
  list->addStretch(1);
  scroll->setWidget(content);
  return scroll;
}

// Replaces the subscriptions with empty ones before any member is destroyed, so no provider
// callback reaches a half-destroyed page.
CalendarScreen::~CalendarScreen() {
  _selectedEventsWatch = Subscription();
  _eventsWatch = Subscription();
  _availabilityWatch = Subscription();
  _cardsWatch = Subscription();
}

// Listens to the events of the whole grid range, which may include days of the neighbouring
// months. Called at the start and whenever _month changes.
void CalendarScreen::watchEvents() {
  const MonthGridRange range = monthGridRange(_month);
  // The new range is observed before the old one is let go.
  Subscription previous = std::move(_eventsWatch);
  _eventsWatch = _context.state.listen(
      eventsProvider(DateWindow{range.start, range.end}),
      [this](const AsyncValue<QList<CalEvent>>& value) {
        // While they load or after they failed: no events, and no busy time in the loads.
        const auto& events = value.currentValueOrNone();
        _events = value.isError() || !events ? std::vector<CalEvent>()
                                             : std::vector<CalEvent>(events->begin(), events->end());
        rebuild();
      },
      Fire::immediately);
  // The new range may have gained or lost the selected day, so whether that day needs its own
  // listener is decided again.
  watchSelectedEvents();
}

void CalendarScreen::watchSelectedEvents() {
  const MonthGridRange range = monthGridRange(_month);
  // The end is exclusive: a range from 1 June to 6 July holds 5 July but not 6 July. Inside the
  // range the month's events cover the day, and an empty _selectedEvents makes showAgenda() use
  // the model.
  if (_selected >= range.start && _selected < range.end) {
    _selectedEventsWatch = Subscription();
    _selectedEvents.reset();
    return;
  }
  // The end is the next date's midnight rather than 24 hours later, because a day on which the
  // clock changes lasts 23 or 25 hours.
  const QDateTime end = localMidnight(_selected.date().addDays(1));
  Subscription previous = std::move(_selectedEventsWatch);
  // An empty list, not an empty optional: while the day's events load, showAgenda() must already
  // take the branch for a day outside the grid. It is set before listening, as the callback
  // replaces it.
  _selectedEvents = std::vector<CalEvent>();
  _selectedEventsWatch = _context.state.listen(
      eventsProvider(DateWindow{_selected, end}),
      [this](const AsyncValue<QList<CalEvent>>& value) {
        const auto& events = value.currentValueOrNone();
        _selectedEvents = value.isError() || !events ? std::vector<CalEvent>()
                                                     : std::vector<CalEvent>(events->begin(), events->end());
        showAgenda();
      },
      Fire::immediately);
}

// Ends in one of three states: cards, which lead to rebuild(), a failure page or the loading page.
// _cards also acts as the gate for the other listeners, whose rebuild() stops while it is empty.
void CalendarScreen::onCards(const AsyncValue<QList<UpcomingCard>>& value) {
  // A failed reload says so, rather than leaving the month before it on screen as if it were current.
  _cards = value.isError() ? std::nullopt : value.currentValueOrNone();
  const QString leftOut = _cards ? unreadableText(_context.state.notifier(calendarCardsProvider)->unreadable(),
                                                  QStringLiteral("kaart"), QStringLiteral("kaarten"))
                                 : QString();
  _unreadable->setText(leftOut);
  _unreadable->setVisible(!leftOut.isEmpty());
  if (_cards) {
    rebuild();
  } else if (value.isError()) {
    // Without _shown, an event callback that arrives during the failure page finds nothing to draw
    // in showAgenda().
    _shown.reset();
    _states->showFailure(loadFailureText(QStringLiteral("Kon kalender niet laden."), value.failure()));
  } else {
    _shown.reset();
    _states->showLoading();
  }
}

// Builds the new lists and model beside the old ones and swaps them in only when the grid has its
// new looks. An empty _events list or a missing availability does not stop it; missing cards do.
void CalendarScreen::rebuild() {
  if (!_cards) return;
  auto shown = std::make_unique<Shown>();
  // The lists are copied to the heap, so they keep their address when `shown` is moved into _shown
  // below.
  shown->cards = std::make_shared<const std::vector<UpcomingCard>>(_cards->begin(), _cards->end());
  shown->events = std::make_shared<const std::vector<CalEvent>>(_events);
  const QDateTime now = _context.now();
  shown->model.emplace(MonthInput{
      .month = _month, .now = now, .cards = *shown->cards, .events = *shown->events, .availability = _availability});
  const MonthModel& model = *shown->model;
  const MonthGridRange& range = model.range();
  const QDate today = localDate(now);
  const int month = _month.date().month();
  std::vector<MonthCellLook> looks;
  looks.reserve(size_t(range.rows) * 7);
  for (int i = 0; i < range.rows * 7; ++i) {
    // Cells are numbered row by row: i = 16 is row 2, column 2, the third day of the third week.
    const QDateTime day = monthCellDay(_month, i / 7, i % 7);
    const std::vector<const UpcomingCard*>& cards = model.cardsOn(day);
    MonthCellLook look{.day = day.date(),
                       .inMonth = day.date().month() == month,
                       .today = day.date() == today,
                       .selected = day.date() == _selected.date(),
                       .level = model.loadOf(day).level()};
    // Splits the day's cards into those that get a chip and the number left over, shown as `more`.
    const MonthChips chips = monthChips(cards);
    for (const UpcomingCard* card : chips.cards)
      look.chips.push_back({card->card().title(), boardColorOf(card->boardColor()), card->card().completed()});
    look.more = chips.more;
    // The dots stand for the first cards of the day and stop at kMonthDots; the event dots below
    // have the same limit but are only a count.
    for (size_t c = 0; c < cards.size() && c < size_t(kMonthDots); ++c)
      look.dots.push_back(boardColorOf(cards[c]->boardColor()));
    look.eventDots = int(std::min<size_t>(model.eventsOf(day).size(), size_t(kMonthDots)));
    looks.push_back(std::move(look));
  }
  // The cells copy what they show, so the earlier lists may go once they have it.
  _grid->setCells(std::move(looks));
  _shown = std::move(shown);
  // Needs the new _shown, from which it reads the model.
  showAgenda();
  // The month replaces a loading or failure page only after the grid and the agenda have been
  // filled.
  _states->setCurrentIndex(2);
}

// The cards come from the model in both branches. The events differ: the model was given only
// those of the grid's range, so a day outside it is indexed from _selectedEvents, and its load is
// computed with them.
void CalendarScreen::showAgenda() {
  if (!_shown) return;
  const MonthModel& model = *_shown->model;
  if (_selectedEvents) {
    const EventDays own(*_selectedEvents);
    _agenda->showDay(_selected, model.cardsOn(_selected), model.loadOf(_selected, own),
                     MonthModel::eventsOf(_selected, own));
  } else {
    _agenda->showDay(_selected, model.cardsOn(_selected), model.loadOf(_selected), model.eventsOf(_selected));
  }
  // Settled at once, so the page paints the new day once rather than at each step of its layouts.
  _agenda->layout()->activate();
  // The parent's layout goes second, because it places the agenda by the size that the agenda's
  // own layout has just settled.
  _agenda->parentWidget()->layout()->activate();
}

// _selected is changed before the calls below, since watchSelectedEvents() and showAgenda() both
// read it. The month stays as it is and only two cells are restyled, so no rebuild is needed.
void CalendarScreen::select(QDate day) {
  const QDate previous = _selected.date();
  if (previous == day) return;
  _selected = localMidnight(day);
  _grid->moveSelection(previous, day);
  watchSelectedEvents();
  showAgenda();
}

// Leaves the selected day alone: after paging away, the agenda still belongs to that day even when
// the grid no longer shows it.
void CalendarScreen::shiftMonthBy(int n) {
  _month = shiftMonth(_month, n);
  _monthTitle->setText(monthTitle(_month));
  watchEvents();
}

void CalendarScreen::goToToday() {
  const QDateTime now = _context.now();
  const QDateTime month = monthOf(now);
  const QDateTime today = localMidnight(localDate(now));
  // In the current month a plain selection is enough. Otherwise _selected is set directly instead
  // of through select(), because the grid still holds the cells of the other month; rebuild()
  // marks the day when it makes the new ones.
  if (month == _month) {
    select(today.date());
    return;
  }
  _month = month;
  _selected = today;
  _monthTitle->setText(monthTitle(_month));
  watchEvents();
}

void CalendarScreen::paintEvent(QPaintEvent*) {
  // The scroll viewport and its content do not fill their own background, so this colour shows
  // through behind the month.
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel
