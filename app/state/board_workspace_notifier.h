#pragma once

#include "app/models/board_list.h"
#include "app/models/checklist_item.h"
#include "app/models/quorvel_card.h"
#include "app/services/quick_add.h"
#include "app/services/snooze.h"
#include "app/state/board_workspace.h"
#include "app/state/card_details.h"
#include "platform/provider_container.h"
#include "platform/shared_result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class ApiClient;
class BoardDetail;
class QuorvelRepository;
struct CardUpdate;
struct ListUpdate;

// addCard's optional values.
struct AddCardOptions {
  QStringList checklist;  // one item per text, in this order
  std::optional<QString> description;
  std::optional<int> energy;     // 1 to 3
  std::optional<QuickAdd> plan;  // its dates, duration, priority and repeat rule; not its title
};

// The open board: every change of its lists and cards goes through here. Edits are optimistic
// (the value changes first, then the server is asked); creations add what the server returned.
// Every operation starts from the current workspace: none while the first load runs (nothing
// happens, nothing is sent), and a failed load's failure is raised. A holder discarded while an
// operation waits takes no writes any more; the operation still sends the rest of its requests,
// in order, raises their failure, and then stops.
class BoardWorkspaceNotifier : public AsyncNotifier<BoardWorkspace> {
public:
  explicit BoardWorkspaceNotifier(QString boardId) : _boardId(std::move(boardId)) {}

  QCoro::Task<BoardWorkspace> build() override;

  // Background reload. Skipped while writes are in flight; its result is dropped when a write
  // or a local change overlapped the fetch, or when the server's board did not change. After a
  // refused write, a reload that was skipped or dropped runs again once no write is in flight,
  // and a reload that fails puts back what the refused writes changed, as it was shown before
  // them. A holder whose first load failed loads again, keeping its failure when that fails too.
  QCoro::Task<void> silentRefresh();

  // Drag and drop: the slot index counts the shown entries of the target, the moved one included.
  QCoro::Task<void> moveCard(QString cardId, QString listId, int slot);
  QCoro::Task<void> reorderList(QString listId, int slot);

  QCoro::Task<void> addCard(QString listId, QString title, AddCardOptions options = {});
  QCoro::Task<void> addList(QString name);

  // Local only: a card's checklist counters, as its checklist holder counts them.
  void bumpChecklistCounts(const QString& cardId, int total, int done);

  QCoro::Task<void> toggleCompleted(QString cardId);
  QCoro::Task<void> archiveCard(QString cardId);
  QCoro::Task<void> restoreCard(QString cardId);
  QCoro::Task<void> archiveList(QString listId);
  QCoro::Task<void> restoreList(QString listId);
  QCoro::Task<void> snooze(QString cardId, Snooze choice);
  QCoro::Task<void> updateCardDetails(QString cardId, CardDetails details);
  // The move action: to another list of this board or to another board.
  QCoro::Task<void> moveToList(QString cardId, QString listId, QString boardId);
  QCoro::Task<void> deleteCard(QString cardId);
  QCoro::Task<void> deleteList(QString listId);
  QCoro::Task<void> createLabel(QString name, QString color);
  QCoro::Task<void> toggleLabel(QString cardId, QString labelId);

private:
  // The placement rule's two steps.
  static int _adjustTargetIndex(const QStringList& ids, const QString& movedId, int slot);
  static double _positionAfter(const QList<double>& positions, int index);

  QCoro::Task<void> _placeCard(QString cardId, QString listId, double position);
  QCoro::Task<void> _placeList(QString listId, double position);
  QCoro::Task<void> _setCompleted(QString cardId, bool completed);
  QCoro::Task<void> _completeRepeating(QuorvelCard card);
  // Undoes a roll-forward: the card as it was, and the checklist items that were ticked.
  QCoro::Task<void> _restoreRollForward(QuorvelCard former, QList<ChecklistItem> ticked);
  QCoro::Task<void> _setCardArchived(QString cardId, bool archived);
  QCoro::Task<void> _setListArchived(QString listId, bool archived);
  void _replaceCard(const QString& cardId, const std::function<QuorvelCard(const QuorvelCard&)>& change);
  void _refreshDeadlineViews();

  std::shared_ptr<QuorvelRepository> _repository();
  std::shared_ptr<ApiClient> _api();
  // The placement rule over the target's entries in shown order.
  static double _placement(const QStringList& ids, const QList<double>& positions, const QString& movedId, int slot);
  // The optimistic change of one card or list, then its request; the date views reload after it
  // when told.
  QCoro::Task<void> _editCard(QString cardId, QuorvelCard::Changes changes, CardUpdate update, bool reloadDates);
  QCoro::Task<void> _editList(QString listId, BoardList::Changes changes, ListUpdate update, bool reloadDates);
  // What an optimistic change replaced, as it was shown: records that are gone now come back.
  struct Shown {
    QList<QuorvelCard> cards;
    QList<BoardList> lists;
  };
  Shown _shownCard(const QString& cardId) const;
  // A server change of an optimistic edit, sent once the earlier writes of the same record
  // (`key`: a card id, or "list:" and a list id) have their answer, so the server gets them in
  // the order they were made. Its failure makes the next background refresh apply the server's
  // board even when its signature did not change, so a refused edit does not stay; until then
  // `before` is kept to put back when that refresh fails. When its answer is lost, the board is read
  // back first and the write stands when `holds` finds it done there.
  using Holds = std::function<bool(const BoardDetail&)>;
  QCoro::Task<void> _write(QString key, std::function<QCoro::Task<void>()> send, Shown before, Holds holds = {});
  void _reloadAfterWrites();
  void _putBackRefused();
  QCoro::Task<void> _loadAgain();
  void _applyRemote(const BoardDetail& detail);
  // Pushes an undo entry whose action runs on this board's holder as it is when undone, once that
  // holder has loaded; a failed load fails the undo.
  void _pushUndo(QString label, bool announce, std::function<QCoro::Task<void>(BoardWorkspaceNotifier&)> undo);

  QString _boardId;
  std::int64_t _localEdits = 0;
  bool _applyingRemote = false;
  bool _signatureForgotten = false;
  bool _reloadWaiting = false;
  int _fetching = 0;
  std::vector<Shown> _refused;
  QHash<QString, std::shared_ptr<SharedResult<void>>> _turns;
};

// One holder per board id, kept until discarded.
extern const NotifierProviderFamily<BoardWorkspaceNotifier, QString> boardWorkspaceProvider;

}  // namespace quorvel
