#pragma once

#include "app/models/inbox_info.h"
#include "app/services/snooze.h"
#include "app/state/board_workspace.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/async_value.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace quorvel {

class AutoRefresh;
class Button;
class InboxRow;
class InboxRowsView;
class PageStates;
class PlainLabel;
class QuickAddPreview;
class QuorvelCard;
class TextField;

// The capture and triage page of the user's inbox: a quick-add line with its live preview, and
// the open inbox cards, each completed, snoozed, moved or opened in place. "Opruimen · N" leads to
// the swipe sort while cards without any date are there. It keeps no card data: it follows the
// inbox and its board's workspace, and a change the server refuses brings the server's inbox back.
class QUORVEL_EXPORT InboxScreen final : public QWidget {
  Q_OBJECT
public:
  explicit InboxScreen(ScreenContext& context, QWidget* parent = nullptr);
  ~InboxScreen() override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void buildHeader(QVBoxLayout* column);
  void buildQuickAdd(QVBoxLayout* column);
  void buildList();
  void buildEmpty();

  void followInbox(const AsyncValue<InboxInfo>& value);
  void render();
  void renderList(const BoardWorkspace& workspace);
  InboxRow* makeRow(const QuorvelCard& card, QWidget* parent);
  void add();
  QCoro::Task<void> addLine(QString line);
  void complete(const QString& cardId);
  void snooze(const QString& cardId, Snooze choice);
  QCoro::Task<void> move(QString cardId);
  void edit(QCoro::Task<void> task, bool discardInbox, const char* what);
  void startSort();

  ScreenContext _context;
  std::optional<InboxInfo> _inbox;
  std::optional<AsyncValue<InboxInfo>> _inboxValue;
  std::optional<AsyncValue<BoardWorkspace>> _workspaceValue;

  Button* _sort;
  TextField* _field;
  QuickAddPreview* _preview;
  PlainLabel* _unreadable;
  PageStates* _content;
  QWidget* _scroll;
  InboxRowsView* _list;
  QWidget* _empty;
  AutoRefresh* _refresh = nullptr;
  // After the widgets they touch, so they end first.
  Subscription _inboxSubscription;
  Subscription _workspaceSubscription;
  Subscription _interval;
};

}  // namespace quorvel
