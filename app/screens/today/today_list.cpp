/*
 * Shows the upcoming cards as a scrolling list, grouped by urgency, with loading, failure and
 * empty pages beside it. A change in the cards or the boards runs showCards, which picks the page
 * and flattens the groups into headings and rows. Rows::setEntries gives each entry a fixed
 * position on a tall canvas, and place() then keeps widgets only for the entries near the view and
 * the focused one. A row paints its own texts and starts the two actions, opening the board and
 * snoozing the card.
 */
#include "app/screens/today/today_list.h"

#include "app/screens/common/snooze_menu.h"
#include "app/screens/today/day_actions.h"
#include "app/screens/today/upcoming_groups.h"
#include "app/services/date_utils.h"
#include "app/services/outside_text.h"
#include "app/state/boards_notifier.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "platform/async_value.h"
#include "platform/provider_container.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel {

namespace {

// The canvas adds up positions from rowHeight while each row fixes itself to the same value, so
// both must read it from here.
struct TodayListMetrics {
  int spinner = 40;
  int margin = 16;
  int fabRoom = 80;  // under the last row: the page's quick-add button stands there
  int headingGap = 8;
  int groupGap = 16;
  int rowHeight = 56;
  int rowRadius = 12;
  int rowPadding = 12;
  int strip = 4;
  int stripHeight = 32;
  int stripGap = 12;
  int dateGap = 8;
  TextStyle subText = TextStyle::caption;
  TextStyle dateText = TextStyle::caption;
};
constexpr TodayListMetrics kTodayList;

// One entry of the list: a group's heading, or a card's row.
struct TodayListEntry {
  // Identifies the entry's widget between updates, so it must be unique in the list; the prefixes
  // keep headings and cards apart.
  QString key;
  QString heading;  // set for a heading only
  // Left at its default for a heading, so look at `heading` before using it.
  UpcomingCard card;
  bool overdue = false;
  bool snooze = true;
};

// A card of the list on a surface panel: its board's strip, title, board and list, date and the
// snooze control; a tap opens the board.
class TodayListRow final : public QWidget {
public:
  TodayListRow(ScreenContext& context, QWidget* parent) : QWidget(parent), _context(context) {
    setFixedHeight(kTodayList.rowHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(this, QAccessible::ListItem);
    setAccessiblePressable(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, kTodayList.rowPadding, 0);
    // The stretch comes first and pushes the snooze button, added later, to the right edge. The
    // texts are painted, not laid out.
    row->addStretch(1);
    _layout = row;
  }

  // Fills a new row and also refreshes a standing one, so everything drawn or read aloud from the
  // entry must be derived again here.
  void setEntry(const TodayListEntry& entry) {
    _entry = entry;
    setObjectName(QStringLiteral("upcoming-") + entry.card.card().id());
    const std::optional<QDateTime> day = listDate(entry.card);
    _date = day ? formatDutch(day->toLocalTime(), QStringLiteral("d MMM")) : QString();
    _sub = isolatedName(entry.card.boardName()) + QStringLiteral(" • ") + isolatedName(entry.card.listName());
    // The button is made the first time an entry allows snoozing, and after that only shown or
    // hidden. A row that never allows it never builds one.
    if (entry.snooze && !_snooze) {
      _snooze = new SnoozeButton(
          _context, [this](Snooze choice) { snooze(choice); }, this);
      _layout->addWidget(_snooze);
    }
    if (_snooze) {
      _snooze->setVisible(entry.snooze);
      _snooze->setCardDate(snoozeCardDate(entry.card.card().dueDate(), entry.card.card().startAt()));
      // Which card it puts off, for a reader that hears the button alone.
      _snooze->setAccessibleDescription(entry.card.card().title());
    }
    QStringList said{entry.card.card().title()};
    // On screen only colour and weight tell that a card is overdue, so the accessible name says it
    // in words.
    if (!_date.isEmpty()) said.append(entry.overdue ? _date + QStringLiteral(", te laat") : _date);
    said.append(entry.card.boardName() + QStringLiteral(", ") + entry.card.listName());
    setAccessibleName(said.join(QStringLiteral(", ")));
    update();
  }
  const TodayListEntry& entry() const { return _entry; }
  const QString& dateText() const { return _date; }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.surface);
    p.drawRoundedRect(QRectF(rect()), kTodayList.rowRadius, kTodayList.rowRadius);
    double x = kTodayList.rowPadding;
    p.setBrush(boardColorOf(_entry.card.boardColor()));
    p.drawRoundedRect(QRectF(x, (height() - kTodayList.stripHeight) / 2.0, kTodayList.strip, kTodayList.stripHeight), 2,
                      2);
    x += kTodayList.strip + kTodayList.stripGap;
    // Space is given out from the right: button, date, then the texts. At width 400 without a
    // button and with a 40 px date, right goes from 388 to 340; the texts start at x = 28 and get
    // 312 px.
    double right = width() - kTodayList.rowPadding;
    // isVisibleTo asks whether the button itself is hidden, whatever the state of the window
    // around the row.
    if (_snooze && _snooze->isVisibleTo(this)) right = _snooze->x() - kTodayList.dateGap;
    QFont dateFont = textFont(kTodayList.dateText);
    dateFont.setWeight(_entry.overdue ? QFont::Bold : QFont::Medium);
    const double dateWidth = QFontMetricsF(dateFont).horizontalAdvance(_date);
    p.setFont(dateFont);
    p.setPen(_entry.overdue ? palette.danger : palette.muted);
    p.drawText(QRectF(right - dateWidth - 1, 0, dateWidth + 1, height()), Qt::AlignVCenter | Qt::AlignRight, _date);
    right -= dateWidth + kTodayList.dateGap;
    // A row too narrow for its date leaves a width of 0 for the texts, never a negative one.
    const double w = std::max(0.0, right - x);
    const QFont title = textFont(TextStyle::bodyLarge);
    const QFont sub = textFont(kTodayList.subText);
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF subMetrics(sub);
    // Centres title and subtitle as one block: heights of 20 and 16 in a 56 px row start at 10.
    const double top = (height() - titleMetrics.height() - subMetrics.height()) / 2;
    p.setFont(title);
    p.setPen(palette.ink);
    p.drawText(QRectF(x, top, w, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(_entry.card.card().title(), Qt::ElideRight, w));
    p.setFont(sub);
    p.setPen(palette.muted);
    p.drawText(QRectF(x, top + titleMetrics.height(), w, subMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               subMetrics.elidedText(_sub, Qt::ElideRight, w));
    if (showsFocusRing(this))
      paintFocusRing(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTodayList.rowRadius, palette.accent);
  }
  // QWidget ignores a press by default, which would pass it on to the parent. Accepting it keeps
  // the press, and the release that follows, with this row.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Letting go outside the row cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      open();
      return;
    }
    QWidget::keyPressEvent(event);
  }

private:
  void open() { openBoard(_context, _entry.card.boardId()); }
  // Reads _entry when the choice is made, so a row refreshed since its button was built puts off
  // the card it shows now.
  void snooze(Snooze choice) {
    runFromUi(this, _context.messages, QString(), snoozeUpcoming(_context.state, _entry.card, choice),
              "snoozing a card");
  }

  ScreenContext& _context;
  QHBoxLayout* _layout;
  TodayListEntry _entry;
  QString _date;
  QString _sub;
  SnoozeButton* _snooze = nullptr;
};

}  // namespace

// The headings and rows on one tall canvas. Only the entries near the visible part stand as
// widgets (matched by key), so a long list costs what a screenful does.
class TodayList::Rows final : public QWidget {
public:
  Rows(ScreenContext& context, QScrollArea* scroll)
      : QWidget(scroll),
        _context(context),
        _scroll(scroll),
        _entries({.key = [](const TodayListEntry& entry) { return entry.key; },
                  .make = [this](const TodayListEntry& entry) { return make(entry); },
                  .update = [](QWidget* child, const TodayListEntry& entry) { refresh(child, entry); }}) {
    setObjectName(QStringLiteral("today-list-rows"));
    const QFontMetricsF heading(textFont(TextStyle::titleMedium));
    // Must match the margins that make() gives a heading: a font height of 21.3 becomes 22, plus
    // 16 above and 8 below is 46.
    _headingHeight = int(std::ceil(heading.height())) + kTodayList.groupGap + kTodayList.headingGap;
    // Scrolling alone does not resize the canvas, so the set of standing widgets has to follow the
    // scroll bar.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
  }

  // Positions are a running sum. With headings of 46, a heading at 0 puts its rows at 46 and 102
  // and the next heading at 158. _tops always has one position for each entry of _all.
  void setEntries(const QList<TodayListEntry>& entries) {
    _all = entries;
    _tops.clear();
    int y = 0;
    for (const TodayListEntry& entry : _all) {
      _tops.push_back(y);
      y += entry.heading.isEmpty() ? kTodayList.rowHeight : _headingHeight;
    }
    _height = y + kTodayList.fabRoom;
    // Comes after _all and _tops are complete, because the resize it can cause runs place(), which
    // reads both.
    setMinimumHeight(_height);
    // Needed even when the height stays the same, since the entries may have changed while no
    // resize follows.
    place();
  }

  // The width is only a token value, as the resizable scroll area stretches the canvas to its
  // viewport.
  QSize sizeHint() const override { return {kTodayList.margin * 2, _height}; }

protected:
  void resizeEvent(QResizeEvent*) override { place(); }

private:
  // The entries within a screen of the visible part, and the one holding the focus.
  void place() {
    const int view = _scroll->viewport()->height();
    // One screen above and one below are kept ready. With a view of 600 scrolled to 1000, entries
    // between 400 and 2200 stand as widgets.
    const int from = _scroll->verticalScrollBar()->value() - view;
    const int to = _scroll->verticalScrollBar()->value() + 2 * view;
    QWidget* focus = QApplication::focusWidget();
    QList<TodayListEntry> near;
    std::vector<int> tops;
    for (qsizetype i = 0; i < _all.size(); ++i) {
      const int top = _tops[size_t(i)];
      const int bottom = top + (_all[i].heading.isEmpty() ? kTodayList.rowHeight : _headingHeight);
      const QWidget* shown = _entries.child(_all[i].key);
      // Counts the focus inside a row too, such as on its snooze button. Dropping that widget when
      // it scrolls away would lose the keyboard's place.
      const bool focused = shown && focus && (shown == focus || shown->isAncestorOf(focus));
      if ((bottom >= from && top <= to) || focused) {
        near.append(_all[i]);
        tops.push_back(top);
      }
    }
    // The loop below relies on children() following the order of `near`: index i means the same
    // entry in `near`, `tops` and the children.
    _entries.sync(near);
    const int width = this->width() - 2 * kTodayList.margin;
    const QList<QWidget*>& children = _entries.children();
    for (qsizetype i = 0; i < children.size(); ++i) {
      const bool heading = !near[i].heading.isEmpty();
      children[i]->setGeometry(kTodayList.margin, tops[size_t(i)], width,
                               heading ? _headingHeight : kTodayList.rowHeight);
    }
  }

  QWidget* make(const TodayListEntry& entry) {
    if (!entry.heading.isEmpty()) {
      auto* heading = new PlainLabel(entry.heading, TextStyle::titleMedium, Tone::ink, this);
      heading->setObjectName(entry.key);
      // These margins are part of _headingHeight, so a change here must be made there as well.
      heading->setContentsMargins(0, kTodayList.groupGap, 0, kTodayList.headingGap);
      return heading;
    }
    auto* row = new TodayListRow(_context, this);
    row->setEntry(entry);
    return row;
  }
  static void refresh(QWidget* child, const TodayListEntry& entry) {
    // Headings need no refresh: their key contains the title, so another title is another key and
    // gets a new label.
    if (auto* row = dynamic_cast<TodayListRow*>(child)) row->setEntry(entry);
  }

  ScreenContext& _context;
  QScrollArea* _scroll;
  int _headingHeight = 0;
  int _height = 0;
  QList<TodayListEntry> _all;
  std::vector<int> _tops;
  KeyedChildren<TodayListEntry, QWidget> _entries;
};

TodayList::TodayList(ScreenContext& context, QWidget* parent) : QWidget(parent), _context(context) {
  setObjectName(QStringLiteral("today-list"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _states = new PageStates(QStringLiteral("today-list"), {.spinner = kTodayList.spinner}, this);
  auto* empty = new PlainLabel(QStringLiteral("Geen deadlines in zicht."), TextStyle::body, Tone::muted, _states);
  empty->setObjectName(QStringLiteral("today-list-empty"));
  empty->setAlignment(Qt::AlignCenter);
  // showCards opens this page by its index 2, so a page added before it would break the empty
  // state.
  _states->addWidget(empty);
  _scroll = new QScrollArea(_states);
  _scroll->setObjectName(QStringLiteral("today-list-scroll"));
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _rows = new Rows(_context, _scroll);
  _scroll->setWidget(_rows);
  _states->addWidget(_scroll);
  layout->addWidget(_states);

  ProviderContainer& state = _context.state;
  _upcoming = state.listen(upcomingCardsProvider, [this](const auto&) { showCards(); });
  // The boards matter because the user's role on a board decides whether its cards can be snoozed.
  _boards = state.listen(boardsProvider, [this](const auto&) { showCards(); });
  // Fills the page at once with what the providers hold now.
  showCards();
}

// Both subscriptions are dropped first, so no change can call showCards while the list is being
// taken down.
TodayList::~TodayList() {
  _upcoming = Subscription();
  _boards = Subscription();
}

void TodayList::showCards() {
  ProviderContainer& state = _context.state;
  const AsyncValue<QList<UpcomingCard>> upcoming = state.read(upcomingCardsProvider);
  const std::optional<QList<UpcomingCard>>& cards = upcoming.currentValueOrNone();
  // Checked before the cards, so a failure is shown even if an earlier list is still held.
  if (upcoming.isError()) {
    _states->showFailure(loadFailureText(QStringLiteral("Kon deadlines niet laden."), upcoming.failure()));
    return;
  }
  // Loading shows only while there is no list at all; a list that is still held stays on screen.
  if (!cards) {
    _states->showLoading();
    return;
  }
  if (cards->isEmpty()) {
    _states->setCurrentIndex(2);
    return;
  }
  const AsyncValue<QList<Board>> boards = state.read(boardsProvider);
  const std::optional<QList<Board>>& loaded = boards.currentValueOrNone();
  // Only a loaded list that names the board as the user's viewer takes the control away.
  const auto snoozes = [&loaded](const UpcomingCard& card) {
    // Until the boards are there every row keeps its control; the boards listener runs this again
    // once they arrive.
    if (!loaded) return true;
    const auto found = std::find_if(loaded->begin(), loaded->end(),
                                    [&card](const Board& board) { return board.id() == card.boardId(); });
    return found == loaded->end() || found->role() != BoardRole::viewer;
  };
  QList<TodayListEntry> entries;
  // Urgency is judged by the time of this call, and each card takes its overdue mark from its
  // group.
  for (const UrgencyGroup& group :
       groupByUrgency(std::vector<UpcomingCard>(cards->begin(), cards->end()), _context.now())) {
    entries.append({.key = QStringLiteral("group-") + group.title, .heading = group.title});
    for (const UpcomingCard& card : group.cards) {
      entries.append({.key = QStringLiteral("upcoming-") + card.card().id(),
                      .card = card,
                      .overdue = group.overdue,
                      .snooze = snoozes(card)});
    }
  }
  // The rows are filled before the page is switched, so the list does not open on the previous
  // entries.
  _rows->setEntries(entries);
  _states->setCurrentWidget(_scroll);
}

}  // namespace quorvel
