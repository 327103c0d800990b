/*
 * Turns two followed values, the inbox and the workspace of its board, into a page of cards with a
 * line to add new ones. followInbox stores the first and listens to the second, and both end in
 * render, which chooses between loading, failure and the list. The row actions change no widget
 * themselves: they run a change on the board's notifier, and the list is drawn again when a new
 * workspace value comes in. Coroutines that use the page after a wait hold a QPointer to it, since
 * it can be deleted meanwhile.
 */
#include "app/screens/inbox/inbox_screen.h"

#include "app/screens/common/add_to_inbox.h"
#include "app/screens/common/move_card_dialog.h"
#include "app/screens/common/quick_add_preview.h"
#include "app/screens/common/unreadable_records_text.h"
#include "app/screens/inbox/inbox_row.h"
#include "app/screens/inbox/inbox_rows_view.h"
#include "app/screens/inbox/swipe_sort_screen.h"
#include "app/screens/inbox/triage_glyph.h"
#include "app/services/outside_text.h"
#include "app/services/quick_add_parser.h"
#include "app/services/swipe_sort.h"
#include "app/state/auto_refresh_providers.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/busy_after_wait.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/auto_refresh.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/page_header.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/keys/text_field_focus.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "app/widgets/text/typed_text.h"
#include "platform/async_value.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>
#include <exception>
#include <utility>

namespace quorvel {

namespace {

struct InboxScreenMetrics {
  int margin = 20;
  int headerGap = 8;
  int sectionGap = 12;
  int rowGap = 8;
  int spinner = 40;
  int emptyIcon = 40;
  int emptyGap = 8;
};
constexpr InboxScreenMetrics kInboxScreen;

// A row's change, and after it the inbox's count read again when the change takes a card out.
QCoro::Task<void> inboxScreenEdit(ProviderContainer& state, QCoro::Task<void> task, bool discardInbox) {
  // An exception from the change leaves the coroutine here, so a failed change does not invalidate
  // the inbox. The task is a by-value parameter, which keeps it alive in this coroutine's frame
  // while it is awaited.
  co_await std::move(task);
  if (discardInbox) state.invalidate(inboxProvider);
}

// The board id is taken by value: a reference could dangle once the coroutine has suspended and
// its caller has gone on.
QCoro::Task<void> inboxScreenRefresh(ProviderContainer& state, QString boardId) {
  try {
    co_await state.notifier(boardWorkspaceProvider(boardId))->silentRefresh();
  } catch (...) {
    // A failed background refresh leaves the inbox as it was.
  }
}

}  // namespace

InboxScreen::InboxScreen(ScreenContext& context, QWidget* parent) : QWidget(parent), _context(context) {
  setObjectName(QStringLiteral("inbox-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kInboxScreen.margin, kInboxScreen.margin, kInboxScreen.margin, 0);
  column->setSpacing(kInboxScreen.sectionGap);
  buildHeader(column);
  buildQuickAdd(column);

  // Made before buildList and buildEmpty, which use it as the parent of their pages and add those
  // pages to it.
  _content = new PageStates(QStringLiteral("inbox"), {.spinner = kInboxScreen.spinner, .failureTone = Tone::ink}, this);
  buildList();
  buildEmpty();
  column->addWidget(_content, 1);

  // Comes last because Fire::immediately can deliver a value inside this very call, and
  // followInbox then runs render, which touches the widgets built above.
  _inboxSubscription = _context.state.listen(
      inboxProvider, [this](const AsyncValue<InboxInfo>& value) { followInbox(value); }, Fire::immediately);
}

void InboxScreen::buildHeader(QVBoxLayout* column) {
  auto* headerRow = new QWidget(this);
  auto* header = new QHBoxLayout(headerRow);
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(kInboxScreen.headerGap);
  auto* back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), this);
  back->setObjectName(QStringLiteral("inbox-back"));
  back->setTone(Tone::ink);
  escapeGoesBack(this, back);
  header->addWidget(back);
  auto* title = new PlainLabel(QStringLiteral("Inbox"), TextStyle::displayMedium, Tone::ink, this);
  title->setObjectName(QStringLiteral("inbox-heading"));
  header->addWidget(title, 1);
  _sort = new Button(ButtonKind::outlined, QString(), this);
  _sort->setObjectName(QStringLiteral("sort-start"));
  _sort->setGlyph(Icon::sortAscending);
  _sort->setTone(Tone::ink);
  // Stays hidden until renderList has a count above zero to put on it.
  _sort->hide();
  header->addWidget(_sort);
  column->addWidget(headerRow);
  markPageHeader(headerRow);

  // A page that stands in no route has nothing to close, so the click then does nothing.
  connect(back, &QAbstractButton::clicked, this, [this] {
    if (Route* route = Route::of(this)) route->close();
  });
  connect(_sort, &QAbstractButton::clicked, this, [this] { startSort(); });
}

void InboxScreen::buildQuickAdd(QVBoxLayout* column) {
  // The quick-add line's editor, which lays out only what is in view of a long line.
  _field = new TextField(QString(), TextField::Mode::longLine, this);
  _field->setObjectName(QStringLiteral("inbox-field"));
  _field->setHint(QStringLiteral("Wat moet je nog doen? Bijvoorbeeld: vrijdag 14:00 tandarts"));
  _field->setTrailing(Icon::plus, QStringLiteral("Toevoegen"));
  _field->trailingButton()->setObjectName(QStringLiteral("inbox-add"));
  column->addWidget(_field);

  _preview = new QuickAddPreview(this);
  column->addWidget(_preview);

  _unreadable = new PlainLabel(QString(), TextStyle::small, Tone::muted, this);
  _unreadable->setObjectName(QStringLiteral("inbox-unreadable"));
  _unreadable->setWordWrap(true);
  _unreadable->hide();
  column->addWidget(_unreadable);

  // The line is parsed against the clock at each change, so a relative day in it is worked out
  // from the moment of typing and not from when the page opened.
  connect(_field, &TextField::textChanged, this,
          [this](const QString& text) { _preview->setQuickAdd(parseQuickAdd(text, _context.now())); });
  connect(_field, &TextField::submitted, this, [this] { add(); });
  connect(_field, &TextField::trailingClicked, this, [this] { add(); });
}

void InboxScreen::buildList() {
  auto* scroll = new QScrollArea(_content);
  _scroll = scroll;
  scroll->setObjectName(QStringLiteral("inbox-list"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The area gives the list its width, while the list fixes its own height in setCards. That fixed
  // height is what there is to scroll.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the background painted in paintEvent show between and below the rows.
  scroll->viewport()->setAutoFillBackground(false);
  // The list calls this whenever a card comes near the visible part, so makeRow also runs during
  // scrolling and resizing, long after renderList has returned.
  _list = new InboxRowsView(scroll, [this](const QuorvelCard& card, QWidget* parent) { return makeRow(card, parent); });
  scroll->setWidget(_list);
  _content->addWidget(scroll);
}

void InboxScreen::buildEmpty() {
  _empty = new QWidget(_content);
  _empty->setObjectName(QStringLiteral("inbox-empty"));
  auto* emptyLayout = new QVBoxLayout(_empty);
  emptyLayout->setSpacing(kInboxScreen.emptyGap);
  emptyLayout->addStretch(1);
  emptyLayout->addWidget(new TriageGlyph(Icon::tray, IconFace::regular, kInboxScreen.emptyIcon, Tone::muted, _empty), 0,
                         Qt::AlignHCenter);
  auto* emptyTitle = new PlainLabel(QStringLiteral("Je inbox is leeg"), TextStyle::title, Tone::ink, _empty);
  emptyTitle->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(emptyTitle);
  auto* emptyText = new PlainLabel(QStringLiteral("Zet hier alles neer wat je niet wilt vergeten.\nOrden het later."),
                                   TextStyle::body, Tone::muted, _empty);
  emptyText->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(emptyText);
  emptyLayout->addStretch(1);
  _content->addWidget(_empty);
}

// Ends the subscriptions while the page is still whole. The child widgets are deleted later, in
// QWidget's destructor, and a value arriving in between would send render or the interval callback
// to widgets on their way out.
InboxScreen::~InboxScreen() {
  _interval = Subscription();
  _workspaceSubscription = Subscription();
  _inboxSubscription = Subscription();
}

// Runs for each new state of the inbox, including those that carry no value. Such a state leaves
// _inbox as it was, so a list already on screen stays there when a later read of the inbox fails.
void InboxScreen::followInbox(const AsyncValue<InboxInfo>& value) {
  _inboxValue = value;
  if (const auto& inbox = value.currentValueOrNone()) {
    // A new value for the same board keeps the running subscription; only another board id needs a
    // new one.
    if (!_inbox || _inbox->boardId() != inbox->boardId()) {
      // Set before listening, as the callback can run inside listen and renderList reads the list
      // id from _inbox.
      _inbox = *inbox;
      // The old board's workspace must go too. Otherwise render would look for the new inbox's
      // list among the cards of the previous board.
      _workspaceValue.reset();
      _workspaceSubscription = _context.state.listen(
          boardWorkspaceProvider(inbox->boardId()),
          [this](const AsyncValue<BoardWorkspace>& workspace) {
            _workspaceValue = workspace;
            render();
          },
          Fire::immediately);
    }
    // Also for an unchanged board, so that a changed list id reaches renderList.
    _inbox = *inbox;
  }
  render();
}

// Needs the inbox first and its workspace second, and treats both alike: a value wins, an error
// without a value shows the failure text, and anything else shows loading. Safe to call
// repeatedly, since it works from the stored values alone.
void InboxScreen::render() {
  const auto showFailure = [this](const std::exception_ptr& failure) {
    _content->showFailure(loadFailureText(QStringLiteral("Kon de inbox niet laden."), failure));
    _sort->hide();
    _unreadable->hide();
  };
  if (!_inbox) {
    if (_inboxValue && _inboxValue->isError()) {
      showFailure(_inboxValue->failure());
    } else {
      _content->showLoading();
      _sort->hide();
    }
    return;
  }
  // Empty both before the first workspace state and when a state has no current value. An error
  // that still has one therefore goes on to the list.
  const std::optional<BoardWorkspace> workspace =
      _workspaceValue ? _workspaceValue->currentValueOrNone() : std::optional<BoardWorkspace>();
  if (!workspace) {
    if (_workspaceValue && _workspaceValue->isError()) {
      showFailure(_workspaceValue->failure());
    } else {
      _content->showLoading();
      _sort->hide();
    }
    return;
  }
  renderList(*workspace);
}

// Expects _inbox to be set, which render has checked. It runs on each workspace value and must
// stay repeatable; just the refresh at its end is set up once.
void InboxScreen::renderList(const BoardWorkspace& workspace) {
  const QList<QuorvelCard> cards = workspace.cardsForList(_inbox->listId());
  QList<QuorvelCard> open;
  // Completed cards drop out here, which is how a card leaves the page after complete has run.
  for (const QuorvelCard& card : cards)
    if (!card.completed()) open.append(card);
  _list->setCards(open);
  _content->setCurrentWidget(open.isEmpty() ? _empty : _scroll);
  const QString leftOut = unreadableCardsText(workspace);
  _unreadable->setText(leftOut);
  _unreadable->setVisible(!leftOut.isEmpty());

  const qsizetype unsorted = unsortedCards(cards).size();
  _sort->setText(QStringLiteral("Opruimen · ") + QString::number(unsorted));
  _sort->setVisible(unsorted > 0);

  // Waits for the first list because a refresh needs a board. The callback reads _inbox at each
  // tick, so after a change of board the same AutoRefresh refreshes the new one. Refreshing is
  // held back while someone types in a text field.
  if (!_refresh) {
    ProviderContainer& state = _context.state;
    _refresh = new AutoRefresh(this,
                               {.interval = state.read(boardRefreshIntervalProvider),
                                .onRefresh = [this] { return inboxScreenRefresh(_context.state, _inbox->boardId()); },
                                .canRefresh = [] { return !isTypingInTextField(); },
                                .onlyWhenRouteCurrent = true},
                               _context.lifecycle, _context.timers);
    // The lambda keeps a plain pointer to the refresh, a child of this page; the destructor drops
    // this subscription before the children are deleted.
    _interval = state.listen(boardRefreshIntervalProvider, [refresh = _refresh](std::chrono::milliseconds interval) {
      refresh->setInterval(interval);
    });
  }
}

InboxRow* InboxScreen::makeRow(const QuorvelCard& card, QWidget* parent) {
  // The callbacks hold a copy of the id and not the card: the row outlives the reference passed
  // in, and setCard can give it newer data, but the list matches rows to cards by id, so the id
  // stays right for the row's whole life.
  const QString id = card.id();
  InboxRowActions actions{
      .complete = [this, id] { complete(id); },
      .snooze = [this, id](Snooze choice) { snooze(id, choice); },
      .move = [this, id] { detach(move(id), "moving an inbox card"); },
      .open = [this, id] { openCardSheet(_context, this, _inbox->boardId(), id); },
  };
  return new InboxRow(_context, card, std::move(actions), parent);
}

void InboxScreen::add() {
  // Kept untrimmed, so that a refused line can come back exactly as it was typed; addLine trims
  // what it sends.
  const QString typed = _field->text();
  if (typed.trimmed().isEmpty()) return;
  // Cleared before anything is sent, so a second Enter sends nothing.
  _field->setText(QString());
  detach(addLine(typed), "adding to the inbox");
}

// Finds the new card by comparing ids from before and after the wait, as addToInbox answers just
// whether it worked.
QCoro::Task<void> InboxScreen::addLine(QString line) {
  QPointer<InboxScreen> self(this);
  QSet<QString> before;
  for (const QuorvelCard& card : _list->cards()) before.insert(card.id());
  bool added = false;
  {
    // The inner block ends the busy state as soon as the answer is in, before the field and the
    // focus are dealt with.
    const BusyAfterWait waiting(_context.timers, _field->trailingButton());
    added = co_await addToInbox(_context, line.trimmed());
  }
  // Everything below uses members of the page, so this check has to come straight after the wait.
  if (!self) co_return;
  // A refused line comes back, before a new one that is being typed already.
  if (!added) putBackTyped(_field, line);
  // The new card comes into view, wherever in a long list it landed.
  if (added) {
    // Takes the first card whose id is new: with a and b before and a, c, b now, c is revealed. If
    // the list does not hold the new card yet, nothing scrolls.
    for (const QuorvelCard& card : _list->cards()) {
      if (before.contains(card.id())) continue;
      _list->reveal(card.id());
      break;
    }
  }
  // Not out of a sheet or dialog that covers the page meanwhile.
  const Route* route = Route::of(this);
  // A page without a route counts as being in front. Focus returns to the editor after a refusal
  // as well, so typing can go on at once.
  if (!route || route->isCurrent()) _field->editor()->setFocus(Qt::OtherFocusReason);
}

// The shared path for changes made from a row. The caller passes a task from the board's notifier,
// whether the inbox must be read again afterwards, and a name for the action.
void InboxScreen::edit(QCoro::Task<void> task, bool discardInbox, const char* what) {
  if (!_inbox) return;
  ProviderContainer& state = _context.state;
  // When the server refuses it, the inbox board's server state comes back on screen (a refused
  // write makes the next refresh apply); the next refresh tick retries a failed reload.
  runFromUi(this, _context.messages, inboxScreenEdit(state, std::move(task), discardInbox),
            {.repair = repairWhile(state,
                                   [&state, boardId = _inbox->boardId()] {
                                     // The board id was copied when the change began, so the
                                     // repair reloads the board that was changed even if the inbox
                                     // has moved to another one. Unlike inboxScreenRefresh, this
                                     // lets a failed reload through to its caller.
                                     return state.notifier(boardWorkspaceProvider(boardId))->silentRefresh();
                                   }),
             .what = what});
}

void InboxScreen::complete(const QString& cardId) {
  // The same check in edit comes too late for this method, which reads the board id to build the
  // task.
  if (!_inbox) return;
  edit(_context.state.notifier(boardWorkspaceProvider(_inbox->boardId()))->toggleCompleted(cardId), true,
       "completing an inbox card");
}

// Passes false where complete passes true, so a snooze does not cause the inbox to be read again.
void InboxScreen::snooze(const QString& cardId, Snooze choice) {
  if (!_inbox) return;
  edit(_context.state.notifier(boardWorkspaceProvider(_inbox->boardId()))->snooze(cardId, choice), false,
       "snoozing an inbox card");
}

// The id is a copy because the row that asked for the move may be deleted while the dialog is
// open.
QCoro::Task<void> InboxScreen::move(QString cardId) {
  QPointer<InboxScreen> self(this);
  const std::optional<MoveChoice> choice = co_await showMoveCardDialog(_context);
  // Stops when the page has gone, when the dialog gave no choice, or when there is no inbox. The
  // board id is read after this point, so it belongs to the inbox as it is when the dialog closes.
  if (!self || !choice || !_inbox) co_return;
  ProviderContainer& state = _context.state;
  const QString boardId = _inbox->boardId();
  // Goes past edit because a move has texts of its own for success and failure. Its repair
  // swallows a failed reload, as inboxScreenRefresh catches everything.
  runFromUi(this, _context.messages,
            state.notifier(boardWorkspaceProvider(boardId))->moveToList(cardId, choice->listId, choice->boardId),
            {.failureText = QStringLiteral("Verplaatsen is niet gelukt."),
             .successText = QStringLiteral("Verplaatst naar ") + isolatedName(choice->boardName) +
                            QStringLiteral(" · ") + isolatedName(choice->listName),
             .besideShown = true,
             .repair = repairWhile(state, [&state, boardId] { return inboxScreenRefresh(state, boardId); }),
             .what = "moving an inbox card"});
}

void InboxScreen::startSort() {
  detach(_context.navigator.pushPage(new SwipeSortScreen(_context)), "opening the swipe sort");
}

void InboxScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel
