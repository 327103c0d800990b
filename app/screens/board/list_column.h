#pragma once

#include "app/models/board_list.h"
#include "app/models/quorvel_card.h"
#include "app/models/quorvel_label.h"
#include "app/screens/board/card_tile.h"
#include "app/widgets/drag_spec.h"
#include "app/widgets/keyed_children.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;
class QScrollArea;
class QScrollBar;
class QVBoxLayout;

namespace quorvel {

class Button;
class DragSource;
class ElidedLabel;
class InsertSlot;
class Navigator;
class PlainLabel;
class TextField;
class Tween;

// What a column asks of the board; it decides nothing itself.
struct ListColumnActions {
  std::function<void(const QString& cardId, int slot)> moveCard;
  // `refused` runs when the server does not take the card, to give the typed title back.
  std::function<void(const QString& title, std::function<void()> refused)> addCard;
  std::function<void(const QString& cardId)> openCard;
  std::function<void(const QString& cardId)> toggleCompleted;
  std::function<void()> archiveList;
  // A card or list drag of this column started (true) or ended (false).
  std::function<void(bool)> dragChanged;
  // The image at a cover address, handed to `done` while `context` exists (a null image when it
  // cannot be had). None: image covers stay empty boxes.
  std::function<void(const QString& address, QObject* context, std::function<void(const QImage&)> done)> loadCover;
  // The board's glass panel behind a dragged item's preview.
  std::function<void(QPainter&, const QRectF&, double radius)> paintPreviewPanel;
};

struct ListColumnMetrics {
  int width = 280;
  int radius = 18;
  int padding = 12;
  int headerGap = 8;
  int menuIcon = 18;
  int tileGap = 2;
  int endArea = 48;
  int emptyEndArea = 120;
  int viewerFooter = 8;
  int previewWidth = 260;
  int previewPadding = 12;
  double previewRadius = 22;
  double listPreviewScale = 1.02;
  int listPreviewPadding = 14;
};

// One list as a column: its header with name, count and menu, its cards between insertion slots in
// a scrolling area of their own, and the card composer. Tiles are matched by card id, so a change
// of one card rebuilds one tile and a tile being dragged stays.
class QUORVEL_EXPORT ListColumn final : public QWidget {
  Q_OBJECT
public:
  ListColumn(const BoardList& list, Navigator& navigator, ListColumnActions actions, QWidget* parent = nullptr);
  ~ListColumn() override;

  void setList(const BoardList& list);
  // The cards shown, in order (the filter may have left some out). Tiles are made from the top:
  // until the column is complete, only those that fill `firstHeight` pixels (see setFirstHeight),
  // the rest as grow() asks for them.
  // True when tiles came, went or moved.
  bool setCards(const QList<QuorvelCard>& cards, const QList<QuorvelLabel>& labels, const QDateTime& now);
  // Before the first setCards: how much of the column the first tiles are to fill.
  void setFirstHeight(int pixels) { _firstHeight = pixels; }
  bool isComplete() const { return _tiles.children().size() >= _cards.size(); }
  // Makes up to `count` more tiles below those there are; how many it made.
  int grow(int count);
  // What Tab visits in the column, top to bottom: the menu, each tile and its circle, the composer.
  QList<QWidget*> focusOrder() const;
  void setReadOnly(bool readOnly);

  const BoardList& list() const { return _list; }
  CardTile* tile(const QString& cardId) const { return _tiles.child(cardId); }
  QScrollArea* cardArea() const { return _scroll; }
  // While a list drag of this column lasts: dimmed.
  void setDragged(bool dragged);

  static CardTileShown shownOf(const QuorvelCard& card, const QList<QuorvelLabel>& labels, const QDateTime& now);

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  CardTile* makeTile(const QuorvelCard& card);
  void loadCover(CardTile* tile);
  void placeCards();
  bool sameLook(const QuorvelCard& was, const QuorvelCard& is) const;
  // Matches the tiles to the first `count` cards.
  bool syncTiles(qsizetype count);
  int tilesHeight() const;
  void openComposer();
  void closeComposer();
  void submitComposer();
  void giveBackTitle(const QString& typed);
  QCoro::Task<void> openMenu();
  void cardDragStarted(const QString& cardId);
  void cardDragEnded(const QString& cardId, bool sourceGone);
  void dropCard(InsertSlot* slot, const DragItem& item);

  BoardList _list;
  Navigator& _navigator;
  ListColumnActions _actions;
  ListColumnMetrics _m;
  QList<QuorvelLabel> _labels;
  QList<QuorvelCard> _cards;  // all the column shows, made into tiles or not yet
  QDateTime _now;
  qint64 _nowMs = 0;
  qint64 _previousNowMs = 0;  // of the sync before, for a due date the clock passed
  int _firstHeight = 0;
  bool _labelsChanged = false;  // since the sync before
  bool _readOnly = false;
  bool _readOnlyShown = false;  // whether the controls show _readOnly yet
  QString _draggedCard;

  ElidedLabel* _name;
  PlainLabel* _count;
  Button* _menu;
  QScrollArea* _scroll;
  QScrollBar* _bar;  // over the column's right padding, so the tiles keep their width
  QWidget* _stack;
  QVBoxLayout* _stackLayout;
  std::vector<InsertSlot*> _slots;  // slot i stands before tile i; the last after the last tile
  QList<CardTile*> _placed;         // the tiles in the layout, in its order
  InsertSlot* _end;
  QWidget* _composer;
  Button* _openComposer;
  QWidget* _composerOpen;
  TextField* _field;
  Button* _submit;
  Button* _close;
  QWidget* _viewerFooter;
  DragSource* _listDrag;
  Tween* _tilt;
  QPointer<QWidget> _tiltSource;
  KeyedChildren<QuorvelCard, CardTile> _tiles;
};

}  // namespace quorvel
