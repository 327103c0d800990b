/*
 * Keeps the shown copy of one board and edits it optimistically: an edit replaces records in the
 * state first, then sends its request through _write, which queues requests per record key. A
 * refused request does not roll the state back itself; it leaves the former records in _refused
 * and sets _signatureForgotten. silentRefresh later puts them back or lays the server's board over
 * everything, and drops a reply that local edits have overtaken. Creates differ, as they show a
 * record only once the server has made it. Several edits also push an undo that runs the reverse
 * edit along the same path.
 */
#include "app/state/board_workspace_notifier.h"

#include "app/data/api_client_provider.h"
#include "app/services/date_utils.h"
#include "app/services/snooze_label.h"
#include "app/state/agenda_provider.h"
#include "app/state/calendar_cards_provider.h"
#include "app/state/checked_write.h"
#include "app/state/checklist_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/state/lost_creates.h"
#include "app/state/no_element_error.h"
#include "app/state/repository_provider.h"
#include "app/state/undo_provider.h"
#include "app/state/upcoming_cards_provider.h"
#include "app/state/update_held.h"
#include "platform/clock.h"
#include "platform/detach.h"

#include <algorithm>
#include <exception>

namespace quorvel {

const NotifierProviderFamily<BoardWorkspaceNotifier, QString> boardWorkspaceProvider;

namespace {

// Throws NoElementError for an unknown id, so the edits that look their card up here fail before
// they change or send anything. The reference points into the workspace's shared fields and must
// not outlive them; edits that need the card after an await copy it.
const QuorvelCard& findCard(const BoardWorkspace& workspace, const QString& cardId) {
  const auto& cards = workspace.cards();
  const auto found = std::find_if(cards.begin(), cards.end(), [&](const QuorvelCard& c) { return c.id() == cardId; });
  if (found == cards.end()) throw NoElementError();
  return *found;
}

const BoardList& findList(const BoardWorkspace& workspace, const QString& listId) {
  const auto& lists = workspace.lists();
  const auto found = std::find_if(lists.begin(), lists.end(), [&](const BoardList& l) { return l.id() == listId; });
  if (found == lists.end()) throw NoElementError();
  return *found;
}

// Works on a copy, so the workspace that owns the original list stays as it was. For an unknown
// id, change is not called and an equal list comes back.
QList<QuorvelCard> withCard(const QList<QuorvelCard>& cards, const QString& cardId,
                            const std::function<QuorvelCard(const QuorvelCard&)>& change) {
  QList<QuorvelCard> result = cards;
  for (QuorvelCard& card : result) {
    if (card.id() == cardId) card = change(card);
  }
  return result;
}

QList<BoardList> withList(const QList<BoardList>& lists, const QString& listId, const BoardList::Changes& changes) {
  QList<BoardList> result = lists;
  for (BoardList& list : result) {
    if (list.id() == listId) list = list.copyWith(changes);
  }
  return result;
}

// The signature travels with the records because silentRefresh compares it with the next reply to
// tell whether the board changed.
BoardWorkspace fromDetail(const BoardDetail& detail) {
  return BoardWorkspace({
      .board = detail.board(),
      .lists = detail.lists(),
      .cards = detail.cards(),
      .labels = detail.labels(),
      .unreadableCards = detail.unreadableCards(),
      .unreadableLists = detail.unreadableLists(),
      .unreadableLabels = detail.unreadableLabels(),
      .signature = detail.signature(),
  });
}

// Each record back as it was: in its place when it is still there, at the end when it is gone.
template <typename T>
QList<T> withShown(QList<T> records, const QList<T>& shown) {
  // With records a, b2 and former records b1, c the result is a, b1, c: b is overwritten in its
  // place and c is appended.
  for (const T& former : shown) {
    const auto found =
        std::find_if(records.begin(), records.end(), [&](const T& record) { return record.id() == former.id(); });
    if (found == records.end()) {
      records.append(former);
    } else {
      *found = former;
    }
  }
  return records;
}

// Empty when the reply does not name the card, which the checks after a lost answer read as
// deleted or moved to another board.
std::optional<QuorvelCard> cardIn(const BoardDetail& detail, const QString& cardId) {
  for (const QuorvelCard& card : detail.cards()) {
    if (card.id() == cardId) return card;
  }
  return std::nullopt;
}

std::optional<BoardList> listIn(const BoardDetail& detail, const QString& listId) {
  for (const BoardList& list : detail.lists()) {
    if (list.id() == listId) return list;
  }
  return std::nullopt;
}

// Priority counts as well, so a quick add with nothing but a priority also reloads the deadline
// views.
bool plansADate(const QuickAdd& plan) {
  return plan.date() || plan.minute() || plan.minutes() || plan.repeat() || plan.priority();
}

// A list or label of `name` made once, also when the answer of an earlier try was lost: then the
// board's `part` on the server is looked at first. `place` tells lists from labels.
template <typename Record>
QCoro::Task<Record> createNamedOnce(std::shared_ptr<LostCreatesNotifier> lost,
                                    std::shared_ptr<QuorvelRepository> repository, QString boardId, QString place,
                                    QString name, QList<Record> shown,
                                    const QList<Record>& (BoardDetail::*part)() const,
                                    std::function<QCoro::Task<Record>()> make) {
  // The key is place followed by the board id, so for board b7 lists are tracked under lists:b7
  // and labels under labels:b7, and equal names of the two kinds do not meet.
  co_return co_await lost->createOnce<Record>(
      place + boardId, name, std::move(shown), [name](const Record& record) { return record.name() == name; },
      [repository, boardId, part]() -> QCoro::Task<QList<Record>> {
        const BoardDetail held = co_await repository->fetchBoardDetail(boardId);
        co_return (held.*part)();
      },
      std::move(make));
}

}  // namespace

std::shared_ptr<QuorvelRepository> BoardWorkspaceNotifier::_repository() { return ref().read(repositoryProvider); }

std::shared_ptr<ApiClient> BoardWorkspaceNotifier::_api() { return ref().read(apiClientProvider); }

QCoro::Task<BoardWorkspace> BoardWorkspaceNotifier::build() {
  // Held in the coroutine's frame so that members can still be reached after a suspension. Whether
  // the notifier is still in use is a separate question, asked with mounted() after an await.
  const auto self = keepAlive();
  // Counts state changes other than those made while _applyingRemote is set, so that silentRefresh
  // can compare two counts and see whether an edit came in while it was waiting.
  listenSelf([this](const AsyncValue<BoardWorkspace>*, const AsyncValue<BoardWorkspace>&) {
    if (!_applyingRemote) ++_localEdits;
  });
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  const BoardDetail detail = co_await repository->fetchBoardDetail(_boardId);
  co_return fromDetail(detail);
}

// Brings the shown board up to the server's without setting a loading state. A board in error with
// no value is loaded from scratch, one still without a value is left to its running load, and one
// with writes under way is not fetched. Otherwise the reply is applied only if nothing local
// happened between request and reply, so that an older server view does not wipe out an optimistic
// change. A failed fetch is thrown to the caller.
QCoro::Task<void> BoardWorkspaceNotifier::silentRefresh() {
  const auto self = keepAlive();
  const AsyncValue<BoardWorkspace> value = state();
  if (value.isError() && !value.hasValue()) {
    co_await _loadAgain();
    co_return;
  }
  if (!value.hasValue()) co_return;
  const std::shared_ptr<ApiClient> api = _api();
  if (api->pendingWrites() > 0) {
    // The server's board waits for the writes; what a refused write changed goes at once.
    _putBackRefused();
    _reloadAfterWrites();
    co_return;
  }
  // Pending writes alone would not do as a test after the fetch: a write that starts and ends
  // during it leaves none pending, yet the reply may be older than that write. If the count was 5
  // and a label is toggled meanwhile, it is higher afterwards and the reply is dropped.
  const std::int64_t editsBefore = _localEdits;
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  // The reply the board was read from is not read again, unless a refused write wants the
  // server's board back whatever it is.
  std::optional<ReplyMark> known;
  if (const std::optional<BoardWorkspace>& shown = value.currentValueOrNone(); shown && !_signatureForgotten)
    known = shown->signature();
  std::optional<BoardDetail> fetched;
  // Tells the callback in _reloadAfterWrites that a fetch is running which can do the repair. It
  // is a counter and no flag because two refreshes may overlap, and it has to go down on both the
  // failing and the normal path.
  ++_fetching;
  try {
    fetched = (co_await repository->fetchBoardDetailIfChanged(_boardId, known)).records;
  } catch (...) {
    --_fetching;
    // No server board came to replace the refused change, so the saved records do.
    // _signatureForgotten is not cleared here, so a later refresh still asks for the whole board.
    if (mounted()) _putBackRefused();
    throw;
  }
  --_fetching;
  if (!mounted()) co_return;
  const std::optional<BoardWorkspace> current = currentValue();
  if (!current) co_return;
  if (api->pendingWrites() > 0 || _localEdits != editsBefore) {
    _reloadAfterWrites();
    co_return;
  }
  if (!fetched) {
    // Unread, as the server's board did not change; a write refused meanwhile still wants it.
    if (_signatureForgotten) _reloadAfterWrites();
    co_return;
  }
  const BoardDetail& detail = *fetched;
  // Workspaces compare by identity, so applying an unchanged board would still look like a change
  // to its listeners. After a refused write it is applied all the same: the shown board then
  // carries a local change under the old signature, and equal signatures prove nothing.
  if (detail.signature() == current->signature() && !_signatureForgotten) co_return;
  // The saved copies go before the server's board comes in; put back later, they would overwrite
  // newer records.
  _refused.clear();
  _applyRemote(detail);
  _signatureForgotten = false;
  detach(ref().notifier(upcomingCardsProvider)->silentRefresh(), "refreshing the upcoming cards");
  ref().invalidate(calendarCardsProvider);
}

void BoardWorkspaceNotifier::_applyRemote(const BoardDetail& detail) {
  // The server's board is no local edit.
  _applyingRemote = true;
  try {
    setData(fromDetail(detail));
  } catch (...) {
    // Left set, the flag would keep later local edits from being counted, and a refresh could then
    // overwrite them.
    _applyingRemote = false;
    throw;
  }
  _applyingRemote = false;
}

// Second try for a board whose load failed. The state is looked at again after the fetch, because
// another load may have delivered a board or be running by then, and neither this reply nor this
// failure may replace it.
QCoro::Task<void> BoardWorkspaceNotifier::_loadAgain() {
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  std::optional<BoardDetail> detail;
  std::exception_ptr failure;
  try {
    detail = co_await repository->fetchBoardDetail(_boardId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The page tells why the board fails now, not why it failed first.
    if (mounted()) {
      const AsyncValue<BoardWorkspace> value = state();
      if (value.isError() && !value.hasValue()) {
        _applyingRemote = true;
        setState(AsyncValue<BoardWorkspace>::error(failure));
        _applyingRemote = false;
      }
    }
    std::rethrow_exception(failure);
  }
  if (!mounted()) co_return;
  const AsyncValue<BoardWorkspace> value = state();
  if (!value.isError() || value.hasValue()) co_return;
  _applyRemote(*detail);
}

// Books one silentRefresh for the moment the writes end. _reloadWaiting keeps further calls from
// booking a second one, and the callback clears it before deciding whether to reload, so that a
// later refusal can book again.
void BoardWorkspaceNotifier::_reloadAfterWrites() {
  // Only a refused write's repair waits for the writes; a plain refresh waits for its next tick.
  if (!_signatureForgotten || _reloadWaiting) return;
  _reloadWaiting = true;
  // The callback may outlive the notifier, so it holds a weak pointer and gives up when the object
  // is gone or no longer mounted. The pointer is taken from this object, which makes the downcast
  // in the callback valid.
  std::weak_ptr<NotifierBase> weak = weak_from_this();
  _api()->whenWritesEnd([weak] {
    const std::shared_ptr<NotifierBase> alive = weak.lock();
    if (!alive || !alive->mounted()) return;
    auto& holder = static_cast<BoardWorkspaceNotifier&>(*alive);
    holder._reloadWaiting = false;
    // A reload that runs now settles it by itself.
    if (!holder._signatureForgotten || holder._fetching > 0) return;
    detach(holder.silentRefresh(), "reloading a board after a refused change");
  });
}

// Takes refused changes back with the copies _write saved. The store is emptied first, so each
// copy is used once. Say a card goes from A to B to C and both writes are refused: the saved
// copies are A, then B, and going backwards writes B first and A last. The setData counts as a
// local edit, so the reply of a refresh already under way is dropped.
void BoardWorkspaceNotifier::_putBackRefused() {
  if (_refused.empty()) return;
  const std::vector<Shown> refused = std::exchange(_refused, {});
  const std::optional<BoardWorkspace> workspace = currentValueOrNone();
  if (!workspace) return;
  QList<QuorvelCard> cards = workspace->cards();
  QList<BoardList> lists = workspace->lists();
  // Newest first, so a record refused twice ends as it was before the first.
  for (auto at = refused.rbegin(); at != refused.rend(); ++at) {
    cards = withShown(cards, at->cards);
    lists = withShown(lists, at->lists);
  }
  setData(workspace->copyWith({.lists = lists, .cards = cards}));
}

// Has to be called before the optimistic change, or the copy would hold the change itself and
// nothing could be put back. Empty when no board is shown or the card is not on it.
BoardWorkspaceNotifier::Shown BoardWorkspaceNotifier::_shownCard(const QString& cardId) const {
  Shown shown;
  if (const std::optional<BoardWorkspace> workspace = currentValueOrNone()) {
    for (const QuorvelCard& card : workspace->cards()) {
      if (card.id() == cardId) shown.cards.append(card);
    }
  }
  return shown;
}

// slot counts the gaps in the row with the moved record still in it; the result counts them
// without it. In a, b, c, moving a to slot 2 gives 1 and moving c to slot 0 gives 0. A record from
// another list is not found, so its slot stays as it is.
int BoardWorkspaceNotifier::_adjustTargetIndex(const QStringList& ids, const QString& movedId, int slot) {
  const qsizetype at = ids.indexOf(movedId);
  return at >= 0 && at < slot ? slot - 1 : slot;
}

// index names the record that will stand just before the new one, with -1 for the front. For
// positions 1, 2 and 4, index 1 gives the midpoint 3.0, index 2 gives 5.0 and index -1 gives 0.0.
// The neighbours keep their positions, so a move writes one record only.
double BoardWorkspaceNotifier::_positionAfter(const QList<double>& positions, int index) {
  const qsizetype count = positions.size();
  const bool hasPrevious = index >= 0 && index < count;
  const bool hasNext = index + 1 >= 0 && index + 1 < count;
  if (hasPrevious && hasNext) return (positions[index] + positions[index + 1]) / 2.0;
  if (hasPrevious) return positions[index] + 1.0;
  if (hasNext) return positions[index + 1] - 1.0;
  return 0.0;
}

// ids and positions must run parallel and be in shown order. Moving a to slot 2 among a, b, c at
// 1, 2 and 4: the target becomes 1, the others are 2 and 4, and the place after index 0 is 3.0,
// between b and c.
double BoardWorkspaceNotifier::_placement(const QStringList& ids, const QList<double>& positions,
                                          const QString& movedId, int slot) {
  const int target = _adjustTargetIndex(ids, movedId, slot);
  QList<double> others;
  for (qsizetype i = 0; i < ids.size(); ++i) {
    if (ids[i] != movedId) others.append(positions[i]);
  }
  return _positionAfter(others, target - 1);
}

// Works out a position among the cards shown in the target list and lets _placeCard set list and
// position together. A refused write throws out of the await, so an undo is pushed only for a move
// that succeeded and changed something. The undo calls _placeCard directly and so pushes no undo
// of its own.
QCoro::Task<void> BoardWorkspaceNotifier::moveCard(QString cardId, QString listId, int slot) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  const QuorvelCard card = findCard(*workspace, cardId);
  QStringList ids;
  QList<double> positions;
  for (const QuorvelCard& shown : workspace->cardsForList(listId)) {
    ids.append(shown.id());
    positions.append(shown.position());
  }
  const double position = _placement(ids, positions, cardId, slot);
  co_await _placeCard(cardId, listId, position);
  if (!mounted()) co_return;
  if (card.listId() == listId && card.position() == position) co_return;
  _pushUndo(QStringLiteral("Kaart verplaatst"), false,
            [cardId, formerList = card.listId(), formerPosition = card.position()](BoardWorkspaceNotifier& holder) {
              return holder._placeCard(cardId, formerList, formerPosition);
            });
}

// Archived lists play no part in the new position, as activeLists leaves them out. An unknown list
// id throws in findList, before anything is changed or sent.
QCoro::Task<void> BoardWorkspaceNotifier::reorderList(QString listId, int slot) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  QStringList ids;
  QList<double> positions;
  for (const BoardList& shown : workspace->activeLists()) {
    ids.append(shown.id());
    positions.append(shown.position());
  }
  const double position = _placement(ids, positions, listId, slot);
  const double formerPosition = findList(*workspace, listId).position();
  co_await _placeList(listId, position);
  if (!mounted() || position == formerPosition) co_return;
  _pushUndo(QStringLiteral("Lijst verplaatst"), false, [listId, formerPosition](BoardWorkspaceNotifier& holder) {
    return holder._placeList(listId, formerPosition);
  });
}

// Passes false for reloadDates, so a move within the board leaves the deadline views alone.
QCoro::Task<void> BoardWorkspaceNotifier::_placeCard(QString cardId, QString listId, double position) {
  CardUpdate update;
  update.listId = listId;
  update.position = position;
  return _editCard(cardId, {.listId = listId, .position = position}, update, false);
}

QCoro::Task<void> BoardWorkspaceNotifier::_placeList(QString listId, double position) {
  return _editList(listId, {.position = position}, {.position = position}, false);
}

// Common path for edits of a single card: save it as shown, change it on screen, then send.
// changes goes to the shown copy and update to the server, so both must describe the same edit.
// When the write fails the await throws, and the deadline views are not reloaded.
QCoro::Task<void> BoardWorkspaceNotifier::_editCard(QString cardId, QuorvelCard::Changes changes, CardUpdate update,
                                                    bool reloadDates) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  Shown before = _shownCard(cardId);
  _replaceCard(cardId, [&changes](const QuorvelCard& card) { return card.copyWith(changes); });
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  co_await _write(
      cardId, [repository, cardId, update]() -> QCoro::Task<void> { co_await repository->updateCard(cardId, update); },
      std::move(before),
      [cardId, update](const BoardDetail& held) {
        // After a lost answer the write counts as done only if the server's card is there and
        // already holds the update.
        const std::optional<QuorvelCard> card = cardIn(held, cardId);
        return card && holdsUpdate(*card, update);
      });
  if (mounted() && reloadDates) _refreshDeadlineViews();
}

// Works as _editCard does, but queues under a key starting with list:, so that a list and a card
// with equal ids would not wait for each other.
QCoro::Task<void> BoardWorkspaceNotifier::_editList(QString listId, BoardList::Changes changes, ListUpdate update,
                                                    bool reloadDates) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  Shown before;
  for (const BoardList& list : workspace->lists()) {
    if (list.id() == listId) before.lists.append(list);
  }
  setData(workspace->copyWith({.lists = withList(workspace->lists(), listId, changes)}));
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  co_await _write(
      QStringLiteral("list:") + listId,
      [repository, listId, update]() -> QCoro::Task<void> { co_await repository->updateList(listId, update); },
      std::move(before),
      [listId, update](const BoardDetail& held) {
        const std::optional<BoardList> list = listIn(held, listId);
        return list && holdsUpdate(*list, update);
      });
  if (mounted() && reloadDates) _refreshDeadlineViews();
}

// Makes the card on the server first, shows it, then makes its checklist items one after another.
// The first item that fails ends the loop; the card and the items already made stay, and the
// failure is thrown at the very end.
QCoro::Task<void> BoardWorkspaceNotifier::addCard(QString listId, QString title, AddCardOptions options) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  const QList<QuorvelCard> shown = workspace->cardsForList(listId);
  // One past the last shown card: after positions 0 and 1.5 the new card gets 2.5, and in an empty
  // list 0.0. Archived cards are not looked at.
  const double position = shown.isEmpty() ? 0.0 : shown.last().position() + 1.0;
  NewCardDetails details;
  details.description = options.description;
  details.energy = options.energy;
  if (const auto& plan = options.plan) {
    details.dueDate = plan->dueDate();
    details.startAt = plan->startAt();
    details.durationMinutes = plan->minutes();
    details.priority = plan->priority();
    details.repeatRule = plan->repeat();
  }
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  const std::shared_ptr<LostCreatesNotifier> lost = ref().notifier(lostCreatesProvider);
  // The answer that would carry the new card's id may be lost, so a card made by an earlier try is
  // recognised by its list and title among the server's cards.
  const QuorvelCard created = co_await lost->createOnce<QuorvelCard>(
      QStringLiteral("list:") + listId, title, workspace->cards(),
      [listId, title](const QuorvelCard& card) { return card.listId() == listId && card.title() == title; },
      [repository, boardId = _boardId]() -> QCoro::Task<QList<QuorvelCard>> {
        const BoardDetail held = co_await repository->fetchBoardDetail(boardId);
        co_return held.cards();
      },
      [repository, listId, title, position, details]() -> QCoro::Task<QuorvelCard> {
        co_return co_await repository->createCard(listId, title, position, details);
      });
  // The card exists on the server from here on, so it is shown whatever its checklist does, and
  // its checklist is made also when the holder was discarded meanwhile.
  if (mounted()) {
    // Read again because other edits may have changed the board during the await; building on the
    // workspace from the start would undo them.
    if (const std::optional<BoardWorkspace> now = currentValue()) {
      setData(now->copyWith({.cards = withMade(now->cards(), created)}));
    }
    if (options.plan && plansADate(*options.plan)) _refreshDeadlineViews();
  }
  int made = 0;
  std::exception_ptr failure;
  for (const QString& text : options.checklist) {
    try {
      // made doubles as the position, so the items get 0, 1, 2 in the order given.
      co_await repository->createChecklistItem(created.id(), text, double(made));
    } catch (...) {
      // Kept for later so that the card's counter is still set: with three texts and the third
      // failing, checklistTotal becomes 2.
      failure = std::current_exception();
    }
    if (failure) break;
    ++made;
  }
  if (made > 0 && mounted()) {
    _replaceCard(created.id(), [made](const QuorvelCard& card) { return card.copyWith({.checklistTotal = made}); });
  }
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> BoardWorkspaceNotifier::addList(QString name) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  // Archived lists count here, so that a list restored later does not find a new one at its
  // position. With lists at 1 and 3 and an archived one at 5, the new list gets 6; a board without
  // lists starts at 1.
  std::optional<double> greatest;
  for (const BoardList& list : workspace->lists()) {
    if (!greatest || positionBefore(*greatest, list.position())) greatest = list.position();
  }
  const double position = greatest ? *greatest + 1.0 : 1.0;
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  const BoardList created = co_await createNamedOnce<BoardList>(
      ref().notifier(lostCreatesProvider), repository, _boardId, QStringLiteral("lists:"), name, workspace->lists(),
      &BoardDetail::lists, [repository, boardId = _boardId, name, position]() -> QCoro::Task<BoardList> {
        co_return co_await repository->createList(boardId, name, position);
      });
  if (!mounted()) co_return;
  if (const std::optional<BoardWorkspace> now = currentValue()) {
    setData(now->copyWith({.lists = withMade(now->lists(), created)}));
  }
}

void BoardWorkspaceNotifier::bumpChecklistCounts(const QString& cardId, int total, int done) {
  // Lenient: a board that failed to load has no counters to keep in step.
  const std::optional<BoardWorkspace> workspace = currentValueOrNone();
  if (!workspace) return;
  // The counts replace the old ones and are not added to them, so a repeated call does no harm.
  // Nothing is sent from here, but the change counts as a local edit for a refresh under way.
  setData(workspace->copyWith({.cards = withCard(workspace->cards(), cardId, [&](const QuorvelCard& card) {
                                 return card.copyWith({.checklistTotal = total, .checklistDone = done});
                               })}));
}

// Called once the server has accepted a change; called earlier, the views could load the dates
// from before it.
void BoardWorkspaceNotifier::_refreshDeadlineViews() {
  ref().invalidate(upcomingCardsProvider);
  ref().invalidate(calendarCardsProvider);
  ref().invalidate(agendaProvider);
}

// Sends the writes of one key in the order of the calls, as overlapping requests could reach the
// server the other way round. Each call leaves its own turn in _turns and waits for the one it
// found there: of three writes to a card, the second waits for the first and the third for the
// second. before is what to put back after a failure; holds, if given, decides from the server's
// board whether a write with a lost answer succeeded after all.
QCoro::Task<void> BoardWorkspaceNotifier::_write(QString key, std::function<QCoro::Task<void>()> send, Shown before,
                                                 Holds holds) {
  const auto self = keepAlive();
  const auto turn = std::make_shared<SharedResult<void>>();
  // Null when no write of this key is under way. There must be no suspension between this lookup
  // and the insert, or two writes could wait for the same turn and then run together.
  const std::shared_ptr<SharedResult<void>> previous = _turns.value(key);
  _turns.insert(key, turn);
  std::exception_ptr failure;
  try {
    // The earlier write's outcome is its own caller's; this one only waits for it.
    if (previous) co_await *previous;
  } catch (...) {
  }
  try {
    co_await send();
  } catch (...) {
    // Carried out of the handler because C++ does not allow co_await inside a catch block, and the
    // check below has to await.
    failure = std::current_exception();
  }
  // Before the next write of the record goes out, so that it does not undo what the server holds.
  if (holds && isLostAnswer(failure)) {
    bool held = false;
    try {
      const BoardDetail detail = co_await _repository()->fetchBoardDetail(_boardId);
      held = holds(detail);
    } catch (...) {
      // Not known: the write's own failure is told.
    }
    if (held) failure = nullptr;
  }
  // A later write may have put its own turn under the key by now. Removing that one would let the
  // write after it start without waiting.
  const bool last = _turns.value(key) == turn;
  if (last) _turns.remove(key);
  if (failure) {
    // Makes the next refresh ask for the board without naming a known signature. Until then the
    // optimistic change stays on screen.
    _signatureForgotten = true;
    _refused.push_back(std::move(before));
  }
  // The next write of the record goes out from here.
  turn->setValue();
  // The turn was ended without the failure, so it reaches this caller alone and the next write
  // goes ahead.
  if (failure) std::rethrow_exception(failure);
}

// The entry holds the container and the board id instead of this notifier, since an undo may run
// after the notifier was discarded. For the same reason undo must work on the holder it is given
// and must not capture this.
void BoardWorkspaceNotifier::_pushUndo(QString label, bool announce,
                                       std::function<QCoro::Task<void>(BoardWorkspaceNotifier&)> undo) {
  ProviderContainer* container = &ref().container();
  UndoEntry entry(
      std::move(label),
      [container, boardId = _boardId, undo = std::move(undo)]() -> QCoro::Task<void> {
        // A holder discarded since then loads first; a failed load fails the undo.
        const auto handle = boardWorkspaceProvider(boardId);
        co_await container->future(handle);
        const std::shared_ptr<BoardWorkspaceNotifier> holder = container->notifier(handle);
        co_await undo(*holder);
      },
      announce,
      [container, boardId = _boardId]() -> QCoro::Task<void> {
        // The refused undo's optimistic change goes; a holder that is gone shows nothing of it.
        const auto handle = boardWorkspaceProvider(boardId);
        if (container->contains(handle) && container->read(handle).hasValue())
          co_await container->notifier(handle)->silentRefresh();
      });
  ref().notifier(undoProvider)->push(entry);
}

// Card and list edits.

QCoro::Task<void> BoardWorkspaceNotifier::toggleCompleted(QString cardId) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  const QuorvelCard card = findCard(*workspace, cardId);
  const bool done = !card.completed();
  // Only ticking a repeating card can roll it forward. Reopening one takes the plain path below,
  // whose undo sets the opposite of done.
  if (done && card.repeatRule()) {
    co_await _completeRepeating(card);
    co_return;
  }
  co_await _setCompleted(cardId, done);
  if (!mounted()) co_return;
  _pushUndo(done ? QStringLiteral("Kaart afgevinkt") : QStringLiteral("Kaart heropend"), false,
            [cardId, done](BoardWorkspaceNotifier& holder) { return holder._setCompleted(cardId, !done); });
}

QCoro::Task<void> BoardWorkspaceNotifier::_setCompleted(QString cardId, bool completed) {
  // The reply is not applied, also when it reports a roll-forward.
  CardUpdate update;
  update.completed = completed;
  return _editCard(cardId, {.completed = completed}, update, true);
}

// Ticks the card at once and then follows the reply. A plain completion gets a plain undo; a
// roll-forward turns the shown card into its next occurrence, open and with no checklist item
// ticked. The undo of that needs the former card and its ticked items, so both are collected
// before the write.
QCoro::Task<void> BoardWorkspaceNotifier::_completeRepeating(QuorvelCard card) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  // The undo re-ticks these; without them it could not put the checklist back, so a failed
  // fetch stops the completion before anything changed.
  QList<ChecklistItem> ticked;
  // With nothing ticked there is nothing to tick again, and the request is spared.
  if (card.checklistDone() > 0) {
    const QList<ChecklistItem> items = co_await repository->fetchChecklistItems(card.id());
    for (const ChecklistItem& item : items) {
      if (item.done()) ticked.append(item);
    }
  }
  const QString cardId = card.id();
  Shown before = _shownCard(cardId);
  _replaceCard(cardId, [](const QuorvelCard& c) { return c.copyWith({.completed = true}); });
  CardUpdate update;
  update.completed = true;
  std::optional<CardChange> reply;
  // After a lost answer the board tells what the server did: completed as it stands, or moved on
  // to a next occurrence.
  std::optional<QuorvelCard> held;
  // The lambdas refer to card, reply and held in this coroutine's frame, which stays suspended
  // until _write has finished with them.
  co_await _write(
      cardId,
      [repository, cardId, update, &reply]() -> QCoro::Task<void> {
        reply = co_await repository->updateCard(cardId, update);
      },
      std::move(before),
      [&card, &held](const BoardDetail& detail) {
        const std::optional<QuorvelCard> now = cardIn(detail, card.id());
        if (!now) return false;
        // For a card due on Monday the server may show it completed, or open and due a week later:
        // both mean the update arrived. Open and still due on that same Monday means it did not,
        // and the failure stands.
        const bool movedOn = now->dueDate() != card.dueDate() || now->startAt() != card.startAt();
        if (!now->completed() && !movedOn) return false;
        held = now;
        return true;
      });
  // Without a reply, _write returns normally only when the check above accepted the server's card,
  // so held is set here. If that card is open, it has moved on to a next occurrence.
  if (!reply) reply = CardChange(held, held && !held->completed());
  const CardChange& change = *reply;
  if (!mounted()) co_return;
  // A roll-forward without a card brings no new dates to show, so it is handled like a plain
  // completion.
  if (!change.recurred() || !change.card()) {
    _refreshDeadlineViews();
    _pushUndo(QStringLiteral("Kaart afgevinkt"), false,
              [cardId](BoardWorkspaceNotifier& holder) { return holder._setCompleted(cardId, false); });
    co_return;
  }
  const QuorvelCard next = *change.card();
  // Only these fields are replaced, on the card as it is now, so a title edited during the request
  // survives.
  _replaceCard(cardId, [&next](const QuorvelCard& c) {
    return c.copyWith({.dueDate = next.dueDate(),
                       .completed = false,
                       .checklistDone = 0,
                       .startAt = Maybe<QDateTime>(next.startAt())});
  });
  // The items belong to another provider, which may still hold the ticks of the former occurrence.
  ref().invalidate(checklistItemsProvider(cardId));
  _refreshDeadlineViews();
  QString label = QStringLiteral("Herhaald");
  if (next.dueDate()) {
    // Converted first because the weekday can differ: 23:30 UTC on a Monday is already Tuesday at
    // UTC+1.
    const QString day = formatDutch(next.dueDate()->toLocalTime(), QStringLiteral("EEE d MMM"));
    label += QStringLiteral(", volgende keer ") + day;
  }
  _pushUndo(label, true,
            [card, ticked](BoardWorkspaceNotifier& holder) { return holder._restoreRollForward(card, ticked); });
}

// Puts the former dates back first and then ticks the items again, one request at a time. A
// refused request throws out of the loop, so the items after it are not sent.
QCoro::Task<void> BoardWorkspaceNotifier::_restoreRollForward(QuorvelCard former, QList<ChecklistItem> ticked) {
  const auto self = keepAlive();
  const QString cardId = former.id();
  Shown before = _shownCard(cardId);
  _replaceCard(cardId, [&former](const QuorvelCard& c) {
    return c.copyWith({.dueDate = former.dueDate(),
                       .completed = false,
                       .checklistDone = former.checklistDone(),
                       .startAt = Maybe<QDateTime>(former.startAt())});
  });
  CardUpdate update;
  update.completed = false;
  update.dueDate = former.dueDate();
  update.startAt = Maybe<QDateTime>(former.startAt());
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  // before is copied here and not moved, because the item writes below need it as well.
  co_await _write(
      cardId, [repository, cardId, update]() -> QCoro::Task<void> { co_await repository->updateCard(cardId, update); },
      before,
      [cardId, update](const BoardDetail& held) {
        const std::optional<QuorvelCard> card = cardIn(held, cardId);
        return card && holdsUpdate(*card, update);
      });
  for (const ChecklistItem& item : ticked) {
    // The card's own key makes these writes queue behind its update and behind each other. No
    // holds is given, since the lost-answer check is done inside by checkedWrite.
    co_await _write(
        cardId,
        [repository, cardId, itemId = item.id()]() -> QCoro::Task<void> {
          // The board does not name checklist items: the card's checklist tells.
          co_await checkedWrite([repository, itemId] { return repository->updateChecklistItem(itemId, true); },
                                [repository, cardId, itemId]() -> QCoro::Task<bool> {
                                  const QList<ChecklistItem> items = co_await repository->fetchChecklistItems(cardId);
                                  co_return std::any_of(items.begin(), items.end(), [&](const ChecklistItem& i) {
                                    return i.id() == itemId && i.done();
                                  });
                                });
        },
        before);
  }
  if (!mounted()) co_return;
  ref().invalidate(checklistItemsProvider(cardId));
  _refreshDeadlineViews();
}

QCoro::Task<void> BoardWorkspaceNotifier::archiveCard(QString cardId) {
  const auto self = keepAlive();
  // Without a board _editCard would return quietly, and an undo would be pushed for a change that
  // was never made.
  if (!currentValue()) co_return;
  co_await _setCardArchived(cardId, true);
  if (!mounted()) co_return;
  _pushUndo(QStringLiteral("Kaart gearchiveerd"), true,
            [cardId](BoardWorkspaceNotifier& holder) { return holder.restoreCard(cardId); });
}

// Also serves as the undo of archiveCard, and therefore pushes none itself.
QCoro::Task<void> BoardWorkspaceNotifier::restoreCard(QString cardId) { return _setCardArchived(cardId, false); }

QCoro::Task<void> BoardWorkspaceNotifier::_setCardArchived(QString cardId, bool archived) {
  CardUpdate update;
  update.archived = archived;
  return _editCard(cardId, {.archived = archived}, update, true);
}

QCoro::Task<void> BoardWorkspaceNotifier::archiveList(QString listId) {
  const auto self = keepAlive();
  if (!currentValue()) co_return;
  co_await _setListArchived(listId, true);
  if (!mounted()) co_return;
  _pushUndo(QStringLiteral("Lijst gearchiveerd"), true,
            [listId](BoardWorkspaceNotifier& holder) { return holder.restoreList(listId); });
}

QCoro::Task<void> BoardWorkspaceNotifier::restoreList(QString listId) { return _setListArchived(listId, false); }

// Only the list's own record changes; its cards keep their archived flags.
QCoro::Task<void> BoardWorkspaceNotifier::_setListArchived(QString listId, bool archived) {
  return _editList(listId, {.archived = archived}, {.archived = archived}, true);
}

// Moves the due date to the chosen day and the start date too, if there is one. A card that had
// only a start date gains a due date this way, which the undo has to take off again.
QCoro::Task<void> BoardWorkspaceNotifier::snooze(QString cardId, Snooze choice) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  const QuorvelCard card = findCard(*workspace, cardId);
  const std::optional<QDateTime>& formerDue = card.dueDate();
  const std::optional<QDateTime>& formerStart = card.startAt();
  const QDateTime day = snoozeDay(choice, ref().read(clockProvider)(), snoozeCardDate(formerDue, formerStart));
  CardDetails details;
  details.dueDate = onDayLike(day, formerDue);
  if (formerStart) details.startAt = Maybe<QDateTime>(onDayLike(day, formerStart));
  co_await updateCardDetails(cardId, details);
  if (!mounted()) co_return;
  CardDetails back;
  back.dueDate = formerDue;
  // Asks for the due date to be removed when the card had none before the snooze.
  back.clearDueDate = !formerDue;
  if (formerStart) back.startAt = Maybe<QDateTime>(formerStart);
  _pushUndo(QStringLiteral("Uitgesteld: ") + snoozeLabel(choice).toLower(), true,
            [cardId, back](BoardWorkspaceNotifier& holder) { return holder.updateCardDetails(cardId, back); });
}

// details supplies the shown change, the request and the answer to whether dates are touched. No
// undo is pushed, so snooze can use this both for its change and for the way back.
QCoro::Task<void> BoardWorkspaceNotifier::updateCardDetails(QString cardId, CardDetails details) {
  return _editCard(cardId, details.changes(), details.update(), details.touchesDates());
}

// Moves a card to the end of a list on this board, or off this board to another. The request names
// only the list, so the position set here is provisional until the server's board is loaded again.
QCoro::Task<void> BoardWorkspaceNotifier::moveToList(QString cardId, QString listId, QString boardId) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  const bool sameBoard = boardId == _boardId;
  Shown before = _shownCard(cardId);
  std::optional<double> lastPosition;
  for (const QuorvelCard& shown : workspace->cardsForList(listId)) {
    // The card itself is passed over: in a list at 1, 2 and the card at 5, it lands at 3 and not
    // at 6.
    if (shown.id() != cardId) lastPosition = shown.position();
  }
  if (sameBoard) {
    const double position = lastPosition ? *lastPosition + 1.0 : 0.0;
    setData(workspace->copyWith({.cards = withCard(workspace->cards(), cardId, [&](const QuorvelCard& card) {
                                   return card.copyWith({.listId = listId, .position = position});
                                 })}));
  } else {
    QList<QuorvelCard> cards = workspace->cards();
    cards.removeIf([&](const QuorvelCard& card) { return card.id() == cardId; });
    setData(workspace->copyWith({.cards = cards}));
  }
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  co_await _write(
      cardId, [repository, cardId, listId] { return repository->moveCardToList(cardId, listId); }, std::move(before),
      [cardId, listId, sameBoard](const BoardDetail& held) {
        const std::optional<QuorvelCard> card = cardIn(held, cardId);
        // Only this board is fetched for the check, so a move to another board shows as the card
        // being absent here.
        return sameBoard ? card && card->listId() == listId : !card;
      });
  if (!mounted()) co_return;
  if (!sameBoard) ref().invalidate(boardWorkspaceProvider(boardId));
  ref().invalidate(inboxProvider);
  _refreshDeadlineViews();
}

// The card leaves the screen before the request goes out. If that is refused, the saved copy
// returns at the end of the stored order, and sorting by position places it among its list's cards
// again.
QCoro::Task<void> BoardWorkspaceNotifier::deleteCard(QString cardId) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  Shown before = _shownCard(cardId);
  QList<QuorvelCard> cards = workspace->cards();
  cards.removeIf([&](const QuorvelCard& card) { return card.id() == cardId; });
  setData(workspace->copyWith({.cards = cards}));
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  co_await _write(
      cardId, [repository, cardId] { return repository->deleteCard(cardId); }, std::move(before),
      [cardId](const BoardDetail& held) { return !cardIn(held, cardId); });
  if (!mounted()) co_return;
  _refreshDeadlineViews();
}

// Takes the list away with every card whose listId names it, archived ones included. All of them
// go into one saved copy, so a refusal brings list and cards back together.
QCoro::Task<void> BoardWorkspaceNotifier::deleteList(QString listId) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  Shown before;
  for (const BoardList& list : workspace->lists()) {
    if (list.id() == listId) before.lists.append(list);
  }
  for (const QuorvelCard& card : workspace->cards()) {
    if (card.listId() == listId) before.cards.append(card);
  }
  QList<BoardList> lists = workspace->lists();
  lists.removeIf([&](const BoardList& list) { return list.id() == listId; });
  QList<QuorvelCard> cards = workspace->cards();
  cards.removeIf([&](const QuorvelCard& card) { return card.listId() == listId; });
  setData(workspace->copyWith({.lists = lists, .cards = cards}));
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  co_await _write(
      QStringLiteral("list:") + listId, [repository, listId] { return repository->deleteList(listId); },
      std::move(before), [listId](const BoardDetail& held) { return !listIn(held, listId); });
  if (!mounted()) co_return;
  _refreshDeadlineViews();
}

// The label appears only once the server has returned it, so a failure leaves nothing to put back
// and _write is not needed.
QCoro::Task<void> BoardWorkspaceNotifier::createLabel(QString name, QString color) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  // A label of that name made by a lost create counts, whatever colour it was given.
  const QuorvelLabel created = co_await createNamedOnce<QuorvelLabel>(
      ref().notifier(lostCreatesProvider), repository, _boardId, QStringLiteral("labels:"), name, workspace->labels(),
      &BoardDetail::labels, [repository, boardId = _boardId, name, color]() -> QCoro::Task<QuorvelLabel> {
        co_return co_await repository->createLabel(boardId, name, color);
      });
  if (!mounted()) co_return;
  if (const std::optional<BoardWorkspace> now = currentValue()) {
    setData(now->copyWith({.labels = withMade(now->labels(), created)}));
  }
}

// The direction is decided once from the shown card and then used for the request and the check
// alike, so a change made while the write waits its turn cannot reverse it.
QCoro::Task<void> BoardWorkspaceNotifier::toggleLabel(QString cardId, QString labelId) {
  const auto self = keepAlive();
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) co_return;
  QStringList labelIds = findCard(*workspace, cardId).labelIds();
  const bool detaching = labelIds.contains(labelId);
  if (detaching) {
    labelIds.removeAll(labelId);
  } else {
    labelIds.append(labelId);
  }
  Shown before = _shownCard(cardId);
  _replaceCard(cardId, [&labelIds](const QuorvelCard& card) { return card.copyWith({.labelIds = labelIds}); });
  const std::shared_ptr<QuorvelRepository> repository = _repository();
  co_await _write(
      cardId,
      [repository, cardId, labelId, detaching] {
        return detaching ? repository->detachLabel(cardId, labelId) : repository->attachLabel(cardId, labelId);
      },
      std::move(before),
      [cardId, labelId, detaching](const BoardDetail& held) {
        const std::optional<QuorvelCard> card = cardIn(held, cardId);
        // Attaching wants the label present and detaching wants it absent. With detaching false a
        // present label gives true, and with detaching true an absent one does.
        return card && card->labelIds().contains(labelId) != detaching;
      });
}

// Starts from the board as it is now, so edits made while a request was under way are kept.
// Without a board it does nothing.
void BoardWorkspaceNotifier::_replaceCard(const QString& cardId,
                                          const std::function<QuorvelCard(const QuorvelCard&)>& change) {
  const std::optional<BoardWorkspace> workspace = currentValue();
  if (!workspace) return;
  setData(workspace->copyWith({.cards = withCard(workspace->cards(), cardId, change)}));
}

}  // namespace quorvel
