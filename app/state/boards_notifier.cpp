/*
 * Loads the user's boards and makes the changes that must not be repeated blindly: creating a
 * board, filling it with lists and joining one by invite code. Full loads go through _fetch, which
 * keeps the reply's mark beside the list in _read; silentReload hands that mark back so an
 * unchanged reply can be passed over. Where the earlier state is known, creations go through the
 * lostCreatesProvider holder, which compares with that state to recognise an item whose answer was
 * lost. addLists and redeemInvite leave the shown list as it is.
 */
#include "app/state/boards_notifier.h"

#include "app/data/api_client_provider.h"
#include "app/models/board_list.h"
#include "app/state/lost_creates.h"
#include "app/state/repository_provider.h"

#include <QSet>
#include <QStringList>

namespace quorvel {

const NotifierProvider<BoardsNotifier> boardsProvider;

// Entries follow the order of the list, so a mere reordering changes the text too. Positions are
// written with 17 significant digits, enough to tell any two finite doubles apart: 0.1 becomes
// 0.10000000000000001.
QString BoardsNotifier::signature(const QList<Board>& boards) {
  QStringList entries;
  for (const Board& board : boards) {
    entries << QStringList{board.id(),
                           board.name(),
                           board.color(),
                           boardRoleName(board.role()),
                           QString::number(board.memberCount()),
                           QString::number(board.position(), 'g', 17)}
                   .join(QLatin1Char('|'));
  }
  return entries.join(QLatin1Char(';'));
}

QCoro::Task<QList<Board>> BoardsNotifier::_fetch() {
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  // No mark is given, so the reply is expected to carry records; they are dereferenced below
  // without a check.
  MarkedReply<QList<Board>> fetched = co_await repository->fetchBoardsIfChanged(std::nullopt);
  // Has to come before the return, which moves the list out of the reply.
  _read.remember(fetched.mark, *fetched.records);
  co_return std::move(*fetched.records);
}

QCoro::Task<QList<Board>> BoardsNotifier::build() {
  const auto self = keepAlive();
  co_return co_await _fetch();
}

QCoro::Task<void> BoardsNotifier::reload() {
  const auto self = keepAlive();
  QList<Board> boards = co_await _fetch();
  setData(std::move(boards));
}

QCoro::Task<void> BoardsNotifier::silentReload() {
  const auto self = keepAlive();
  const std::shared_ptr<ApiClient> api = ref().read(apiClientProvider);
  if (api->pendingWrites() > 0) co_return;
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  MarkedReply<QList<Board>> fetched = co_await repository->fetchBoardsIfChanged(_read.of(currentValueOrNone()));
  // Checked again after the wait: the holder may be discarded by now, or a write may have started
  // whose change this older reply would overwrite.
  if (!mounted() || api->pendingWrites() > 0) co_return;
  // The reply the shown list was read from, unread.
  if (!fetched.records) co_return;
  // A holder that never loaded has nothing to keep: its failure is replaced like no value.
  const std::optional<QList<Board>> current = currentValueOrNone();
  // An equal list is not set again; only the mark moves on, so the next reload asks with the
  // newest one.
  if (current && signature(*current) == signature(*fetched.records)) {
    // The shown list is what this reply reads as.
    _read.remember(fetched.mark, *current);
    co_return;
  }
  _read.remember(fetched.mark, *fetched.records);
  setData(std::move(*fetched.records));
}

QCoro::Task<Board> BoardsNotifier::createBoard(QString name, QString color) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  // Without the boards shown, one made for a lost answer cannot be told from the others.
  const std::optional<QList<Board>> shown = currentValueOrNone();
  std::optional<Board> created;
  if (!shown) {
    created = co_await repository->createBoard(name, color);
  } else {
    // A board made for a lost answer is looked for by its name, with the shown boards as the ones
    // known before. The callbacks hold their own copies of the name, colour and repository.
    created =
        co_await ref()
            .notifier(lostCreatesProvider)
            ->createOnce<Board>(
                QStringLiteral("boards:"), name, *shown, [name](const Board& board) { return board.name() == name; },
                [repository]() -> QCoro::Task<QList<Board>> { co_return co_await repository->fetchBoards(); },
                [repository, name, color]() -> QCoro::Task<Board> {
                  co_return co_await repository->createBoard(name, color);
                });
  }
  // The value is read after the request, so boards that arrived meanwhile stay. A discarded holder
  // is not written to, but the caller still gets the board.
  if (mounted()) setData(withMade(currentValue().value_or(QList<Board>()), *created));
  co_return *created;
}

QCoro::Task<void> BoardsNotifier::addLists(QString boardId, QStringList names) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  const auto lost = ref().notifier(lostCreatesProvider);
  // Grows with each list made and serves as the known ones for the next, so with the names "A",
  // "A" the first list is not mistaken for the second.
  QList<BoardList> made;
  for (int i = 0; i < names.size(); ++i) {
    const QString name = names[i];
    // Three names get the positions 0, 1 and 2.
    const double position = double(i);
    const BoardList list = co_await lost->createOnce<BoardList>(
        QStringLiteral("lists:") + boardId, name, made, [name](const BoardList& list) { return list.name() == name; },
        [repository, boardId]() -> QCoro::Task<QList<BoardList>> {
          const BoardDetail held = co_await repository->fetchBoardDetail(boardId);
          co_return held.lists();
        },
        [repository, boardId, name, position]() -> QCoro::Task<BoardList> {
          co_return co_await repository->createList(boardId, name, position);
        });
    made.append(list);
  }
}

QCoro::Task<Board> BoardsNotifier::redeemInvite(QString code) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  const auto lost = ref().notifier(lostCreatesProvider);
  std::optional<QList<Board>> before = currentValueOrNone();
  if (!before) {
    try {
      // A failure here is swallowed, since the code can still be redeemed without the earlier
      // boards.
      before = co_await repository->fetchBoards();
    } catch (...) {
    }
  }
  // Without the boards of before, a board joined cannot be told from the others.
  if (!before) co_return co_await repository->redeemInvite(code);
  // A code does not say which board it opens, so ids decide instead of a name: with A and B known
  // and A, B and C listed afterwards, C is the one joined.
  QSet<QString> known;
  for (const Board& board : *before) known.insert(board.id());
  co_return co_await lost->createOnce<Board>(
      QStringLiteral("join:"), code, known,
      [repository]() -> QCoro::Task<QList<Board>> { co_return co_await repository->fetchBoards(); },
      [repository, code]() -> QCoro::Task<Board> { co_return co_await repository->redeemInvite(code); });
}

}  // namespace quorvel
