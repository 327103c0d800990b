#pragma once

#include "app/models/board_list.h"
#include "app/models/quorvel_card.h"
#include "app/models/quorvel_label.h"
#include "app/screens/board/card_tile.h"
#include "app/widgets/drag/drag_spec.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractScrollArea;
class QHBoxLayout;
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
class VirtualStack;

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
  // The board row, which a drag held near its left or right edge scrolls.
  QPointer<QAbstractScrollArea> row;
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
// a scrolling area of their own, and the card composer. Tiles stand for the cards near the view and
// are used again for others as it scrolls; a change of one card rebuilds at most its one tile, and
// a tile being dragged or holding the focus stays.
class QUORVEL_EXPORT ListColumn final : public QWidget {
  Q_OBJECT
public:
  ListColumn(const BoardList& list, Navigator& navigator, ListColumnActions actions, QWidget* parent = nullptr);
  ~ListColumn() override;

  void setList(const BoardList& list);
  // The cards shown, in order (the filter may have left some out). Tiles stand only for the cards
  // in and near the part of the column in view; the others are heights, kept per card and
  // measured again when a card's look changes. True when cards came, went or moved.
  bool setCards(const QList<QuorvelCard>& cards, const QList<QuorvelLabel>& labels, const QDateTime& now);
  // The same without copying the cards: they stay where they are, and `owner` keeps them there
  // until the next call.
  bool setCards(std::vector<const QuorvelCard*> cards, std::shared_ptr<const void> owner,
                const QList<QuorvelLabel>& labels, const QDateTime& now);
  // Every card's height is known.
  bool isMeasured() const;
  // What Tab visits in the column, top to bottom: the menu, each standing tile and its circle, the
  // composer. The first and last tiles and those beside the focused one always stand, so Tab
  // reaches every card.
  QList<QWidget*> focusOrder() const;
  void setReadOnly(bool readOnly);

  const BoardList& list() const { return _list; }
  // The tile of a card while one stands for it.
  CardTile* tile(const QString& cardId) const;
  QScrollArea* cardArea() const { return _scroll; }
  // While a list drag of this column lasts: dimmed.
  void setDragged(bool dragged);
  // The focus to the card composer: its field while it is open, else the button that opens it.
  void focusComposer();
  // Closes the card composer, keeping its text; false when it was not open.
  bool closeOpenComposer();
  // Shown busy while a card it added waits for the server.
  Button* composerSubmit() const { return _submit; }

  static CardTileShown shownOf(const QuorvelCard& card, const QList<QuorvelLabel>& labels, const QDateTime& now);

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QHBoxLayout* buildHeader(const BoardList& list);
  void buildCards(QVBoxLayout* column);
  void buildDropTargets();
  void buildTilt();
  void buildListDrag();
  CardTile* makeTile(const CardTileShown& shown);
  // The tile shows `card` from now on.
  void bind(CardTile* tile, const QuorvelCard& card, const CardTileShown& shown, bool fresh);
  void applyReadOnly(CardTile* tile) const;
  void loadCover(CardTile* tile);
  bool sameLook(const QuorvelCard& was, const QuorvelCard& is) const;
  QWidget* takeRow(int row);
  void releaseRow(QWidget* widget);
  QList<int> pinnedRows() const;
  int tileRowOf(const QWidget* widget) const;
  void openComposer();
  void closeComposer();
  void submitComposer();
  void giveBackTitle(const QString& typed);
  QCoro::Task<void> openMenu();
  void cardDragStarted(const QString& cardId);
  void cardDragEnded(const QString& cardId, bool sourceGone);
  void dropCard(InsertSlot* slot, const DragItem& item);
  // The slot a card let go at `global` over the column lands in.
  InsertSlot* slotAt(QPoint global) const;

  BoardList _list;
  Navigator& _navigator;
  ListColumnActions _actions;
  ListColumnMetrics _m;
  QList<QuorvelLabel> _labels;
  std::vector<const QuorvelCard*> _cards;
  std::shared_ptr<const void> _cardsOwner;  // what holds the cards _cards points at
  QHash<QString, int> _cardIndex;           // of each card in _cards
  QDateTime _now;
  qint64 _nowMs = 0;
  qint64 _previousNowMs = 0;    // of the sync before, for a due date the clock passed
  bool _labelsChanged = false;  // since the sync before
  bool _readOnly = false;
  bool _readOnlyShown = false;  // whether the controls show _readOnly yet
  QString _draggedCard;

  ElidedLabel* _name;
  PlainLabel* _count;
  Button* _menu;
  QScrollArea* _scroll;
  QScrollBar* _bar;  // over the column's right padding, so the tiles keep their width
  // Rows: slot i at 2i, the tile of card i at 2i + 1, the end area last.
  VirtualStack* _stack;
  QList<CardTile*> _spareTiles;  // hidden, for the next card that comes into view
  QList<InsertSlot*> _spareSlots;
  QHash<const CardTile*, QString> _cardOf;  // the card each standing tile shows
  InsertSlot* _end;
  QPointer<InsertSlot> _hovered;  // the slot a card dragged over the column would land in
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
};

}  // namespace quorvel
