/*
 * Shows one week as seven day columns with a header to change week, and handles moving cards
 * between days and planning the week. follow() subscribes to the week's events and to each day's
 * cards; their callbacks store the data and redraw the columns, which share _now, _availability
 * and _events. A tick renews the time and asks again for what failed to load. The view does not
 * change its own date: the header buttons report a wish, and setDate() brings in the new one.
 * Writes run as coroutines that may outlast the view, so they work on the provider container and
 * on copies.
 */
#include "app/screens/week/week_view.h"

#include "app/models/board_role.h"
#include "app/screens/common/event_details.h"
#include "app/screens/week/week_card_writes.h"
#include "app/screens/week/week_day_column.h"
#include "app/screens/week/week_model.h"
#include "app/screens/week/week_proposal_dialog.h"
#include "app/screens/week/week_proposal_model.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"
#include "app/state/agenda_provider.h"
#include "app/state/auto_refresh_providers.h"
#include "app/state/availability_provider.h"
#include "app/state/events_provider.h"
#include "app/state/undo_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/theme/icons.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/plain_label.h"
#include "platform/async_value.h"
#include "platform/date_window.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <vector>

namespace quorvel {

namespace {

struct WeekViewMetrics {
  int headerGap = 4;  // between the header's items and its lines
  int stepGap = 16;   // after the step buttons
  int rowGap = 8;     // between the header and the columns
};
constexpr WeekViewMetrics kWeekView;

// The time between two ticks; while the view is shown, _now can trail the clock by about this
// much.
constexpr std::chrono::seconds kWeekViewRenewal{60};

// The end is found by calendar days, not by adding hours, so a clock change inside the week does
// not shift it: from Monday 14 December the window runs to midnight on Monday 21 December.
DateWindow weekViewWindow(const QDateTime& from) { return {from, localMidnight(from.date().addDays(7))}; }

template <typename T>
std::vector<T> weekViewVector(const QList<T>& list) {
  return std::vector<T>(list.begin(), list.end());
}

// A drop's write, with its undo.
QCoro::Task<void> weekViewMove(ProviderContainer* state, UpcomingCard card, QDateTime to) {
  // Worked out before the write, while the card still has its old dates; the undo values come from
  // those.
  const CardDayMove move = cardDayMove(card, to);
  const QString boardId = card.boardId();
  const QString cardId = idOf(card);
  // A write that throws leaves the coroutine here, so no undo entry is made for a move that did
  // not happen.
  co_await writeWeekCard(*state, boardId, cardId, move.apply);
  state->notifier(undoProvider)
      ->push(UndoEntry(
          move.undoLabel,
          [state, boardId, cardId, undo = move.undo] { return writeWeekCard(*state, boardId, cardId, undo); }, true));
}

// A refused drop brings the two days back as the server holds them.
QCoro::Task<void> weekViewReloadDays(ProviderContainer* state, QDateTime from, QDateTime to) {
  state->invalidate(agendaProvider(from));
  state->invalidate(agendaProvider(to));
  co_return;
}

}  // namespace

// The widgets come first, because the subscriptions below can call back at once and then touch the
// columns. follow() comes last: it fills those columns and does the first full render.
WeekView::WeekView(ScreenContext& context, QDateTime date, std::function<void(const QDateTime&)> onDateChanged,
                   std::function<void(const QDateTime&)> onOpenDay, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _date(std::move(date)),
      _onDateChanged(std::move(onDateChanged)),
      _onOpenDay(std::move(onOpenDay)),
      _now(_context.now()),
      _availability(defaultAvailability()),
      _events(std::make_shared<WeekEvents>(std::vector<CalEvent>())) {
  setObjectName(QStringLiteral("week-view"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kWeekView.rowGap);
  column->addWidget(buildHeader());
  buildColumns();
  column->addWidget(_scroll, 1);
  connectHeader();

  _ticker = _context.timers.start(kWeekViewRenewal, true, [this] { tick(); });
  _availabilityWatch = _context.state.listen(
      availabilityProvider,
      [this](const AsyncValue<Availability>& value) {
        // While the availability is loading or has failed without an earlier value, the columns
        // use the default one.
        _availability = value.currentValueOrNone().value_or(defaultAvailability());
        if (!_following) renderColumns();
      },
      Fire::immediately);
  follow(weekDays(_date)[0]);
}

QWidget* WeekView::buildHeader() {
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("week-header"));
  auto* flow = new FlowLayout(kWeekView.headerGap, kWeekView.headerGap, header);
  flow->setContentsMargins(0, 0, 0, 0);
  _previous = new Button(Icon::caretLeft, QStringLiteral("Vorige week"), header);
  _previous->setObjectName(QStringLiteral("week-previous"));
  _previous->setTone(Tone::ink);
  flow->addWidget(_previous);
  _label = new PlainLabel(QString(), TextStyle::titleMedium, Tone::ink, header);
  _label->setObjectName(QStringLiteral("week-label"));
  _label->setMinimumHeight(_previous->sizeHint().height());
  flow->addWidget(_label);
  _next = new Button(Icon::caretRight, QStringLiteral("Volgende week"), header);
  _next->setObjectName(QStringLiteral("week-next"));
  _next->setTone(Tone::ink);
  flow->addWidget(_next);
  auto* space = new QWidget(header);
  // With the flow's gap on either side of it, 16 px in all.
  space->setFixedSize(kWeekView.stepGap - 2 * kWeekView.headerGap, 1);
  flow->addWidget(space);
  // The flow places items at the top of their line; the chips sit in boxes as high as the buttons.
  const int line = _previous->sizeHint().height();
  const auto centred = [header, flow, line](OptionChip* chip) {
    auto* box = new QWidget(header);
    box->setFixedHeight(line);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chip, 0, Qt::AlignVCenter);
    flow->addWidget(box);
    return box;
  };
  _thisWeek = new OptionChip(QStringLiteral("Deze week"), false, std::nullopt);
  _thisWeek->setCommand(true);
  _thisWeek->setObjectName(QStringLiteral("week-this-week"));
  _thisWeekBox = centred(_thisWeek);
  _plan = new OptionChip(QStringLiteral("Plan mijn week"), false, Icon::sparkle);
  _plan->setCommand(true);
  _plan->setObjectName(QStringLiteral("week-plan"));
  centred(_plan);
  return header;
}

void WeekView::buildColumns() {
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("week-scroll"));
  // It takes the focus to scroll; a reader then hears what it scrolls.
  _scroll->setAccessibleName(QStringLiteral("Week"));
  _scroll->setFrameShape(QFrame::NoFrame);
  // The row gets its size from placeColumns(), which may make it wider than the viewport; a
  // resizable widget would have its size managed by the scroll area instead.
  _scroll->setWidgetResizable(false);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _row = new QWidget(_scroll);
  _row->setObjectName(QStringLiteral("week-row"));
  WeekDayColumnActions actions{
      .openDay =
          [this](const QDateTime& day) {
            if (_onOpenDay) _onOpenDay(day);
          },
      .openCard = [this](const UpcomingCard& card) { openCardSheet(_context, this, card.boardId(), idOf(card)); },
      .openEvent =
          [this](const CalEvent& event) {
            runFromUi(this, _context.messages, QString(), showEventDetails(_context, event), "showing an event");
          },
      .hover = [this](const QDateTime& day, bool over) { hover(day, over); },
      .drop = [this](const WeekCardDrag& drag, const QDateTime& to) { drop(drag, to); },
      .dragChanged = [this](bool active) { setDragActive(active); },
      .row = _scroll,
  };
  // The row owns the columns, and _columns only points at them. They are made once and given other
  // days when the week changes.
  for (WeekDayColumn*& day : _columns) day = new WeekDayColumn(actions, _row);
  _scroll->setWidget(_row);
  // After setWidget, which switches the background filling on.
  _row->setAutoFillBackground(false);
  // The viewport's size decides the column width, and it can differ from the view's own size, so
  // its resize events are the ones to watch.
  _scroll->viewport()->installEventFilter(this);
}

void WeekView::connectHeader() {
  connect(_previous, &QAbstractButton::clicked, this, [this] {
    // The step starts from _date, not from the week's Monday, so the weekday is kept: from
    // Wednesday 16 December back to Wednesday 9 December.
    if (_onDateChanged) _onDateChanged(weekStep(_date, -1));
  });
  connect(_next, &QAbstractButton::clicked, this, [this] {
    if (_onDateChanged) _onDateChanged(weekStep(_date, 1));
  });
  connect(_thisWeek, &OptionChip::tapped, this, [this] {
    if (_onDateChanged) _onDateChanged(dateOnly(_now));
  });
  connect(_plan, &OptionChip::tapped, this, [this] {
    // While a run is busy the chip has no action.
    if (!_planBusy)
      runFromUi(this, _context.messages, QStringLiteral("Plannen is niet gelukt."), planWeek(), "planning the week");
  });
}

// The subscriptions and the timer go first, so none of their callbacks can reach a view that is
// being taken down. The drag sources go before the members do, because the columns' drag actions
// call back into this view.
WeekView::~WeekView() {
  _agendaWatch = {};
  _eventsWatch = Subscription();
  _availabilityWatch = Subscription();
  _ticker.reset();
  // A drag one of the chips holds ends while the view still stands, and says so.
  for (DragSource* source : findChildren<DragSource*>()) delete source;
}

// A date within the week already shown only updates _date, so the subscriptions and the scroll
// position stay: going from 16 to 18 December keeps Monday the 14th.
void WeekView::setDate(const QDateTime& date) {
  _date = date;
  const QDateTime start = weekDays(date)[0];
  if (start != _weekStart) follow(start);
}

// Observes the week of `weekStart`: its events once and each day's agenda in its own column.
void WeekView::follow(const QDateTime& weekStart) {
  // The subscriptions below can fire while they are being made. The flag lets those callbacks
  // store their values without drawing, so the columns are drawn once at the end and not for every
  // callback with half of the week still from before.
  _following = true;
  _weekStart = weekStart;
  // The columns are about to get other days, so a drop target left from the old week would no
  // longer fit.
  _dropDay.reset();
  const std::array<QDateTime, 7> days = weekDays(weekStart);
  for (size_t i = 0; i < days.size(); ++i) {
    _columns[i]->setDay(days[i]);
    _columns[i]->setDropTarget(false);
  }
  // Emptied before subscribing, so the old week's events do not appear under the new days.
  _events = std::make_shared<WeekEvents>(std::vector<CalEvent>());
  _eventsWatch = _context.state.listen(
      eventsProvider(weekViewWindow(weekStart)),
      [this](const AsyncValue<QList<CalEvent>>& value) {
        // Loading or failed: the events last read, or none, for the chips and the busy time alike.
        std::vector<CalEvent> events;
        if (const auto& list = value.currentValueOrNone()) events = weekViewVector(*list);
        // Each read makes a new object instead of changing the shared one.
        _events = std::make_shared<WeekEvents>(std::move(events));
        if (!_following) renderColumns();
      },
      Fire::immediately);
  for (size_t i = 0; i < days.size(); ++i) {
    _agendaWatch[i] = _context.state.listen(
        agendaProvider(days[i]),
        [this, i](const AsyncValue<QList<UpcomingCard>>& value) {
          const auto& cards = value.currentValueOrNone();
          // Without a value the column gets an empty list together with the loading flag, so it
          // can tell a day still loading from an empty one.
          _columns[i]->setCards(cards ? weekViewVector(*cards) : std::vector<UpcomingCard>(), value.isLoading());
          if (!_following) renderColumn(int(i));
        },
        Fire::immediately);
  }
  _following = false;
  renderHeader();
  renderColumns();
  // Asks for one jump to the opening day. If the view is not visible yet, the request stays until
  // placeColumns() or showEvent() tries again.
  _opensOnDay = true;
  openOnDay();
}

void WeekView::renderHeader() {
  _label->setText(weekLabel(_weekStart));
  // The box is hidden rather than the chip inside it, since the box is the item the flow places.
  // The comparison uses Mondays, so any day of the current week hides it.
  _thisWeekBox->setVisible(_weekStart != weekDays(_now)[0]);
  _plan->setText(_planBusy ? QStringLiteral("Bezig…") : QStringLiteral("Plan mijn week"));
  // The two labels differ in width, so the layout is told to measure the chip again.
  _plan->updateGeometry();
}

void WeekView::renderColumn(int index) {
  WeekDayColumn* day = _columns[size_t(index)];
  // The context goes in before render(), so the column draws with the current time, availability
  // and events.
  day->setContext(_now, _availability, _events);
  day->render();
}

void WeekView::renderColumns() {
  for (int i = 0; i < 7; ++i) renderColumn(i);
}

void WeekView::placeColumns() {
  const QSize space = _scroll->viewport()->size();
  const WeekMetrics metrics;
  const WeekColumns columns = weekColumns(space.width(), metrics);
  const int width = int(columns.width);
  const int gap = int(metrics.gap);
  // Seven columns and the six gaps between them. At a width of 128 and a gap of 8 the row is 944
  // px; column 3 starts at 408, and the last one starts at 816 and ends at 944.
  _row->resize(7 * width + 6 * gap, space.height());
  for (int i = 0; i < 7; ++i) _columns[size_t(i)]->setGeometry(i * (width + gap), 0, width, space.height());
  openOnDay();
}

void WeekView::openOnDay() {
  // Once the row has its width on screen: a narrow row would otherwise open on Monday with today
  // out of view.
  if (!_opensOnDay || !_scroll->viewport()->isVisible()) return;
  // Cleared before scrolling, so later resizes and ticks leave the user's own scroll position
  // alone.
  _opensOnDay = false;
  const std::array<QDateTime, 7> days = weekDays(_weekStart);
  const auto today = std::find(days.begin(), days.end(), dateOnly(_now));
  // A week without today opens on Monday. When today is Wednesday the index is 2, which at 128 px
  // columns scrolls to 272, or as far as the scroll bar goes.
  const int index = today == days.end() ? 0 : int(today - days.begin());
  _scroll->horizontalScrollBar()->setValue(_columns[size_t(index)]->x());
}

bool WeekView::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed and still goes on to the viewport.
  if (watched == _scroll->viewport() && event->type() == QEvent::Resize) placeColumns();
  return QWidget::eventFilter(watched, event);
}

void WeekView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  openOnDay();
  // Makes up for ticks that came while the view was hidden, however many there were, with a single
  // one.
  if (_stale) tick();
}

void WeekView::tick() {
  // A covered view renews its time once it shows again.
  if (!isVisible()) {
    _stale = true;
    return;
  }
  _stale = false;
  _now = _context.now();
  // The header is redrawn too, because passing midnight into a new week changes whether the "Deze
  // week" chip shows.
  renderHeader();
  renderColumns();
  retryFailedLoads();
}

// Only what stands in error is asked for again, so days that loaded well cause no requests here.
void WeekView::retryFailedLoads() {
  ProviderContainer& state = _context.state;
  // A day that failed to load keeps what it showed and is asked again; so are the events.
  for (const QDateTime& day : weekDays(_weekStart)) {
    const auto handle = agendaProvider(day);
    if (state.read(handle).isError()) detach(state.notifier(handle)->silentRefresh(), "reloading a day of the week");
  }
  const auto events = eventsProvider(weekViewWindow(_weekStart));
  if (state.read(events).isError()) state.invalidate(events);
}

void WeekView::hover(const QDateTime& day, bool over) {
  if (over) {
    _dropDay = day;
  } else if (_dropDay == day) {
    _dropDay.reset();
  }
  for (WeekDayColumn* column : _columns) column->setDropTarget(_dropDay && column->day() == *_dropDay);
}

void WeekView::drop(const WeekCardDrag& drag, const QDateTime& to) {
  // The mark is cleared before the role check, so a refused drop does not leave a column
  // highlighted.
  _dropDay.reset();
  for (WeekDayColumn* column : _columns) column->setDropTarget(false);
  if (drag.card.role() == BoardRole::viewer) {
    _context.messages.replace(QStringLiteral("Je mag deze taak niet verplaatsen."));
    return;
  }
  // The move and its repair get the container and the two days, not the view, so both can finish
  // after the view is gone.
  ProviderContainer* state = &_context.state;
  runFromUi(
      this, _context.messages, weekViewMove(state, drag.card, to),
      {.repair = repairWhile(*state, [state, from = drag.from, to] { return weekViewReloadDays(state, from, to); }),
       .what = "moving a card to another day"});
}

void WeekView::setDragActive(bool active) { _context.state.notifier(dragActiveProvider)->set(active); }

void WeekView::setPlanBusy(bool busy) {
  _planBusy = busy;
  renderHeader();
}

// Loads the data, makes a plan, asks the user and writes the moves. The view can disappear at any
// co_await, so after one the members are used only once self has been checked; what must go on
// regardless uses the local context and state.
QCoro::Task<void> WeekView::planWeek() {
  // Checked here as well as at the chip, so two runs cannot overlap whoever calls this.
  if (_planBusy) co_return;
  setPlanBusy(true);
  QPointer<WeekView> self(this);
  ScreenContext context = _context;
  ProviderContainer* state = &context.state;
  // The plan covers today and the six days after, whichever week is shown.
  const QDateTime now = context.now();
  const QDateTime today = dateOnly(now);
  std::exception_ptr failure;
  bool applyFailed = false;
  bool noneApplied = false;
  try {
    const QList<UpcomingCard> upcoming = co_await state->future(upcomingCardsProvider);
    const Availability availability = co_await state->future(availabilityProvider);
    std::vector<CalEvent> events;
    std::exception_ptr eventsFailure;
    try {
      const QList<CalEvent> list = co_await state->future(eventsProvider(weekViewWindow(today)));
      events = weekViewVector(list);
    } catch (...) {
      // Planned as if the week had no events.
      eventsFailure = std::current_exception();
    }
    WeekPlanStep step = weekPlanRequest(weekViewVector(upcoming), availability, events, now);
    // The loads may have outlasted the view; then no message or dialog should appear.
    if (!self) co_return;
    if (!step.proposal) {
      _context.messages.replace(step.message);
    } else {
      // Copied before the proposal is moved into the dialog, which keeps it; the moves are needed
      // again for the write.
      std::vector<WeekMove> moves = step.proposal->moves;
      const bool confirmed = co_await showWeekProposalDialog(context, std::move(*step.proposal));
      if (confirmed) {
        // The batch goes on when the view goes away meanwhile.
        const WeekPlanApplied applied = co_await applyWeekMoves(*state, std::move(moves));
        // Failed moves come back as a result, not as an exception, so part of the plan may already
        // be written at this point.
        applyFailed = applied.failed;
        noneApplied = applied.applied == 0;
      }
    }
  } catch (...) {
    // Said by the caller, once the chip has its action back.
    failure = std::current_exception();
  }
  if (!self) co_return;
  // If no move was written the general failure text is shown; if, say, 3 of 5 were, the text says
  // that not everything worked.
  if (applyFailed) {
    _context.messages.replace(noneApplied ? kActionFailed
                                          : QStringLiteral("Niet alles is gelukt. Probeer het opnieuw."));
  }
  setPlanBusy(false);
  // Thrown on only after the chip is free again, so a failed run can be started anew.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorvel
