#pragma once

#include "app/models/quorvel_card.h"
#include "app/services/swipe_sort.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QEasingCurve;
class QVBoxLayout;

namespace quorvel {

class Button;
class PageStates;
class PlainLabel;
class SwipeDeck;
class TriageGlyph;
class Tween;

// Sorts the inbox's undated cards one at a time: the front card of a deck is thrown right
// (today), up (tomorrow), left (next week) or down (to a board), or one of five buttons is pressed,
// which also offer archiving. Each decision goes to the server at once and can be undone step by
// step while the page is open; the closing view counts what happened.
class QUORVEL_EXPORT SwipeSortScreen final : public QWidget {
  Q_OBJECT
public:
  explicit SwipeSortScreen(ScreenContext& context, QWidget* parent = nullptr);
  ~SwipeSortScreen() override;

  bool isBusy() const { return _busy; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  struct Step {
    SortAction action;
    std::function<QCoro::Task<void>()> undo;
    bool counted = true;
    bool board = false;
    int serial = 0;
  };

  void buildHeader(QVBoxLayout* column);
  void buildDeck();
  void buildDeckUndo();
  void buildFinished();
  void connectControls();
  void connectDeck();

  void takeDeck();
  void render();
  void renderDeck();
  void showFinished(bool empty);

  void panStarted();
  void panMoved(QPointF delta);
  void panEnded();
  void springBack(std::function<void()> then = {});
  void animateTo(QPointF target, const QEasingCurve& curve, int milliseconds, std::function<void()> then);
  QPointF exitFor(SortAction action) const;

  void choose(SortAction action);
  QCoro::Task<void> carryOut(SortAction action, QuorvelCard card);
  QCoro::Task<void> chooseBoard(QuorvelCard card);
  QCoro::Task<void> sendToBoard(QuorvelCard card, QString boardId, QString listId);
  int advance(SortAction action, std::function<QCoro::Task<void>()> undo, bool counted, bool board);
  void undo();
  QCoro::Task<void> runUndo(Step step);
  bool isLeaving() const;

  ScreenContext _context;
  std::optional<QList<QuorvelCard>> _deck;
  QString _inboxBoardId;
  QString _inboxListId;
  int _index = 0;
  QPointF _offset;
  QPointF _animationStart;
  QPointF _animationTarget;
  std::function<void()> _afterAnimation;
  std::vector<Step> _history;
  std::map<SortAction, int> _counts;
  int _serials = 0;
  bool _busy = false;
  bool _finishedShown = false;

  Button* _back;
  PlainLabel* _counter;
  PageStates* _views;
  SwipeDeck* _stack;
  Button* _deckUndo;
  PlainLabel* _deckHint;
  TriageGlyph* _glyph;
  PlainLabel* _finishedTitle;
  PlainLabel* _summary;
  Button* _finishedUndo;
  Button* _close;
  Tween* _move;
  // After the widgets they touch, so they end first.
  Subscription _inbox;
  Subscription _workspace;
};

}  // namespace quorvel
