#pragma once

#include "app/widgets/frame/screen_context.h"
#include "app/widgets/keys/shortcut_binding.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace quorvel {

class BoardList;
class BoardWorkspace;
class GlobalShortcuts;
struct NewCardChoice;
template <typename T>
class AsyncValue;

// The page of one board: its active lists side by side as columns of cards, with a top bar, a
// notice for viewers, a filter bar and a composer for a new list. Cards and lists move by a long
// press and a drop. It keeps no board data: it follows the board's workspace and asks its holder
// for every change; a change the server refuses brings the server's board back on screen.
class QUORVEL_EXPORT BoardScreen final : public QWidget {
  Q_OBJECT
public:
  // `openCardId`: a card whose sheet opens once, after the board's content first shows.
  BoardScreen(ScreenContext& context, QString boardId, std::optional<QString> openCardId = std::nullopt,
              QWidget* parent = nullptr);
  ~BoardScreen() override;

  const QString& boardId() const { return _boardId; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  class Content;

  void render(const AsyncValue<BoardWorkspace>& workspace);
  // The card asked for with the page, once the page stands still.
  void openRequestedCard();
  QCoro::Task<void> refresh();
  void leaveBecauseAccessIsGone();
  QCoro::Task<void> newCard();
  QCoro::Task<void> askForCard(QList<BoardList> lists, std::optional<NewCardChoice> typed);
  QCoro::Task<void> askAgain(NewCardChoice refused);
  void toggleFilter();
  void setDragActive(bool active);
  // The page's keys; while the board could not be loaded, Escape goes back.
  QList<ShortcutBinding> keyBindings(bool failed);

  ScreenContext _context;
  QString _boardId;
  std::optional<QString> _openCardId;
  bool _leaving = false;
  bool _cardOpened = false;
  Content* _content;
  GlobalShortcuts* _keys = nullptr;
  bool _failed = false;
  // After the widgets they touch, so they end first.
  Subscription _workspace;
  Subscription _interval;
};

}  // namespace quorvel
