#pragma once

#include "app/models/board_invite.h"
#include "app/models/board_member.h"
#include "app/models/board_role.h"
#include "app/models/new_invite.h"
#include "app/screens/sharing/share_parts.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/layout/keyed_children.h"
#include "platform/export.h"
#include "platform/subscription.h"
#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QLayout>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace quorvel {

class Button;
class OptionChip;
class PageStates;
class PlainLabel;
class QuorvelSpinner;

// The members, roles and invitations of one board, and the way off it. Every member sees the
// members and may leave; an owner changes roles, removes members, makes invitations (whose code it
// shows once, with copy buttons and the link's QR code) and revokes open ones. One server action
// runs at a time; a failure shows its message at the top of the sheet.
class QUORVEL_EXPORT ShareSheet final : public QWidget {
  Q_OBJECT
public:
  ShareSheet(ScreenContext context, QString boardId, QWidget* parent = nullptr);
  ~ShareSheet() override;

  bool isBusy() const { return _busy; }

private:
  enum class Copied { code, link };

  void render();
  void renderMembers();
  void renderInvites();
  void renderCreated();
  void orderTabs();
  void setBusy(bool busy);
  bool isOwner() const;

  // Every server action: busy on, error off, the action, its message on failure, busy off. Refused
  // while another one runs.
  QCoro::Task<void> run(std::function<QCoro::Task<void>()> action);
  QCoro::Task<void> makeInvite();
  QCoro::Task<void> revoke(QString inviteId);
  QCoro::Task<void> chooseForMember(QString userId);
  QCoro::Task<void> changeRole(BoardMember member, BoardRole role);
  QCoro::Task<void> remove(BoardMember member);
  QCoro::Task<void> leave();
  void copy(Copied which, const QString& text);

  ShareMemberRow* makeMemberRow(const BoardMember& member);
  ShareInviteRow* makeInviteRow(const BoardInvite& invite);

  ScreenContext _context;
  QString _boardId;
  BoardRole _role = BoardRole::editor;
  int _days = 7;
  int _uses = 1;
  std::optional<NewInvite> _made;
  bool _busy = false;
  std::optional<QString> _error;
  std::optional<Copied> _copied;
  bool _owner = false;
  bool _watchingInvites = false;

  PlainLabel* _boardName;
  PlainLabel* _errorText;
  PlainLabel* _membersUnreadable;
  PlainLabel* _invitesUnreadable;
  PageStates* _membersStates;
  QWidget* _memberRows;
  QVBoxLayout* _memberLayout;
  Button* _leave;
  QWidget* _inviteSection;
  std::vector<OptionChip*> _roleChips;
  std::vector<OptionChip*> _dayChips;
  std::vector<OptionChip*> _useChips;
  Button* _create;
  ShareCreatedPanel* _created;
  // Above the created panel, only while it shows.
  QWidget* _createdGap;
  QWidget* _openInvites;
  QVBoxLayout* _inviteLayout;
  KeyedChildren<BoardMember, ShareMemberRow> _members;
  KeyedChildren<BoardInvite, ShareInviteRow> _invites;
  std::vector<std::unique_ptr<TimerHandle>> _copyTimers;
  // After the widgets they touch, so they end first.
  Subscription _workspaceWatch;
  Subscription _membersWatch;
  Subscription _invitesWatch;
};

// Opens the sharing sheet of board `boardId` in the glass sheet over the page `origin` stands on;
// completes when it is closed.
QUORVEL_EXPORT QCoro::Task<void> showShareSheet(ScreenContext context, QWidget* origin, QString boardId);

}  // namespace quorvel
