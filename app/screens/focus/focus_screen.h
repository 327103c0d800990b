#pragma once

#include "app/models/checklist_item.h"
#include "app/models/focus_session.h"
#include "app/screens/focus/focus_check_row.h"
#include "app/state/board_workspace.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/layout/keyed_children.h"
#include "platform/async_value.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class Button;
class FocusClock;
class PageStates;
class PlainLabel;
class QuorvelCard;

// The page of a running focus session on one card: its title, the running clock, its checklist
// and the endings. It follows the session, the card's board and the card's checklist; leaving it
// by the back button leaves the session as it is.
class QUORVEL_EXPORT FocusScreen final : public QWidget {
  Q_OBJECT
public:
  FocusScreen(ScreenContext& context, QString boardId, QString cardId, QWidget* parent = nullptr);
  ~FocusScreen() override;

  bool isBusy() const { return _busy; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QWidget* buildMissing();
  QWidget* buildContent();
  void buildChecklist(QVBoxLayout* column);
  void buildButtons(QVBoxLayout* column);
  void watchHolders();

  void render();
  std::optional<QuorvelCard> currentCard() const;
  bool own() const;
  void setBusy(bool busy);
  void toggle();
  QCoro::Task<void> finish(bool done);
  QCoro::Task<void> endForMissingCard();

  ScreenContext _context;
  QString _boardId;
  QString _cardId;
  bool _busy = false;
  std::optional<FocusSession> _session;
  std::optional<AsyncValue<BoardWorkspace>> _workspace;
  QList<ChecklistItem> _items;

  PageStates* _states = nullptr;
  QWidget* _missing = nullptr;
  QWidget* _content = nullptr;
  Button* _endMissing = nullptr;
  PlainLabel* _title = nullptr;
  FocusClock* _clock = nullptr;
  PlainLabel* _paused = nullptr;
  PlainLabel* _planned = nullptr;
  QScrollArea* _checklist = nullptr;
  QWidget* _checklistRows = nullptr;
  Button* _done = nullptr;
  Button* _toggle = nullptr;
  Button* _stop = nullptr;
  KeyedChildren<ChecklistItem, FocusCheckRow> _rows;
  // After the widgets they touch, so they end first.
  Subscription _sessionWatch;
  Subscription _workspaceWatch;
  Subscription _checklistWatch;
};

}  // namespace quorvel
