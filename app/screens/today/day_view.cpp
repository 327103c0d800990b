/*
 * Runs the screen of one day: reads the holders, computes one model from them and gives it to the
 * parts to show. Holder answers, the minute clock, a tray fold and being shown again lead to
 * rebuild(), which collects the inputs in a DayViewData, stops when they equal the last ones, and
 * else computes the model and calls renderDay(). That one ends in placeLimits(), which divides the
 * height. Touches come back as callbacks that open a dialog or start a write. The date is changed
 * from outside: the buttons call _onDateChanged, and setDate() moves the view through follow().
 */
#include "app/screens/today/day_view.h"

#include "app/screens/common/event_details.h"
#include "app/screens/today/day_actions.h"
#include "app/screens/today/day_arc.h"
#include "app/screens/today/day_briefing_view.h"
#include "app/screens/today/day_new_card_dialog.h"
#include "app/screens/today/day_plan_requests.h"
#include "app/screens/today/day_timeline.h"
#include "app/screens/today/day_tray.h"
#include "app/screens/today/day_view_model.h"
#include "app/screens/today/overload_banner.h"
#include "app/screens/today/plan_dialog.h"
#include "app/screens/today/proposal_dialog.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/outside_text.h"
#include "app/state/agenda_provider.h"
#include "app/state/availability_provider.h"
#include "app/state/briefing_folded_provider.h"
#include "app/state/energy_today_provider.h"
#include "app/state/events_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/auto_refresh.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/keys/text_field_focus.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/typed_text.h"
#include "platform/async_value.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace quorvel {

// Everything one build computes from, and the model that points into it: the timeline, the arc
// and the actions share it through an aliasing pointer, so nothing they hold dangles. A list equal
// to the one of the build before is that build's own, shared: a minute or a refresh that brings
// back the same cards copies none.
struct DayViewData {
  // One input list in two forms: as read, and as the vector the model points into. Passing on the
  // vector of the build before makes pointer equality stand for equal content, which sameInput()
  // relies on.
  template <typename T>
  struct Shared {
    QList<T> read;  // as the holder gave it, for the next build to compare with
    std::shared_ptr<const std::vector<T>> list;

    // The holder's list, this build's when it equals that; else copied.
    static Shared of(const std::optional<QList<T>>& value, const Shared* before) {
      // No value yet reads as an empty list, so the model sees no difference between a list still
      // loading and one without entries.
      QList<T> read = value.value_or(QList<T>());
      if (before && before->read == read) return {std::move(read), before->list};
      auto list = std::make_shared<const std::vector<T>>(read.begin(), read.end());
      return {std::move(read), std::move(list)};
    }
  };

  QDateTime date;
  QDateTime now;
  Shared<UpcomingCard> cards;
  Shared<CalEvent> events;
  Shared<UpcomingCard> upcoming;
  std::optional<Availability> availability;
  int energy = 0;
  bool folded = false;
  // Computed last, once the inputs above are in place. Its pointers go into the lists' vectors,
  // which stay put on the heap as long as this struct holds them.
  DayModel model;

  // A refresh mostly brings back what is shown: then there is nothing to build.
  bool sameInput(const DayViewData& other) const {
    // The three lists are compared by pointer, which holds because Shared::of() was given the
    // other build's lists. `now` counts as input, so a new minute is enough to build again.
    return date == other.date && now == other.now && cards.list == other.cards.list &&
           events.list == other.events.list && upcoming.list == other.upcoming.list &&
           availability == other.availability && energy == other.energy && folded == other.folded;
  }
};

namespace {

struct DayViewMetrics {
  int spinner = 40;
  int margin = 16;
  int navGap = 4;
  int navIcon = 18;
  int toolIcon = 20;
  TextStyle dayLabelText = TextStyle::navLabel;
  TextStyle summaryText = TextStyle::caption;
  int summaryInset = 4;
  int summaryGap = 8;
  int pillGap = 6;
  int allDayGap = 8;
  int bannerGap = 10;
  int partGap = 8;
  double briefingShare = 0.42;
  double trayShare = 0.36;
  int trayMin = 120;
  int timelineLeast = 2 * 56;     // two hours of the grid: below that the column above the tray scrolls
  int timelineScrolled = 5 * 56;  // the timeline's height in a column that scrolls
  int pillPaddingX = 10;
  int pillPaddingY = 4;
  int pillDot = 8;
  int pillDotGap = 6;
  TextStyle pillText = TextStyle::captionSmall;
  double pillOutline = 0.6;
};
constexpr DayViewMetrics kDayView;
constexpr std::chrono::seconds kDayViewInterval{60};

template <typename T>
std::vector<T> dayViewList(const std::optional<QList<T>>& list) {
  if (!list) return {};
  return std::vector<T>(list->begin(), list->end());
}

// `day` comes by value because the coroutine can run on after the caller has returned; `state` is
// a reference and has to outlive it. The events are invalidated and not waited for; the agenda is,
// so the task ends with its refresh.
QCoro::Task<void> dayViewRefresh(ProviderContainer& state, QDateTime day) {
  state.invalidate(eventsProvider);
  const auto agenda = state.notifier(agendaProvider(day));
  co_await agenda->silentRefresh();
}

// "Hele dag · Titel": an outlined pill with the event's colour; a tap shows the event.
class DayAllDayPill final : public FocusRingButton {
public:
  explicit DayAllDayPill(QWidget* parent) : FocusRingButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  void setEvent(const CalEvent& event) {
    setObjectName(QStringLiteral("all-day-") + event.calendarId() + QStringLiteral("-") + event.uid());
    const QColor color = boardColorOf(event.color());
    const QString shown = QStringLiteral("Hele dag · ") + isolatedName(event.title());
    // The same event again at the next build: nothing to paint.
    if (color == _color && shown == text()) return;
    _color = color;
    setText(shown);
    updateGeometry();
    update();
  }
  // Beside the text stand 10 + 8 + 6 + 10 = 34 pixels, so a text of 60 asks for 94. paintEvent()
  // counts the same way back: 94 - 24 - 10 leaves 60, just enough to draw it whole.
  QSize sizeHint() const override {
    const QFontMetricsF metrics(textFont(kDayView.pillText));
    return {int(std::ceil(2 * kDayView.pillPaddingX + kDayView.pillDot + kDayView.pillDotGap +
                          metrics.horizontalAdvance(text()))),
            int(std::ceil(2 * kDayView.pillPaddingY + std::max<double>(metrics.height(), kDayView.pillDot)))};
  }
  // Small enough for the dot alone, so a narrow row shortens the title instead of growing wider
  // than the view.
  QSize minimumSizeHint() const override { return {2 * kDayView.pillPaddingX + kDayView.pillDot, sizeHint().height()}; }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the one pixel outline falls on whole pixels and is not cut at the edge;
    // half the height as radius rounds the ends fully.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;
    p.setPen(QPen(withOpacity(palette.muted, kDayView.pillOutline), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(shape, radius, radius);
    const double middle = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    p.drawEllipse(QRectF(kDayView.pillPaddingX, middle - kDayView.pillDot / 2.0, kDayView.pillDot, kDayView.pillDot));
    const QFont font = textFont(kDayView.pillText);
    const double x = kDayView.pillPaddingX + kDayView.pillDot + kDayView.pillDotGap;
    const double w = std::max(0.0, width() - x - kDayView.pillPaddingX);
    p.setFont(font);
    p.setPen(palette.muted);
    p.drawText(QRectF(x, 0, w, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(font).elidedText(text(), Qt::ElideRight, w));
  }

private:
  QColor _color;
};

// The calendar is part of the key because two calendars may carry the same uid; with the uid alone
// their pills would be taken for one.
QString dayViewEventKey(const CalEvent& event) { return event.calendarId() + QStringLiteral("-") + event.uid(); }

}  // namespace

// The day's all-day events as wrapping pills.
class DayView::AllDayRow final : public QWidget {
public:
  AllDayRow(std::function<void(const CalEvent&)> onTap, QWidget* parent)
      : QWidget(parent),
        _onTap(std::move(onTap)),
        _pills({.key = &dayViewEventKey,
                .make = [this](const CalEvent& event) { return makePill(event); },
                .update = [](DayAllDayPill* pill, const CalEvent& event) { pill->setEvent(event); }}) {
    setObjectName(QStringLiteral("all-day-row"));
    _pills.setLayout(new FlowLayout(kDayView.pillGap, kDayView.pillGap, this));
  }
  void setEvents(const std::vector<const CalEvent*>& events) {
    QList<CalEvent> records;
    records.reserve(qsizetype(events.size()));
    // Copied out of the model, so the records of the pills do not depend on the model staying
    // alive.
    for (const CalEvent* event : events) records.append(*event);
    _pills.sync(records);
    // Hidden when empty, which also makes placeLimits() leave it out of the sum.
    setVisible(!records.isEmpty());
  }

private:
  DayAllDayPill* makePill(const CalEvent& event) {
    auto* pill = new DayAllDayPill(this);
    pill->setEvent(event);
    const QString key = dayViewEventKey(event);
    // The key is captured, not the event: the record looked up at the tap is the one of the last
    // sync, also when the title or time changed since the pill was made. With no record the tap
    // does nothing.
    connect(pill, &QAbstractButton::clicked, this, [this, key] {
      if (const CalEvent* shown = _pills.record(key)) _onTap(*shown);
    });
    return pill;
  }

  std::function<void(const CalEvent&)> _onTap;
  KeyedChildren<CalEvent, DayAllDayPill> _pills;
};

DayView::DayView(ScreenContext& context, QDateTime date, std::function<void(const QDateTime&)> onDateChanged,
                 QWidget* parent)
    : QWidget(parent),
      _context(context),
      _date(dateOnly(date)),
      _onDateChanged(std::move(onDateChanged)),
      _now(context.now()) {
  setObjectName(QStringLiteral("day-view"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kDayView.margin, 0, kDayView.margin, 0);
  column->setSpacing(kDayView.partGap);
  column->addLayout(buildNav());

  _body = new PageStates(QStringLiteral("day"), {.spinner = kDayView.spinner}, this);
  buildDayArea();
  _body->addWidget(_dayArea);
  column->addWidget(_body, 1);

  // From here on rebuild() can run, and it touches the body, the parts and the navigation, so they
  // are built first. follow() comes last and makes the first build.
  startClocks();
  followHolders();
  follow();
}

QHBoxLayout* DayView::buildNav() {
  auto* nav = new QHBoxLayout;
  nav->setSpacing(kDayView.navGap);
  auto* previous = new Button(Icon::caretLeft, QStringLiteral("Vorige dag"), this);
  previous->setObjectName(QStringLiteral("day-previous"));
  previous->setMetrics({.paddingX = 6, .paddingY = 6, .iconSize = double(kDayView.navIcon)});
  previous->setTone(Tone::ink);
  nav->addWidget(previous);
  _dayLabel = new Button(ButtonKind::text, QString(), this);
  _dayLabel->setObjectName(QStringLiteral("day-label"));
  _dayLabel->setTone(Tone::ink);
  ButtonMetrics dayLabel = buttonMetrics(ButtonKind::text);
  dayLabel.label = kDayView.dayLabelText;
  _dayLabel->setMetrics(dayLabel);
  nav->addWidget(_dayLabel);
  auto* next = new Button(Icon::caretRight, QStringLiteral("Volgende dag"), this);
  next->setObjectName(QStringLiteral("day-next"));
  next->setMetrics({.paddingX = 6, .paddingY = 6, .iconSize = double(kDayView.navIcon)});
  next->setTone(Tone::ink);
  nav->addWidget(next);
  nav->addStretch(1);
  _todayChip = new OptionChip(QStringLiteral("Vandaag"), false, std::nullopt, this);
  _todayChip->setCommand(true);
  _todayChip->setObjectName(QStringLiteral("day-today"));
  nav->addWidget(_todayChip);
  auto* calendars = new Button(Icon::calendar, QStringLiteral("Agenda's"), this);
  calendars->setObjectName(QStringLiteral("calendars-button"));
  calendars->setMetrics({.paddingX = 6, .paddingY = 6, .iconSize = double(kDayView.toolIcon)});
  calendars->setTone(Tone::muted);
  nav->addWidget(calendars);
  auto* availability = new Button(Icon::clock, QStringLiteral("Tijd voor taken"), this);
  availability->setObjectName(QStringLiteral("availability-button"));
  availability->setMetrics({.paddingX = 6, .paddingY = 6, .iconSize = double(kDayView.toolIcon)});
  availability->setTone(Tone::muted);
  nav->addWidget(availability);

  connect(previous, &QAbstractButton::clicked, this, [this] { go(-1); });
  connect(next, &QAbstractButton::clicked, this, [this] { go(1); });
  connect(_dayLabel, &QAbstractButton::clicked, this, [this] { detach(pickDay(), "picking a day"); });
  // Today is taken from _now, which the clocks keep up to date, so after midnight the chip leads
  // to the new day.
  connect(_todayChip, &OptionChip::tapped, this, [this] { _onDateChanged(dateOnly(_now)); });
  connect(calendars, &QAbstractButton::clicked, this, [this] { detach(openLinkedCalendars(_context)); });
  connect(availability, &QAbstractButton::clicked, this, [this] {
    // Read at the click, not kept: the dialog starts from the latest availability, or from the
    // default while none is known.
    const AsyncValue<Availability> shown = _context.state.read(availabilityProvider);
    detach(openAvailability(_context, shown.currentValueOrNone().value_or(defaultAvailability())));
  });
  return nav;
}

// The tray is a sibling of the scroll area and not part of its column, so it stays in view at the
// bottom while the column scrolls.
void DayView::buildDayArea() {
  _dayArea = new QWidget(_body);
  _dayArea->setObjectName(QStringLiteral("day-area"));
  auto* area = new QVBoxLayout(_dayArea);
  area->setContentsMargins(0, 0, 0, 0);
  area->setSpacing(0);
  // On a low window the column above the tray scrolls, rather than squeezing its parts.
  _columnScroll = new QScrollArea(_dayArea);
  _columnScroll->setObjectName(QStringLiteral("day-column-scroll"));
  _columnScroll->setFrameShape(QFrame::NoFrame);
  _columnScroll->setWidgetResizable(true);
  _columnScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _columnScroll->viewport()->setAutoFillBackground(false);
  _column = new QWidget;
  _column->setObjectName(QStringLiteral("day-column"));
  _column->setAutoFillBackground(false);
  // Both are watched because placeLimits() depends on the body's height and on the column's width,
  // at which texts wrap.
  _column->installEventFilter(this);
  _body->installEventFilter(this);
  auto* day = new QVBoxLayout(_column);
  day->setContentsMargins(0, 0, 0, 0);
  day->setSpacing(0);
  buildDayHead(day);
  buildBriefing(day);
  buildTimeline(day);
  buildTray();
  _columnScroll->setWidget(_column);
  area->addWidget(_columnScroll, 1);
  area->addWidget(_tray);
}

void DayView::buildDayHead(QVBoxLayout* day) {
  _summary = new PlainLabel(QString(), TextStyle::small, Tone::muted, _column);
  _summary->setObjectName(QStringLiteral("day-summary"));
  _summary->setFont(textFont(kDayView.summaryText));
  _summary->setContentsMargins(kDayView.summaryInset, 0, 0, 0);
  day->addWidget(_summary);
  day->addSpacing(kDayView.summaryGap);
  _allDay = new AllDayRow([this](const CalEvent& event) { openEvent(event); }, _column);
  _allDay->setContentsMargins(0, 0, 0, kDayView.allDayGap);
  day->addWidget(_allDay);
  _banner = new OverloadBanner(_column);
  day->addWidget(_banner);
  // The gap under the banner goes with it.
  _bannerGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  day->addItem(_bannerGap);
  _arc = new DayArc(
      _context, [this](const UpcomingCard& card) { openCard(card); }, _column);
  day->addWidget(_arc);
}

void DayView::buildBriefing(QVBoxLayout* day) {
  // Fold and energy go to their holders and not to the view; followHolders() listens to both, so
  // the change comes back through rebuild(). The widget has no parent yet: setWidget() below gives
  // it one, and with that its owner.
  _briefing =
      new DayBriefing({.onFold = [this](bool folded) { _context.state.notifier(briefingFoldedProvider)->set(folded); },
                       .onEnergy = [this](int level) { _context.state.notifier(energyTodayProvider)->set(level); },
                       .onPick = [this](const FocusPick& pick) { openCard(pick.card); },
                       .onPlanFocus = [this] { detach(planFocus(), "planning the focus"); },
                       .onReplan = [this] { detach(replan(), "replanning the day"); },
                       .onCloseDay = [this] { detach(closeDay(), "closing the day"); }});
  _briefingScroll = new QScrollArea(_column);
  _briefingScroll->setObjectName(QStringLiteral("briefing-scroll"));
  _briefingScroll->setFrameShape(QFrame::NoFrame);
  _briefingScroll->setWidgetResizable(true);
  _briefingScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _briefingScroll->viewport()->setAutoFillBackground(false);
  _briefingScroll->setWidget(_briefing);
  day->addWidget(_briefingScroll);
}

void DayView::buildTimeline(QVBoxLayout* day) {
  _timeline = new DayTimeline(
      _context,
      {.onEvent = [this](const CalEvent& event) { openEvent(event); },
       .onOpen = [this](const UpcomingCard& card) { openCard(card); },
       .onToggle = [this](const UpcomingCard& card) { toggle(card); },
       .onChange = [this](const UpcomingCard& card, int start, int minutes) { change(card, start, minutes); },
       .onNewAt = [this](int minute) { detach(newAt(minute), "a new card at a time"); }},
      _column);
  // The timeline takes what the other parts leave; its own height hint would make the column
  // scroll where it need not.
  _timeline->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  // The one part of the column with a stretch, so it gets the height left over.
  day->addWidget(_timeline, 1);
}

void DayView::buildTray() {
  _tray =
      new DayTray({.onToggle =
                       [this] {
                         if (_model) _trayOpen.toggle(int(_model->agenda.due.size()));
                         // The tray's state is no input of the model: built again all the same.
                         _built.reset();
                         rebuild();
                       },
                   .onPlan = [this](const UpcomingCard& card) { detach(planFromTray(card), "planning a tray card"); },
                   .onComplete = [this](const UpcomingCard& card) { toggle(card); }},
                  _dayArea);
}

void DayView::startClocks() {
  // The minute clock ticks while the view is shown, also under a dialog or the card sheet, so the
  // now line and the evening are right when the cover goes. Under an opaque page the view is
  // hidden and catches up when shown again.
  _minuteTimer = _context.timers.start(kDayViewInterval, true, [this] {
    if (!isVisible()) return;
    _now = _context.now();
    rebuild();
  });
  // The background refresh, only while nothing covers the view.
  ProviderContainer& state = _context.state;
  _refresh = new AutoRefresh(this,
                             {.interval = kDayViewInterval,
                              .onRefresh = [this, &state]() -> QCoro::Task<void> {
                                // The minute clock, started at the same moment, has just rebuilt
                                // the day with this time: a second build would change nothing.
                                const QDateTime now = _context.now();
                                // A difference under a second means the minute clock just ran: 15
                                // ms apart skips the build, 30 s apart does it. The absolute value
                                // also covers a clock that was set back.
                                if (std::abs(now.msecsTo(_now)) >= 1000) {
                                  _now = now;
                                  rebuild();
                                }
                                // While someone types, this round refreshes nothing: the caller
                                // expects a task, so it gets one that is finished at once, and the
                                // next interval tries again.
                                if (isTypingInTextField()) return []() -> QCoro::Task<void> { co_return; }();
                                return dayViewRefresh(state, _date);
                              },
                              .onlyWhenRouteCurrent = true},
                             _context.lifecycle, _context.timers);
}

// These four do not depend on the day, so they are followed once; the agenda and the events are
// followed anew per day in follow(). The callbacks ignore the value they get, since rebuild()
// reads the holders itself.
void DayView::followHolders() {
  ProviderContainer& state = _context.state;
  _availability = state.listen(availabilityProvider, [this](const auto&) { rebuild(); });
  _upcoming = state.listen(upcomingCardsProvider, [this](const auto&) { rebuild(); });
  _energy = state.listen(energyTodayProvider, [this](const auto&) { rebuild(); });
  _folded = state.listen(briefingFoldedProvider, [this](const auto&) { rebuild(); });
}

DayView::~DayView() {
  // The clock and the subscriptions stop first: their callbacks run rebuild(), which would reach
  // into the parts that are deleted below.
  _minuteTimer.reset();
  _agenda = Subscription();
  _events = Subscription();
  _availability = Subscription();
  _upcoming = Subscription();
  _energy = Subscription();
  _folded = Subscription();
  // While the context and the model still stand: the parts that hold them go first.
  delete _body;
}

void DayView::setDate(const QDateTime& date) {
  const QDateTime day = dateOnly(date);
  if (day == _date) return;
  _date = day;
  follow();
}

void DayView::follow() {
  ProviderContainer& state = _context.state;
  // Once per day shown: each local midnight is a call into the C library's zone.
  _eventsWindow = eventsRange(_date);
  // rebuild() and shownEvents() read the events with this same window. It has to be set before
  // they run, or they would ask for another window than the one followed here.
  const auto [from, to] = _eventsWindow;
  // Assigning drops the subscription of the day before, so its answers no longer cause a build.
  _agenda = state.listen(agendaProvider(_date), [this](const auto&) { rebuild(); });
  _events = state.listen(eventsProvider(DateWindow{from, to}), [this](const auto&) { rebuild(); });
  // Named here, with the day: a rebuild runs for every answer and every minute.
  _dayLabel->setText(formatDutch(_date, QStringLiteral("EEEE d MMMM")));
  rebuild();
}

void DayView::rebuild() {
  ProviderContainer& state = _context.state;
  // Offered only away from today, and judged by _now, so it appears by itself when midnight
  // passes.
  _todayChip->setVisible(_date.date() != localDate(_now));
  const AsyncValue<QList<UpcomingCard>> agenda = state.read(agendaProvider(_date));
  // An error goes before a value: a failed agenda shows the failure also when an older value is
  // still there. Clearing both pointers makes the next good answer build afresh, and makes the
  // planning steps stop while there is no model.
  if (agenda.isError() || !agenda.hasValue()) {
    _model.reset();
    _built.reset();
    if (agenda.isError()) {
      _body->showFailure(loadFailureText(QStringLiteral("Kon de dag niet laden."), agenda.failure()));
    } else {
      _body->showLoading();
    }
    return;
  }
  const auto [from, to] = _eventsWindow;
  auto data = std::make_shared<DayViewData>();
  data->date = _date;
  data->now = _now;
  const DayViewData* built = _built.get();
  data->cards = DayViewData::Shared<UpcomingCard>::of(agenda.currentValueOrNone(), built ? &built->cards : nullptr);
  data->events = DayViewData::Shared<CalEvent>::of(
      state.read(eventsProvider(DateWindow{from, to})).currentValueOrNone(), built ? &built->events : nullptr);
  data->upcoming = DayViewData::Shared<UpcomingCard>::of(state.read(upcomingCardsProvider).currentValueOrNone(),
                                                         built ? &built->upcoming : nullptr);
  data->availability = state.read(availabilityProvider).currentValueOrNone();
  data->energy = state.read(energyTodayProvider);
  data->folded = state.read(briefingFoldedProvider);
  // Returning here leaves the body on the day area: _built is cleared whenever the loading or
  // failure page goes up, so an equal build means the day is already shown.
  if (_built && _built->sameInput(*data)) return;
  data->model = dayModelFor({.date = data->date,
                             .now = data->now,
                             .dayCards = *data->cards.list,
                             .events = *data->events.list,
                             .upcoming = *data->upcoming.list,
                             .availability = data->availability,
                             .energy = data->energy,
                             .briefingFolded = data->folded,
                             .openSeen = &_openSeen[_date.date()]});
  // Added after the model is computed, so this build saw the ids gathered by the builds before it
  // and the next one sees these too. The set is kept per date, so going to another day starts or
  // resumes its own.
  _openSeen[_date.date()].unite(openCardIds(data->model.agenda));
  _built = data;
  const std::shared_ptr<const DayModel> model(data, &data->model);
  _model = model;
  renderDay(model);
  _body->setCurrentWidget(_dayArea);
  // Once per day: later builds leave the place the user scrolled to. The call waits for the event
  // loop so that the new layout can be done first, and it is bound to the timeline, so it lapses
  // when that is gone.
  if (_scrolledDay != _date) {
    _scrolledDay = _date;
    QTimer::singleShot(0, _timeline, [this] {
      if (isVisible()) _timeline->scrollToStart();
    });
  }
}

void DayView::renderDay(const std::shared_ptr<const DayModel>& model) {
  const DayModel& m = *model;
  _summary->setText(m.summary);
  _allDay->setEvents(m.allDay);
  if (m.overload) {
    // Stays empty when the warning names no day. The day is copied into the callback, as the model
    // can be replaced before the tap.
    std::function<void()> tap;
    if (const std::optional<QDateTime> day = m.overload->day) tap = [this, day = *day] { _onDateChanged(day); };
    _banner->setWarning(m.overload->message, std::move(tap));
  }
  _banner->setVisible(m.overload.has_value());
  const int bannerGap = m.overload ? kDayView.bannerGap : 0;
  // A spacer that changes size does not tell its layout, so the layout is invalidated by hand, and
  // just when the height differs.
  if (_bannerGap->sizeHint().height() != bannerGap) {
    _bannerGap->changeSize(0, bannerGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->layout()->invalidate();
  }
  const bool folded = _context.state.read(briefingFoldedProvider);
  // Unfolded again, the arc draws itself anew.
  if (!folded && _arc->isHidden()) _arc->replayReveal();
  // After the test above, which has to see the arc as the build before left it.
  _arc->setVisible(!folded);
  _arc->setDay(_date, _now, model);
  _briefing->setInput({.load = m.load,
                       .isToday = m.isToday,
                       .evening = m.evening,
                       .folded = folded,
                       .picks = m.focusPicks,
                       .canPlanPicks = m.picksNeedTime,
                       .energy = _context.state.read(energyTodayProvider),
                       .doneToday = m.doneToday,
                       .openCount = m.agenda.openCount,
                       .tomorrow = m.tomorrowLoad});
  _timeline->setDay(_date, _now, model);
  _tray->setVisible(!m.agenda.due.empty());
  // Last, because the heights depend on the texts and the visibility just set.
  placeLimits();
}

// Divides the body's height. Say it is 1000, the fixed parts take 100, the tray 200 and the
// briefing wants 500: the briefing is capped at 0.42 * 1000 = 420, which leaves 280 for the
// timeline, more than 112, so the column stands still. At 600 the cap is 252 and 48 is left, so
// the column scrolls: the briefing gets its 500, the timeline 5 * 56 = 280, and the column becomes
// 100 + 500 + 280 = 880 high.
void DayView::placeLimits() {
  const int h = _body->height();
  // What the parts above the briefing and the gaps take; none of them gives way.
  auto* day = _column->layout();
  // Wrapping parts are measured at this width; their plain hint could give the height at another
  // one.
  const int width = _columnScroll->viewport()->width();
  int fixed = 0;
  for (int i = 0; i < day->count(); ++i) {
    QLayoutItem* item = day->itemAt(i);
    QWidget* widget = item->widget();
    // The briefing and the timeline are shared out below, and hidden parts take no room. The
    // widget test before isEmpty() matters: a spacer also reports empty, yet its height has to be
    // counted.
    if (widget == _briefingScroll || widget == _timeline || (widget && item->isEmpty())) continue;
    const int hint = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    // A part is not laid out below its minimum, so a smaller hint would make the sum too low.
    fixed += std::max(hint, item->minimumSize().height());
  }
  const int briefingOwn =
      _briefing->hasHeightForWidth() ? _briefing->heightForWidth(width) : _briefing->sizeHint().height();
  const int briefingCap = std::min(briefingOwn, int(kDayView.briefingShare * h));
  const bool tray = _model && !_model->agenda.due.empty();
  // 0.36 of 300 is 108, so the minimum of 120 counts; of 600 it is 216.
  const int trayLimit = std::max(int(kDayView.trayShare * h), kDayView.trayMin);
  int trayHeight = 0;
  if (tray) {
    const int count = int(_model->agenda.due.size());
    _tray->setCards(_model->agenda.due, _date, _now, _trayOpen.isOpen(count), trayLimit);
    trayHeight = _tray->heightFor(trayLimit);
  }
  _tray->setFixedHeight(trayHeight);
  // The tray up to its limit, the briefing at its own height up to its share (scrolling inside
  // past that), the timeline what is left. Only when that is less than the timeline's least does
  // the column above the tray scroll as a whole: the briefing then at its full height, so its
  // buttons are never shut in a sliver, and the timeline at its five hours.
  const bool scrolls = h - trayHeight - fixed - briefingCap < kDayView.timelineLeast;
  const int briefingHeight = scrolls ? briefingOwn : briefingCap;
  // Inside the column's scroll area these heights hold no page tall; each resize places them again.
  _briefingScroll->setMinimumHeight(briefingHeight);
  _briefingScroll->setMaximumHeight(briefingHeight);
  _timeline->setMinimumHeight(scrolls ? kDayView.timelineScrolled : kDayView.timelineLeast);
  // Zero lets the column follow the viewport again; a minimum left from a lower window would keep
  // it scrolling.
  _column->setMinimumHeight(scrolls ? fixed + briefingHeight + kDayView.timelineScrolled : 0);
  _columnScroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool DayView::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == _column || watched == _body) && event->type() == QEvent::Resize) placeLimits();
  return QWidget::eventFilter(watched, event);
}

void DayView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!_wasHidden) return;
  // The minute timer stood still while the page was covered.
  _wasHidden = false;
  // The time is renewed before the build; with the old one the inputs could be equal and the build
  // would stop short.
  _now = _context.now();
  rebuild();
}

void DayView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimised window sends a spontaneous hide while isVisible() stays true: the minute clock
  // goes on then and there is nothing to catch up on.
  if (!event->spontaneous()) _wasHidden = true;
}

void DayView::go(int days) { _onDateChanged(stepDay(_date, days)); }

DayWrites DayView::writes() const {
  return {.state = _context.state, .messages = &_context.messages, .day = _date, .now = _now};
}

void DayView::openCard(const UpcomingCard& card) { openCardSheet(_context, this, card.boardId(), card.card().id()); }

void DayView::openEvent(const CalEvent& event) { detach(showEventDetails(_context, event), "showing an event"); }

void DayView::change(const UpcomingCard& card, int start, int minutes) {
  runFromUi(this, _context.messages, QString(),
            scheduleOnDay(writes(), card, start, minutes, changedLabel(card, _date, start, minutes)), "moving a block");
}

void DayView::toggle(const UpcomingCard& card) {
  // Said while the bar exists, also once the view has gone: the write runs to its end.
  runFromUi(
      &_context.messages, _context.messages, toggleOnDay(writes(), card),
      {.failureText = QStringLiteral("Afvinken is niet gelukt."), .besideShown = true, .what = "ticking a card off"});
}

QCoro::Task<void> DayView::pickDay() {
  // The view can be deleted while the picker is open, and the coroutine may then still resume.
  // `self` is tested after the wait, before a member is touched; an empty answer changes nothing.
  QPointer<DayView> self(this);
  const std::optional<QDate> day = co_await _context.pickers.date(
      _dayLabel, pickerStartDate(_date),
      {.title = QStringLiteral("Dag kiezen"), .first = kPickerFirstDate, .last = kPickerLastDate});
  if (!self || !day) co_return;
  _onDateChanged(dateOnly(QDateTime(*day, QTime(0, 0))));
}

// Runs again until the card is added: a failed write opens the dialog anew at the same minute with
// the last input as `typed`. It ends on success, on an empty answer, when the view is gone, or
// when the day does not come back on top.
QCoro::Task<void> DayView::newAt(int minute, std::optional<DayNewCard> typed) {
  QPointer<DayView> self(this);
  const std::optional<DayNewCard> result = co_await showDayNewCardDialog(_context.navigator, minute, typed);
  if (!self || !result) co_return;
  const bool added = co_await addOnDay(writes(), minute, result->minutes, result->text);
  if (!self || added) co_return;
  // The dialog comes back with what was typed, once the day is on top again.
  const bool onTop = co_await whenOnTop(this, _context.navigator);
  if (!self || !onTop) co_return;
  co_await newAt(minute, result);
}

// The card comes by value, since the row that gave it can be changed or deleted while the dialog
// is open.
QCoro::Task<void> DayView::planFromTray(UpcomingCard card) {
  QPointer<DayView> self(this);
  if (card.role() == BoardRole::viewer) {
    openCard(card);
    co_return;
  }
  const std::shared_ptr<const DayModel> model = _model;
  if (!model) co_return;
  // A card without a duration counts as half an hour when the suggestion is computed.
  const int minutes = card.card().durationMinutes().value_or(30);
  const AsyncValue<Availability> shown = _context.state.read(availabilityProvider);
  const auto [from, to] = _eventsWindow;
  const std::vector<CalEvent> events =
      dayViewList(_context.state.read(eventsProvider(DateWindow{from, to})).currentValueOrNone());
  const std::optional<int> suggestion = traySuggestion(model->layout.blocks, _date, minutes, events, _now,
                                                       shown.currentValueOrNone().value_or(defaultAvailability()));
  const std::optional<PlanDialogResult> chosen = co_await showPlanDialog(_context, card, suggestion);
  if (!self || !chosen) co_return;
  runFromUi(this, _context.messages, QString(),
            scheduleOnDay(writes(), card, chosen->minute, chosen->minutes, plannedAtLabel(chosen->minute)),
            "planning a tray card");
}

std::vector<CalEvent> DayView::shownEvents() const {
  // The same window as follow() listens to. The list is empty while the holder has no events yet.
  const auto [from, to] = _eventsWindow;
  return dayViewList(_context.state.read(eventsProvider(DateWindow{from, to})).currentValueOrNone());
}

// A planning step says why it has nothing to propose, or asks before it applies its proposal.
QCoro::Task<void> DayView::proposeAndApply(DayPlanStep step, const char* what) {
  QPointer<DayView> self(this);
  if (!step.proposal) {
    if (!step.message.isEmpty()) _context.messages.replace(step.message);
    co_return;
  }
  // The step lives in this coroutine's frame, so the proposal stays valid while the dialog is
  // open. `what` is a bare pointer that is used again after the wait; the callers pass literals.
  const bool confirmed = co_await showProposalDialog(_context.navigator, *step.proposal);
  if (!self || !confirmed) co_return;
  // Detached, so this step is done once the write has started and does not wait for its end.
  detach(applyDayPlan(writes(), step.proposal->undoLabel, step.proposal->moves, step.proposal->postponed), what);
}

QCoro::Task<void> DayView::replan() {
  // A share of its own, so a rebuild during the question can replace _model without taking this
  // one away.
  const std::shared_ptr<const DayModel> model = _model;
  if (!model) co_return;
  co_await proposeAndApply(replanRequest(model->agenda, model->availability, _context.state.read(energyTodayProvider),
                                         shownEvents(), _date, _now),
                           "replanning the day");
}

QCoro::Task<void> DayView::planFocus() {
  const std::shared_ptr<const DayModel> model = _model;
  if (!model) co_return;
  co_await proposeAndApply(
      focusRequest(model->focusPicks, model->agenda, model->availability, shownEvents(), _date, _now),
      "planning the focus");
}

QCoro::Task<void> DayView::closeDay() {
  const std::shared_ptr<const DayModel> model = _model;
  if (!model) co_return;
  // Needs just the agenda; a step without a proposal ends as a message in proposeAndApply(), if it
  // has one.
  co_await proposeAndApply(closeDayRequest(model->agenda), "closing the day");
}

}  // namespace quorvel
