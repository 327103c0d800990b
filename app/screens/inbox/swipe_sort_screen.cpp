/*
 * Shows the unsorted cards of the inbox one at a time and turns a drag, a button or an arrow key
 * into a due date, a snooze, an archiving or a move to a board. The deck is taken once; from then
 * on _index walks over it and _history keeps the steps that undo walks back. Decisions go through
 * choose: the card flies out, the change is sent and advance records the step. _busy is held from
 * the choice until the change is settled, so a second choice or an undo cannot cross it. render
 * brings the views in line with this state.
 */
#include "app/screens/inbox/swipe_sort_screen.h"

#include "app/screens/common/move_card_dialog.h"
#include "app/screens/inbox/sort_round_button.h"
#include "app/screens/inbox/swipe_deck.h"
#include "app/screens/inbox/triage_glyph.h"
#include "app/services/date_utils.h"
#include "app/services/snooze.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/card_details.h"
#include "app/state/inbox_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/page_header.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/motion/tween.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "platform/async_value.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>
#include <exception>
#include <utility>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

struct SwipeSortScreenMetrics {
  int margin = 20;
  int headerGap = 8;
  int spinner = 40;
  int undoLine = 36;
  TextStyle hint = TextStyle::caption;
  int glyph = 64;
  int finishedGap = 12;
  int finishedButtonsGap = 8;
  int flyOutMs = 260;
  int springBackMs = 320;
  int buttonRowWidth = 600;  // the buttons stay together under a wide deck
};
constexpr SwipeSortScreenMetrics kSwipeSort;

// After the page states' loading and failure pages.
enum SwipeSortView { swipeSortDeck = 2, swipeSortFinished };

// Used for both loads the deck needs, the inbox and its board's workspace, so either failure reads
// the same on the page.
const QString kSwipeSortFailed = QStringLiteral("Kon de inbox niet laden.");

// The undo actions run on the holder of the board as it is when undone, once it has loaded: an
// action on a holder that is still loading would do nothing and look done.
QCoro::Task<void> swipeSortClearDue(ProviderContainer& state, QString boardId, QString cardId) {
  // The ids come in by value, so the coroutine still has its own copies after a wait, when the
  // caller's may be gone.
  const auto holder = boardWorkspaceProvider(boardId);
  co_await state.future(holder);
  // Only the clear flag is set on fresh details: the undo takes the date away and does not put an
  // earlier one back.
  CardDetails details;
  details.clearDueDate = true;
  co_await state.notifier(holder)->updateCardDetails(cardId, details);
}

QCoro::Task<void> swipeSortRestore(ProviderContainer& state, QString boardId, QString cardId) {
  const auto holder = boardWorkspaceProvider(boardId);
  co_await state.future(holder);
  co_await state.notifier(holder)->restoreCard(cardId);
}

// Back from the chosen board to the end of the inbox list; then every holder that showed the card
// where it was loads again.
QCoro::Task<void> swipeSortMoveBack(ProviderContainer& state, QString targetBoardId, QString cardId,
                                    QString inboxBoardId, QString inboxListId) {
  // The card is on the target board by now, so the move back is asked of that board's holder, not
  // of the inbox's.
  const auto holder = boardWorkspaceProvider(targetBoardId);
  co_await state.future(holder);
  co_await state.notifier(holder)->moveToList(cardId, inboxListId, inboxBoardId);
  // Invalidating comes after the awaited move, so a reload cannot start before the move has
  // finished. If the move throws, none of the three is reached.
  state.invalidate(boardWorkspaceProvider(targetBoardId));
  // When the card was moved within the inbox board, both ids are the same and the line above has
  // already covered it.
  if (targetBoardId != inboxBoardId) state.invalidate(boardWorkspaceProvider(inboxBoardId));
  state.invalidate(inboxProvider);
}

// A task that is done at once. It stands in where a step has nothing to undo, so callers can await
// a step's undo without testing for an empty function.
QCoro::Task<void> swipeSortNothing() { co_return; }

// A refused change of the board brings the board back as the server holds it; that reload's own
// failure is left to the board's next refresh.
QCoro::Task<void> swipeSortRepaired(ProviderContainer& state, QString boardId, QCoro::Task<void> task) {
  // The failure still reaches the awaiting caller, which relies on it to mark the step as refused;
  // the lambda adds only the refresh.
  return repairOnFailure(std::move(task), [&state, boardId]() -> QCoro::Task<void> {
    const auto handle = boardWorkspaceProvider(boardId);
    // Asked first, so that a failure refreshes a holder that exists and does not create one just
    // to repair it.
    if (state.contains(handle)) co_await state.notifier(handle)->silentRefresh();
  });
}

}  // namespace

SwipeSortScreen::SwipeSortScreen(ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context), _move(new Tween(this)) {
  setObjectName(QStringLiteral("sort-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, kSwipeSort.margin, 0, kSwipeSort.margin);
  column->setSpacing(kSwipeSort.margin);
  buildHeader(column);

  _views = new PageStates(QStringLiteral("sort"), {.spinner = kSwipeSort.spinner, .failureTone = Tone::danger}, this);
  _views->failure()->setText(kSwipeSortFailed);
  _views->failure()->setWordWrap(false);
  // Both pages have to be built before the connect calls below, which use the buttons and the deck
  // made here.
  buildDeck();
  buildFinished();
  column->addWidget(_views, 1);

  connectControls();
  connectDeck();
  // Last, so the faces are drawn above everything else on the page.
  _stack->drawOver(this);
  // Fires at once, so takeDeck runs inside the constructor and may already render. Everything
  // render touches has to exist by this point.
  _inbox = _context.state.listen(
      inboxProvider, [this](const AsyncValue<InboxInfo>&) { takeDeck(); }, Fire::immediately);
}

void SwipeSortScreen::buildHeader(QVBoxLayout* column) {
  auto* headerRow = new QWidget(this);
  auto* header = new QHBoxLayout(headerRow);
  header->setContentsMargins(kSwipeSort.margin, 0, kSwipeSort.margin, 0);
  header->setSpacing(kSwipeSort.headerGap);
  _back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), this);
  _back->setObjectName(QStringLiteral("sort-back"));
  _back->setTone(Tone::ink);
  escapeGoesBack(this, _back);
  header->addWidget(_back);
  auto* title = new ElidedLabel(QStringLiteral("Opruimen"), TextStyle::displayMedium, Tone::ink, this);
  title->setObjectName(QStringLiteral("sort-heading"));
  header->addWidget(title, 1);
  _counter = new PlainLabel(QString(), TextStyle::body, Tone::muted, this);
  _counter->setObjectName(QStringLiteral("sort-counter"));
  _counter->hide();
  header->addWidget(_counter);
  column->addWidget(headerRow);
  markPageHeader(headerRow);
}

void SwipeSortScreen::buildDeck() {
  _stack = new SwipeDeck(_views);
  // The buttons spread under the deck, not over the whole width of a wide window.
  auto* buttonRow = new QWidget(_stack);
  buttonRow->setMaximumWidth(kSwipeSort.buttonRowWidth);
  auto* buttons = new QHBoxLayout(buttonRow);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  struct Choice {
    Icon icon;
    const char* label;
    const char* key;
    SortAction action;
    bool highlighted;
  };
  const Choice choices[] = {
      {Icon::trash, "Weg", "sort-drop", SortAction::drop, false},
      {Icon::calendarBlank, "Later", "sort-later", SortAction::later, false},
      {Icon::sunHorizon, "Morgen", "sort-tomorrow", SortAction::tomorrow, false},
      {Icon::sun, "Vandaag", "sort-today", SortAction::today, true},
      {Icon::kanban, "Bord", "sort-board", SortAction::board, false},
  };
  // A stretch before the first button and one after each button share the spare width equally,
  // which spreads the five evenly.
  buttons->addStretch(1);
  for (const Choice& choice : choices) {
    auto* button = new SortRoundButton(choice.icon, QString::fromUtf8(choice.label), choice.highlighted, buttonRow);
    button->setObjectName(QString::fromUtf8(choice.key));
    // Copied out of the table, because the table is local and gone by the time a button is
    // clicked.
    const SortAction action = choice.action;
    connect(button, &QAbstractButton::clicked, this, [this, action] { choose(action); });
    buttons->addWidget(button);
    buttons->addStretch(1);
  }
  auto* centred = new QHBoxLayout;
  centred->addStretch(1);
  // The large factor gives the row nearly all the width until it reaches its maximum. In a deck
  // 1000 wide the row stops at 600 and the two stretches take 200 each.
  centred->addWidget(buttonRow, 100);
  centred->addStretch(1);
  _stack->controls()->addLayout(centred);
  buildDeckUndo();
  // The enum value is the page's position in the stack, and render passes the same value to
  // setCurrentIndex. A page inserted before this one would shift both views.
  _views->insertWidget(swipeSortDeck, _stack);
}

void SwipeSortScreen::buildDeckUndo() {
  auto* undoLine = new QWidget(_stack);
  // The undo button and the drag hint take turns on this line. Its fixed height keeps the layout
  // around it still when one replaces the other.
  undoLine->setFixedHeight(kSwipeSort.undoLine);
  auto* undoRow = new QHBoxLayout(undoLine);
  undoRow->setContentsMargins(0, 0, 0, 0);
  _deckUndo = new Button(ButtonKind::text, QStringLiteral("Ongedaan maken"), undoLine);
  _deckUndo->setGlyph(Icon::arrowCounterClockwise);
  _deckUndo->setTone(Tone::ink);
  undoRow->addWidget(_deckUndo, 0, Qt::AlignCenter);
  _deckHint =
      new PlainLabel(QStringLiteral("Sleep de kaart, of kies hieronder."), kSwipeSort.hint, Tone::muted, undoLine);
  _deckHint->setObjectName(QStringLiteral("sort-drag-hint"));
  _deckHint->setAlignment(Qt::AlignCenter);
  undoRow->addWidget(_deckHint, 0, Qt::AlignCenter);
  _stack->controls()->addWidget(undoLine);
}

void SwipeSortScreen::buildFinished() {
  auto* finished = new QWidget(_views);
  auto* finishedColumn = new QVBoxLayout(finished);
  finishedColumn->setSpacing(kSwipeSort.finishedGap);
  finishedColumn->addStretch(1);
  _glyph = new TriageGlyph(Icon::tray, IconFace::regular, kSwipeSort.glyph, Tone::muted, finished);
  finishedColumn->addWidget(_glyph, 0, Qt::AlignHCenter);
  _finishedTitle = new PlainLabel(QString(), TextStyle::headlineMedium, Tone::ink, finished);
  _finishedTitle->setObjectName(QStringLiteral("sort-finished"));
  _finishedTitle->setAlignment(Qt::AlignCenter);
  finishedColumn->addWidget(_finishedTitle);
  _summary = new PlainLabel(QString(), TextStyle::body, Tone::muted, finished);
  _summary->setObjectName(QStringLiteral("sort-summary"));
  _summary->setAlignment(Qt::AlignCenter);
  _summary->setWordWrap(true);
  finishedColumn->addWidget(_summary);
  auto* finishedButtons = new QHBoxLayout;
  finishedButtons->setSpacing(kSwipeSort.finishedButtonsGap);
  finishedButtons->addStretch(1);
  _finishedUndo = new Button(ButtonKind::outlined, QStringLiteral("Ongedaan maken"), finished);
  _finishedUndo->setGlyph(Icon::arrowCounterClockwise);
  _finishedUndo->setTone(Tone::ink);
  finishedButtons->addWidget(_finishedUndo);
  _close = new Button(ButtonKind::filled, QStringLiteral("Klaar"), finished);
  _close->setObjectName(QStringLiteral("sort-close"));
  finishedButtons->addWidget(_close);
  finishedButtons->addStretch(1);
  finishedColumn->addLayout(finishedButtons);
  finishedColumn->addStretch(1);
  _views->insertWidget(swipeSortFinished, finished);
}

void SwipeSortScreen::connectControls() {
  // Closing goes through the route the page is in; a page without a route stays as it is.
  const auto leave = [this] {
    if (Route* route = Route::of(this)) route->close();
  };
  connect(_back, &QAbstractButton::clicked, this, leave);
  connect(_close, &QAbstractButton::clicked, this, leave);
  connect(_deckUndo, &QAbstractButton::clicked, this, [this] { undo(); });
  connect(_finishedUndo, &QAbstractButton::clicked, this, [this] { undo(); });
  // The arrows throw the front card the way a drag would, as its buttons do; Ctrl+Z undoes.
  const auto throwTo = [this](SortAction action) { return [this, action] { choose(action); }; };
  // The keys need no checks of their own: choose and undo ignore a call while a change is running
  // or when there is nothing to act on. Dropping a card has no key, only its button.
  new GlobalShortcuts(this,
                      {{.key = Qt::Key_Right, .callback = throwTo(SortAction::today)},
                       {.key = Qt::Key_Up, .callback = throwTo(SortAction::tomorrow)},
                       {.key = Qt::Key_Left, .callback = throwTo(SortAction::later)},
                       {.key = Qt::Key_Down, .callback = throwTo(SortAction::board)},
                       {.key = Qt::Key_Z, .control = true, .callback = [this] { undo(); }}},
                      true);
}

void SwipeSortScreen::connectDeck() {
  // Refuses a drag while a card flies out or its change is running, since the front card is then
  // already decided.
  _stack->canPan = [this] { return !_busy && _deck && _index < _deck->size(); };
  _stack->onPanStart = [this] { panStarted(); };
  _stack->onPanMove = [this](QPointF delta) { panMoved(delta); };
  _stack->onPanEnd = [this] { panEnded(); };
  // The tween runs only a factor from 0 to 1, and the offset is worked out from it. Springing back
  // from (200, 40), a factor of 0.5 gives (100, 20); the back curve overshoots, so 1.1 gives (-20,
  // -4) before the card settles at zero.
  connect(_move, &Tween::changed, this, [this] {
    _offset = _animationStart + (_animationTarget - _animationStart) * _move->value();
    _stack->setOffset(_offset);
  });
  connect(_move, &Tween::finished, this, [this] {
    // The member is emptied before the call. The continuation may start another animation with its
    // own continuation, or reach advance, which clears the member; held in a local, the running
    // function is neither lost nor destroyed under itself.
    if (auto then = std::exchange(_afterAnimation, {})) then();
  });
}

SwipeSortScreen::~SwipeSortScreen() {
  // The continuation and both listeners capture this page, so they are let go before the members
  // they use are destroyed.
  _afterAnimation = {};
  _workspace = Subscription();
  _inbox = Subscription();
}

// Until the deck exists: the inbox, then its board's workspace. The deck is taken once.
void SwipeSortScreen::takeDeck() {
  // Later changes of the inbox or the board end here. The deck stays as it was taken, so _index
  // keeps pointing at the same card although sorting changes the list underneath.
  if (_deck) return;
  const AsyncValue<InboxInfo> inbox = _context.state.read(inboxProvider);
  if (inbox.isLoading()) {
    _views->showLoading();
    return;
  }
  if (!inbox.hasValue() || inbox.isError()) {
    // Not final: the listeners stay, so a later load that succeeds still comes through here and
    // takes the deck.
    _views->showFailure(kSwipeSortFailed);
    return;
  }
  const InboxInfo info = *inbox.currentValueOrNone();
  // takeDeck can run several times before the deck exists. The ids and the listener are set
  // together on the first pass, so they stay with one board.
  if (!_workspace.isActive()) {
    _inboxBoardId = info.boardId();
    _inboxListId = info.listId();
    _workspace = _context.state.listen(boardWorkspaceProvider(_inboxBoardId),
                                       [this](const AsyncValue<BoardWorkspace>&) { takeDeck(); });
  }
  const AsyncValue<BoardWorkspace> workspace = _context.state.read(boardWorkspaceProvider(_inboxBoardId));
  // A value is looked at before the error, so a workspace that has failed but still holds a board
  // yields a deck.
  if (const auto& shown = workspace.currentValueOrNone()) {
    _deck = unsortedCards(shown->cardsForList(_inboxListId));
    render();
  } else if (workspace.isError()) {
    _views->showFailure(kSwipeSortFailed);
  } else {
    _views->showLoading();
  }
}

void SwipeSortScreen::render() {
  if (!_deck) return;
  // False both for an empty deck and for one sorted to its end; the two differ only in what
  // showFinished says.
  const bool inside = _index < _deck->size();
  _counter->setVisible(!_deck->isEmpty() && inside);
  // _index counts from zero: at index 2 of a deck of seven the counter reads "3 / 7".
  _counter->setText(QString::number(_index + 1) + QStringLiteral(" / ") + QString::number(_deck->size()));
  // One undo button carries the key: the one of the view on screen.
  _deckUndo->setObjectName(inside ? QStringLiteral("sort-undo") : QString());
  _finishedUndo->setObjectName(inside ? QString() : QStringLiteral("sort-undo"));
  if (_deck->isEmpty() || !inside) {
    showFinished(_deck->isEmpty());
    return;
  }
  // Being back on the deck, after an undo for example, lets the glyph pop in again the next time
  // the end is reached.
  _finishedShown = false;
  renderDeck();
  _views->setCurrentIndex(swipeSortDeck);
}

void SwipeSortScreen::renderDeck() {
  // The front card and the two behind it. Near the end mid returns fewer, so the last card stands
  // alone.
  _stack->setCards(_deck->mid(_index, 3));
  _stack->setOffset(_offset);
  const bool undoable = !_history.empty();
  _deckUndo->setVisible(undoable);
  _deckHint->setVisible(!undoable);
}

void SwipeSortScreen::showFinished(bool empty) {
  _finishedTitle->setText(empty ? QStringLiteral("Niets te sorteren") : QStringLiteral("Inbox opgeruimd"));
  _summary->setText(empty ? QStringLiteral("Alles in je inbox heeft al een datum.") : sortSummary(_counts));
  _finishedUndo->setVisible(!_history.empty());
  if (empty) {
    _glyph->set(Icon::tray, IconFace::regular, Tone::muted);
  } else {
    _glyph->set(Icon::checkCircle, IconFace::fill, Tone::accent);
  }
  _views->setCurrentIndex(swipeSortFinished);
  // render can run again while this view is up, as it does once a change is settled; the flag
  // keeps the glyph from popping in a second time.
  if (!_finishedShown) {
    _finishedShown = true;
    _glyph->popIn();
  }
}

void SwipeSortScreen::panStarted() {
  // A spring-back under way stops where it is; nothing waits for it.
  _afterAnimation = {};
  _move->stop();
}

void SwipeSortScreen::panMoved(QPointF delta) {
  // Each delta is added to the offset there is, so a card caught halfway through its spring-back
  // goes on from that place and does not jump.
  _offset += delta;
  _stack->setOffset(_offset);
}

void SwipeSortScreen::panEnded() {
  // A key or a button may have decided the card while it was still held; letting go must not
  // decide it again.
  if (_busy) return;
  const std::optional<SortAction> decision = swipeDecision(_offset);
  if (!decision) {
    springBack();
    return;
  }
  choose(*decision);
}

void SwipeSortScreen::springBack(std::function<void()> then) {
  animateTo(QPointF(), motion::easeOutBack(), kSwipeSort.springBackMs, std::move(then));
}

void SwipeSortScreen::animateTo(QPointF target, const QEasingCurve& curve, int milliseconds,
                                std::function<void()> then) {
  _animationStart = _offset;
  _animationTarget = target;
  _afterAnimation = std::move(then);
  _move->run(0.0, 1.0, std::chrono::milliseconds(milliseconds), curve);
}

// The target lies beyond the deck area along the direction of the action, and the sideways drift
// shrinks to 0.4 of what it was. With an area of 400 by 500 and an offset of (120, -50), today
// ends at (520, -20) and tomorrow at (48, -550). Drop falls straight down and keeps its x.
QPointF SwipeSortScreen::exitFor(SortAction action) const {
  const QSizeF area = _stack->area();
  const double x = _offset.x();
  const double y = _offset.y();
  switch (action) {
    case SortAction::today:
      return {1.3 * area.width(), 0.4 * y};
    case SortAction::tomorrow:
      return {0.4 * x, -1.1 * area.height()};
    case SortAction::later:
      return {-1.3 * area.width(), 0.4 * y};
    case SortAction::board:
      return {0.4 * x, 1.1 * area.height()};
    case SortAction::drop:
      return {x, 1.1 * area.height()};
  }
  return {};
}

bool SwipeSortScreen::isLeaving() const {
  const Route* route = Route::of(this);
  // A page without any route does not count as leaving, so it still carries its decisions out.
  return route && !route->navigator();
}

void SwipeSortScreen::choose(SortAction action) {
  if (!_deck || _index >= _deck->size() || _busy) return;
  // Set before anything starts. It is released at the end of carryOut or sendToBoard, or when the
  // board dialog is cancelled or fails.
  _busy = true;
  const QuorvelCard card = (*_deck)[_index];
  if (action == SortAction::board) {
    detach(chooseBoard(card), "sorting a card to a board");
    return;
  }
  animateTo(exitFor(action), motion::easeIn(), kSwipeSort.flyOutMs, [this, action, card] {
    // A page that is leaving (its route is gone) drops the decision: nothing is sent.
    if (isLeaving()) return;
    detach(carryOut(action, card), "sorting a card");
  });
}

QCoro::Task<void> SwipeSortScreen::carryOut(SortAction action, QuorvelCard card) {
  // The page can be closed during the wait. The change then runs on, but nothing after the check
  // on self may touch a member; what the undo needs is copied into locals beforehand.
  QPointer<SwipeSortScreen> self(this);
  ProviderContainer& state = _context.state;
  const QString boardId = _inboxBoardId;
  const QString cardId = card.id();
  bool done = true;
  std::exception_ptr failure;
  try {
    // Inside the try, so an exception thrown while the change is being started counts as a refusal
    // too.
    const auto holder = state.notifier(boardWorkspaceProvider(boardId));
    const QDateTime today = dateOnly(_context.now());
    QCoro::Task<void> change = swipeSortNothing();
    CardDetails details;
    switch (action) {
      case SortAction::today:
        details.dueDate = today;
        change = holder->updateCardDetails(cardId, details);
        break;
      case SortAction::tomorrow:
        // Built from the calendar date at midnight, so a month's end needs no care: 31 March gives
        // 1 April, 00:00.
        details.dueDate = QDateTime(today.date().addDays(1), QTime(0, 0));
        change = holder->updateCardDetails(cardId, details);
        break;
      case SortAction::later:
        change = holder->snooze(cardId, Snooze::nextWeek);
        break;
      case SortAction::drop:
        change = holder->archiveCard(cardId);
        break;
      // choose sends this action to chooseBoard, so here it only completes the switch and leaves
      // the empty task in place.
      case SortAction::board:
        break;
    }
    co_await swipeSortRepaired(state, boardId, std::move(change));
  } catch (...) {
    done = false;
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (!done) _context.messages.replace(actionFailureText(failure, kActionFailed), messageTime::brief);
  // A refused change keeps this empty undo: undoing such a step only brings the card back on the
  // deck.
  std::function<QCoro::Task<void>()> back = [] { return swipeSortNothing(); };
  if (done) {
    if (action == SortAction::drop) {
      back = [&state, boardId, cardId] {
        return swipeSortRepaired(state, boardId, swipeSortRestore(state, boardId, cardId));
      };
    } else {
      // Today, tomorrow and later share this undo, as clearing the due date is what takes each of
      // them back.
      back = [&state, boardId, cardId] {
        return swipeSortRepaired(state, boardId, swipeSortClearDue(state, boardId, cardId));
      };
    }
  }
  // Also called after a refusal, with counted false: the card leaves the deck, but the summary
  // does not include it.
  advance(action, std::move(back), done, false);
  _busy = false;
  render();
}

QCoro::Task<void> SwipeSortScreen::chooseBoard(QuorvelCard card) {
  QPointer<SwipeSortScreen> self(this);
  std::optional<MoveChoice> choice;
  try {
    choice = co_await showMoveCardDialog(_context);
  } catch (...) {
    // Without this the page would refuse every choice after a failed dialog. The exception itself
    // goes on to detach.
    if (self) _busy = false;
    throw;
  }
  if (!self) co_return;
  if (!choice) {
    // The page stays busy until the card is back in place, so no new choice can start during the
    // spring-back.
    springBack([this] { _busy = false; });
    co_return;
  }
  const QString boardId = choice->boardId;
  const QString listId = choice->listId;
  animateTo(exitFor(SortAction::board), motion::easeIn(), kSwipeSort.flyOutMs, [this, card, boardId, listId] {
    if (isLeaving()) return;
    detach(sendToBoard(card, boardId, listId), "sorting a card to a board");
  });
}

QCoro::Task<void> SwipeSortScreen::sendToBoard(QuorvelCard card, QString boardId, QString listId) {
  QPointer<SwipeSortScreen> self(this);
  ProviderContainer& state = _context.state;
  const QString cardId = card.id();
  const QString inboxBoardId = _inboxBoardId;
  const QString inboxListId = _inboxListId;
  // Unlike carryOut, this records the step before the move is sent, so the next card shows while
  // the move runs. _busy is still set, so the step cannot be undone before its outcome is known.
  const int serial = advance(
      SortAction::board,
      [&state, boardId, cardId, inboxBoardId, inboxListId] {
        return swipeSortRepaired(state, boardId, swipeSortMoveBack(state, boardId, cardId, inboxBoardId, inboxListId));
      },
      true, true);
  bool done = true;
  try {
    co_await swipeSortRepaired(
        state, inboxBoardId, state.notifier(boardWorkspaceProvider(inboxBoardId))->moveToList(cardId, listId, boardId));
  } catch (...) {
    done = false;
  }
  if (!self) co_return;
  if (!done) {
    _context.messages.replace(QStringLiteral("Verplaatsen is niet gelukt."), messageTime::brief);
    // The card stays off the deck, but nothing went: the step counts for nothing and undoes nothing.
    for (Step& step : _history) {
      // The step is found by its serial, and the test on counted makes sure its count is taken off
      // only once.
      if (step.serial != serial || !step.counted) continue;
      step.counted = false;
      step.undo = [] { return swipeSortNothing(); };
      --_counts[step.action];
    }
  }
  _busy = false;
  render();
}

int SwipeSortScreen::advance(SortAction action, std::function<QCoro::Task<void>()> undo, bool counted, bool board) {
  // Serials only go up, also after an undo, so a number names one step where a position in
  // _history would be used again.
  const int serial = ++_serials;
  _history.push_back({.action = action, .undo = std::move(undo), .counted = counted, .board = board, .serial = serial});
  if (counted) ++_counts[action];
  // _index and _history move together: one step added here for one card passed, one removed in
  // undo, one put back in runUndo.
  ++_index;
  // Reset before render, or the next card would appear where the last one flew out.
  _offset = QPointF();
  _afterAnimation = {};
  _move->stop();
  render();
  _context.state.invalidate(inboxProvider);
  return serial;
}

// Steps back at once and shows the card again before the change is taken back. With three steps
// done, _index goes from 3 to 2 and two steps remain; if the undo fails, runUndo restores both.
void SwipeSortScreen::undo() {
  if (_history.empty() || _busy) return;
  Step step = std::move(_history.back());
  _history.pop_back();
  if (step.counted) --_counts[step.action];
  --_index;
  _offset = QPointF();
  _afterAnimation = {};
  _move->stop();
  // The page stays busy until the undo is settled, so a refusal can put its step back where it was.
  _busy = true;
  render();
  detach(runUndo(std::move(step)), "undoing a sort step");
}

QCoro::Task<void> SwipeSortScreen::runUndo(Step step) {
  QPointer<SwipeSortScreen> self(this);
  ProviderContainer& state = _context.state;
  bool done = true;
  std::exception_ptr failure;
  try {
    // The step lives in this coroutine as its parameter, so its function stays alive while the
    // undo is awaited.
    co_await step.undo();
    state.invalidate(inboxProvider);
  } catch (...) {
    done = false;
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (!done) {
    _context.messages.replace(
        step.board ? actionFailureText(failure, kActionFailed) : QStringLiteral("Ongedaan maken is niet gelukt."),
        messageTime::brief);
    // Mirrors what undo took off, and leaves a step that was never counted out of the totals. The
    // step goes back on the end of _history, so it can be undone again.
    if (step.counted) ++_counts[step.action];
    ++_index;
    _history.push_back(std::move(step));
  }
  _busy = false;
  render();
}

void SwipeSortScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel
