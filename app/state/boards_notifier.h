#pragma once

#include "app/models/board.h"
#include "app/state/read_mark.h"
#include "platform/provider_container.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

// The boards the user can open, in the server's order with boards created since appended.
class BoardsNotifier : public AsyncNotifier<QList<Board>> {
public:
  QCoro::Task<QList<Board>> build() override;

  // Fetches again and sets the list, without a loading state; a failure keeps the value.
  QCoro::Task<void> reload();
  // Background reload: skipped while writes are in flight, dropped when one started during the
  // fetch, and applied only when the list differs. A reply with the mark of the one the shown
  // list was read from is not read.
  QCoro::Task<void> silentReload();
  // `color` is "#" and six hexadecimal digits.
  QCoro::Task<Board> createBoard(QString name, QString color);
  // Makes the lists `names` on the board, in this order. On a failure what was made stays and the
  // rest is not made; a list made for a lost answer is found on the board by its name, and not
  // made twice.
  QCoro::Task<void> addLists(QString boardId, QStringList names);
  // Redeems an invite code once, also when an answer was lost: the boards the server then lists are
  // read, and one the user was not a member of before is the board the code joined. The next try
  // with the same code looks first, so a code the server used for a lost answer joins without being
  // sent again. The list is not reloaded.
  QCoro::Task<Board> redeemInvite(QString code);

  // Id, name, colour, role, member count and position of every board.
  static QString signature(const QList<Board>& boards);

private:
  QCoro::Task<QList<Board>> _fetch();

  ReadMark<Board> _read;
};

extern const NotifierProvider<BoardsNotifier> boardsProvider;

}  // namespace quorvel
