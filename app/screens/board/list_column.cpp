#include "app/screens/board/list_column.h"

#include "app/screens/board/insert_slot.h"
#include "app/screens/board/nearest_slot.h"
#include "app/services/date_utils.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/anchored_menu.h"
#include "app/widgets/button.h"
#include "app/widgets/drag_controller.h"
#include "app/widgets/drag_source.h"
#include "app/widgets/drop_target.h"
#include "app/widgets/elided_label.h"
#include "app/widgets/overlay_scroll_bar.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/region_blit.h"
#include "app/widgets/text_field.h"
#include "app/widgets/tween.h"
#include "app/widgets/typed_text.h"
#include "platform/detach.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <utility>

namespace quorvel {

namespace {

constexpr std::chrono::milliseconds kListColumnTiltTime{320};
const QString kListColumnCardKind = QStringLiteral("card");
const QString kListColumnListKind = QStringLiteral("list");
constexpr double kListColumnPreviewBlur = 28;
constexpr double kListColumnPreviewCover = 0.9;

QFont listColumnPreviewFont() {
  QFont font = textFont(TextStyle::body);
  font.setWeight(QFont::DemiBold);
  return font;
}

// The preview under the pointer: the title (or the list's name) on a glass panel.
DragPreview listColumnPreview(const QString& text, int width, int padding, double radius, double ratio,
                              const std::function<void(QPainter&, const QRectF&, double)>& panel) {
  const QFont font = listColumnPreviewFont();
  const QFontMetricsF metrics(font);
  const QRectF textBox = metrics.boundingRect(QRectF(0, 0, width - 2 * padding, 10000),
                                              Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
  const int height = int(std::ceil(textBox.height())) + 2 * padding;
  // Painted once: the layer paints it again at every step of the pointer, turned and scaled.
  QImage image(QSize(width, height) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0, 0, width, height);
    if (panel) panel(p, box, radius);
    p.setPen(AppPalette::of().ink);
    p.setFont(font);
    p.drawText(box.adjusted(padding, padding, -padding, -padding), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               text);
  }
  DragPreview preview;
  preview.size = QSize(width, height);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
  // The glass blurs what it passes over; once that costs more than a frame, the surface colour
  // covers under the tint instead.
  preview.glass = DragGlass{.outline = outline,
                            .blurSigma = kListColumnPreviewBlur,
                            .cover = withOpacity(AppPalette::of().surface, kListColumnPreviewCover)};
  preview.paint = [image = std::move(image), width, height](QPainter& p) {
    p.drawImage(QRectF(0, 0, width, height), image);
  };
  return preview;
}

}  // namespace

ListColumn::ListColumn(const BoardList& list, Navigator& navigator, ListColumnActions actions, QWidget* parent)
    : QWidget(parent),
      _list(list),
      _navigator(navigator),
      _actions(std::move(actions)),
      _tiles({.key = &QuorvelCard::id,
              .make = [this](const QuorvelCard& card) { return makeTile(card); },
              .update =
                  [this](CardTile* tile, const QuorvelCard& card) {
                    const QString before = tile->shown().coverImageUrl;
                    tile->setShown(shownOf(card, _labels, _now));
                    if (tile->shown().coverImageUrl != before) loadCover(tile);
                  },
              // A refresh hands every card again; a tile whose look cannot have changed is left alone.
              .same = [this](const QuorvelCard& was,
                             const QuorvelCard& is) { return !_labelsChanged && sameLook(was, is); }}) {
  setObjectName(QStringLiteral("list-column-") + list.id());
  setFixedWidth(_m.width);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, _m.padding, 0, 0);
  column->setSpacing(_m.headerGap);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(_m.padding + 4, 0, _m.padding, 0);
  header->setSpacing(_m.headerGap);
  _name = new ElidedLabel(list.name(), TextStyle::titleMedium, Tone::ink, this);
  _name->setObjectName(QStringLiteral("list-name"));
  header->addWidget(_name, 1);
  _count = new PlainLabel(QString(), TextStyle::bodySmall, Tone::muted, this);
  _count->setObjectName(QStringLiteral("list-count"));
  header->addWidget(_count);
  _menu = new Button(Icon::dotsThree, QStringLiteral("Lijstmenu"), this);
  _menu->setObjectName(QStringLiteral("list-menu-button"));
  _menu->setTone(Tone::muted);
  ButtonMetrics menuMetrics = buttonMetrics(ButtonKind::icon);
  menuMetrics.iconSize = _m.menuIcon;
  _menu->setMetrics(menuMetrics);
  header->addWidget(_menu);
  column->addLayout(header);

  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("list-cards"));
  // Tab goes to the tiles themselves; the area scrolls to the one that has the focus.
  _scroll->setFocusPolicy(Qt::NoFocus);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _stack = new QWidget(_scroll);
  _stackLayout = new QVBoxLayout(_stack);
  _stackLayout->setContentsMargins(_m.padding, 0, _m.padding, 0);
  _stackLayout->setSpacing(0);
  _scroll->setWidget(_stack);
  // setWidget fills the widget; the column's own colour shows through.
  _stack->setAutoFillBackground(false);
  column->addWidget(_scroll, 1);
  _bar = overlayScrollBar(_scroll, this);
  _bar->setObjectName(QStringLiteral("list-cards-bar"));
  _scroll->installEventFilter(this);

  _end = new InsertSlot(
      Qt::Vertical, [this](const DragItem& item) { dropCard(_end, item); }, _stack, _m.emptyEndArea);
  _end->setObjectName(QStringLiteral("card-end-slot"));
  // The whole column takes a card: it lands in the slot nearest the pointer.
  new DropTarget(this,
                 DropSpec{.kind = kListColumnCardKind,
                          .onHover = [this](const DragItem&,
                                            QPoint local) { openInsertSlot(_hovered, slotAt(mapToGlobal(local))); },
                          .onLeave = [this] { openInsertSlot(_hovered, nullptr); },
                          .onDrop = [this](const DragItem& item, QPoint) { dropOnInsertSlot(_hovered, item); }});

  _composer = new QWidget(this);
  auto* composer = new QVBoxLayout(_composer);
  composer->setContentsMargins(_m.padding, 0, _m.padding, _m.padding);
  _openComposer = new Button(ButtonKind::text, QStringLiteral("Kaart toevoegen"), _composer);
  _openComposer->setObjectName(QStringLiteral("add-card-button"));
  _openComposer->setGlyph(Icon::plus);
  _openComposer->setTone(Tone::muted);
  composer->addWidget(_openComposer, 0, Qt::AlignLeft);
  _composerOpen = new QWidget(_composer);
  auto* open = new QHBoxLayout(_composerOpen);
  open->setContentsMargins(0, 0, 0, 0);
  open->setSpacing(4);
  _field = new TextField(QString(), TextField::Mode::text, _composerOpen);
  _field->setObjectName(QStringLiteral("card-composer-field"));
  _field->setHint(QStringLiteral("Titel van de kaart"));
  open->addWidget(_field, 1);
  _submit = new Button(Icon::check, QStringLiteral("Toevoegen"), _composerOpen);
  _submit->setObjectName(QStringLiteral("card-composer-submit"));
  _submit->setTone(Tone::accent);
  open->addWidget(_submit);
  _close = new Button(Icon::x, QStringLiteral("Sluiten"), _composerOpen);
  _close->setObjectName(QStringLiteral("card-composer-close"));
  _close->setTone(Tone::muted);
  open->addWidget(_close);
  composer->addWidget(_composerOpen);
  _composerOpen->hide();
  column->addWidget(_composer);
  _viewerFooter = new QWidget(this);
  _viewerFooter->setFixedHeight(_m.viewerFooter);
  _viewerFooter->hide();
  column->addWidget(_viewerFooter);

  connect(_openComposer, &QAbstractButton::clicked, this, [this] { openComposer(); });
  connect(_close, &QAbstractButton::clicked, this, [this] { closeComposer(); });
  connect(_submit, &QAbstractButton::clicked, this, [this] { submitComposer(); });
  connect(_field, &TextField::submitted, this, [this] { submitComposer(); });
  connect(_menu, &QAbstractButton::clicked, this, [this] { detach(openMenu(), "the list menu"); });

  _tilt = new Tween(this);
  connect(_tilt, &Tween::changed, this, [this] {
    DragController* controller = DragController::of(this);
    if (!controller || !controller->isDragging() || _draggedCard.isEmpty()) return;
    const double t = _tilt->value();
    controller->setPreviewLook(1 + 0.04 * t, 0.035 * t, 1);
  });

  DragSpec listSpec{.kind = kListColumnListKind,
                    .axis = DragAxis::horizontal,
                    .wheelScrolls = true,
                    .edgeScroll = {.area = _actions.row, .orientations = Qt::Horizontal}};
  listSpec.payload = [this] { return std::any(_list.id()); };
  listSpec.preview = [this](QPoint grab) {
    DragPreview preview = listColumnPreview(_list.name(), _m.width, _m.listPreviewPadding, _m.previewRadius,
                                            devicePixelRatioF(), _actions.paintPreviewPanel);
    preview.hotSpot = grab;
    preview.scale = _m.listPreviewScale;
    return preview;
  };
  listSpec.onStarted = [this](QPoint) {
    setDragged(true);
    if (_actions.dragChanged) _actions.dragChanged(true);
  };
  listSpec.onEnded = [this](DragEnd end) {
    if (end != DragEnd::sourceGone) setDragged(false);
    if (_actions.dragChanged) _actions.dragChanged(false);
  };
  _listDrag = new DragSource(this, std::move(listSpec));

  setList(list);
  placeCards();
}

ListColumn::~ListColumn() {
  // Their drags end while the column can still hear it.
  for (DragSource* source : findChildren<DragSource*>()) delete source;
}

void ListColumn::setList(const BoardList& list) {
  _list = list;
  _name->setText(list.name());
  _name->setToolTip(list.name());
}

void ListColumn::setReadOnly(bool readOnly) {
  // Every render of the board says it again; only a change walks the tiles.
  if (_readOnlyShown && readOnly == _readOnly) return;
  _readOnlyShown = true;
  _readOnly = readOnly;
  _menu->setVisible(!readOnly);
  _composer->setVisible(!readOnly);
  _viewerFooter->setVisible(readOnly);
  _listDrag->setEnabled(!readOnly);
  for (CardTile* tile : _tiles.children()) {
    tile->setToggleEnabled(!readOnly);
    tile->setHandlesTaps(readOnly);
    if (auto* source = tile->findChild<DragSource*>(QString(), Qt::FindDirectChildrenOnly))
      source->setEnabled(!readOnly);
  }
}

bool ListColumn::sameLook(const QuorvelCard& was, const QuorvelCard& is) const {
  // What shownOf reads, and whether the clock has passed the due date meanwhile. In milliseconds:
  // comparing a local time with a UTC one asks the time zone every time.
  const auto overdue = [](const QuorvelCard& card, qint64 now) {
    return card.dueDate() && !card.completed() && card.dueDate()->toMSecsSinceEpoch() < now;
  };
  return was.title() == is.title() && was.completed() == is.completed() && was.coverImageUrl() == is.coverImageUrl() &&
         was.coverColor() == is.coverColor() && was.labelIds() == is.labelIds() && was.dueDate() == is.dueDate() &&
         was.repeatRule().has_value() == is.repeatRule().has_value() && was.durationMinutes() == is.durationMinutes() &&
         was.priority() == is.priority() && was.checklistDone() == is.checklistDone() &&
         was.checklistTotal() == is.checklistTotal() && overdue(was, _previousNowMs) == overdue(is, _nowMs);
}

CardTileShown ListColumn::shownOf(const QuorvelCard& card, const QList<QuorvelLabel>& labels, const QDateTime& now) {
  CardTileShown shown;
  shown.title = card.title();
  shown.completed = card.completed();
  if (card.coverImageUrl() && !card.coverImageUrl()->isEmpty()) {
    shown.cover = CardTileShown::Cover::image;
    shown.coverImageUrl = *card.coverImageUrl();
  } else if (card.coverColor() && !card.coverColor()->isEmpty()) {
    shown.cover = CardTileShown::Cover::color;
    shown.coverColor = boardColorOf(*card.coverColor());
  }
  for (const QuorvelLabel& label : labels) {
    if (card.labelIds().contains(label.id())) shown.labels.append({label.name(), boardColorOf(label.color())});
  }
  if (card.dueDate()) {
    shown.dueText = shortDate(card.dueDate()->toLocalTime());
    shown.overdue = !card.completed() && card.dueDate()->toMSecsSinceEpoch() < now.toMSecsSinceEpoch();
  }
  shown.repeats = card.repeatRule().has_value();
  shown.durationMinutes = card.durationMinutes();
  shown.priority = card.priority();
  shown.checklistDone = card.checklistDone();
  shown.checklistTotal = card.checklistTotal();
  return shown;
}

bool ListColumn::setCards(const QList<QuorvelCard>& cards, const QList<QuorvelLabel>& labels, const QDateTime& now) {
  _labelsChanged = labels.size() != _labels.size();
  for (qsizetype i = 0; !_labelsChanged && i < labels.size(); ++i) {
    const QuorvelLabel& a = labels[i];
    const QuorvelLabel& b = _labels[i];
    _labelsChanged = a.id() != b.id() || a.name() != b.name() || a.color() != b.color();
  }
  _labels = labels;
  const qint64 nowMs = now.toMSecsSinceEpoch();
  _previousNowMs = _now.isValid() ? _nowMs : nowMs;
  _nowMs = nowMs;
  _now = now;
  _cards = cards;
  _count->setText(QString::number(cards.size()));
  // Tiles stand for the cards from the top down to the last that has one already; below that,
  // grow() makes them.
  qsizetype keep = 0;
  for (qsizetype i = 0; i < cards.size(); ++i) {
    if (_tiles.child(cards[i].id())) keep = i + 1;
  }
  bool changed = syncTiles(keep);
  // And as many as fill what the column shows first.
  for (qsizetype count = keep; count < cards.size() && tilesHeight() < _firstHeight; ++count)
    changed = syncTiles(count + 1) || changed;
  if (changed || _slots.size() != size_t(_tiles.children().size()) + 1) {
    placeCards();
    return true;
  }
  return false;
}

bool ListColumn::syncTiles(qsizetype count) {
  // Every kept tile hears its card again (labels and the clock may have changed); a tile whose
  // look is the same rebuilds nothing.
  const KeyedSync sync = _tiles.sync(count >= _cards.size() ? _cards : _cards.mid(0, count));
  return sync.made || sync.removed || !sync.moved.isEmpty();
}

int ListColumn::tilesHeight() const {
  const int width = _m.width - 2 * _m.padding;
  int height = 0;
  for (CardTile* tile : _tiles.children()) height += tile->heightForWidth(width) + InsertSlotMetrics{}.idleExtent;
  return height;
}

int ListColumn::grow(int count) {
  const qsizetype before = _tiles.children().size();
  if (count <= 0 || before >= _cards.size()) return 0;
  if (syncTiles(before + count)) placeCards();
  return int(_tiles.children().size() - before);
}

QList<QWidget*> ListColumn::focusOrder() const {
  QList<QWidget*> order{_menu};
  const auto tabStops = [&order](QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
      if (widget->focusPolicy() & Qt::TabFocus) order.append(widget);
    }
  };
  for (CardTile* tile : _tiles.children()) order << tile << tile->check();
  tabStops(_composer);
  return order;
}

CardTile* ListColumn::makeTile(const QuorvelCard& card) {
  auto* tile = new CardTile(shownOf(card, _labels, _now), _stack);
  // At the column's width from the start, so the tile lays its text out once.
  const int width = _m.width - 2 * _m.padding;
  tile->resize(width, tile->heightForWidth(width));
  const QString id = card.id();
  tile->setObjectName(QStringLiteral("card-tile-") + id);
  tile->setToggleEnabled(!_readOnly);
  tile->setHandlesTaps(_readOnly);
  connect(tile, &CardTile::opened, this, [this, id] {
    if (_actions.openCard) _actions.openCard(id);
  });
  connect(tile, &CardTile::toggled, this, [this, id] {
    if (!_readOnly && _actions.toggleCompleted) _actions.toggleCompleted(id);
  });
  DragSpec spec{.kind = kListColumnCardKind,
                .wheelScrolls = true,
                .edgeScroll = {.area = _actions.row, .orientations = Qt::Horizontal}};
  spec.payload = [id] { return std::any(id); };
  QPointer<CardTile> guard(tile);
  spec.preview = [this, guard](QPoint grab) {
    DragPreview preview =
        listColumnPreview(guard ? guard->shown().title : QString(), _m.previewWidth, _m.previewPadding,
                          _m.previewRadius, devicePixelRatioF(), _actions.paintPreviewPanel);
    preview.hotSpot = grab;
    return preview;
  };
  spec.onTap = [guard] {
    if (guard) guard->tap();
  };
  spec.onStarted = [this, guard, id](QPoint) {
    if (guard) guard->setDragged(true);
    cardDragStarted(id);
  };
  spec.onEnded = [this, guard, id](DragEnd end) {
    if (end != DragEnd::sourceGone && guard) guard->setDragged(false);
    cardDragEnded(id, end == DragEnd::sourceGone);
  };
  auto* source = new DragSource(tile, std::move(spec));
  source->setEnabled(!_readOnly);
  loadCover(tile);
  return tile;
}

void ListColumn::loadCover(CardTile* tile) {
  const QString address = tile->shown().coverImageUrl;
  if (tile->shown().cover != CardTileShown::Cover::image || !_actions.loadCover) return;
  QPointer<CardTile> guard(tile);
  _actions.loadCover(address, tile, [guard, address](const QImage& image) {
    // A tile whose address changed meanwhile waits for its own image.
    if (guard && guard->shown().coverImageUrl == address) guard->setCoverImage(image);
  });
}

void ListColumn::cardDragStarted(const QString& cardId) {
  _draggedCard = cardId;
  _tilt->run(0.0, 1.0, kListColumnTiltTime, motion::easeOutBack());
  if (motion::instant()) {
    if (DragController* controller = DragController::of(this)) controller->setPreviewLook(1.04, 0.035, 1);
  }
  if (_actions.dragChanged) _actions.dragChanged(true);
}

void ListColumn::cardDragEnded(const QString&, bool) {
  _draggedCard.clear();
  _tilt->set(0.0);
  if (_actions.dragChanged) _actions.dragChanged(false);
}

void ListColumn::dropCard(InsertSlot* slot, const DragItem& item) {
  const QString* cardId = std::any_cast<QString>(&item.payload);
  if (!cardId || !_actions.moveCard) return;
  // The end area stands after every card, also those that have no tile yet.
  int index = int(_cards.size());
  if (slot != _end) {
    const auto found = std::find(_slots.begin(), _slots.end(), slot);
    if (found == _slots.end()) return;
    index = int(found - _slots.begin());
  }
  _actions.moveCard(*cardId, index);
}

InsertSlot* ListColumn::slotAt(QPoint global) const {
  // Below the last tile (or in a column without tiles) lies the end area.
  if (_placed.isEmpty()) return _end;
  const CardTile* last = _placed.last();
  if (global.y() >= last->mapToGlobal(QPoint(0, last->height())).y()) return _end;
  InsertSlot* nearest = nearestInsertSlot(_slots, Qt::Vertical, global, _scroll->viewport());
  return nearest ? nearest : _end;
}

void ListColumn::placeCards() {
  const QList<CardTile*>& tiles = _tiles.children();
  const size_t needed = size_t(tiles.size()) + 1;
  while (_slots.size() < needed) {
    auto* slot = new InsertSlot(Qt::Vertical, {}, _stack);
    // The slot's index is read at the drop: slots stay while tiles come and go.
    slot->setOnAccept([this, slot](const DragItem& item) { dropCard(slot, item); });
    slot->show();
    _slots.push_back(slot);
  }
  while (_slots.size() > needed) {
    InsertSlot* gone = _slots.back();
    _slots.pop_back();
    // The drag layer may be calling into it.
    gone->hide();
    gone->deleteLater();
  }
  for (size_t i = 0; i < _slots.size(); ++i) {
    const QString name = QStringLiteral("card-slot-") + QString::number(i);
    if (_slots[i]->objectName() != name) _slots[i]->setObjectName(name);
  }
  _end->setFixedExtent(tiles.isEmpty() ? _m.emptyEndArea : _m.endArea);
  const qsizetype kept = _placed.size();
  if (kept > 0 && tiles.size() > kept && std::equal(_placed.cbegin(), _placed.cend(), tiles.cbegin())) {
    // Tiles only came at the bottom (the steps after the first frame): they go in after the last
    // slot of those placed, which is slot `kept`.
    int at = int(3 * kept + 1);
    for (qsizetype i = kept; i < tiles.size(); ++i) {
      _stackLayout->insertWidget(at++, tiles[i]);
      _stackLayout->insertSpacing(at++, _m.tileGap);
      _stackLayout->insertWidget(at++, _slots[size_t(i + 1)]);
    }
    _placed = tiles;
    return;
  }
  while (QLayoutItem* item = _stackLayout->takeAt(0)) delete item;
  for (int i = 0; i < tiles.size(); ++i) {
    _stackLayout->addWidget(_slots[size_t(i)]);
    _stackLayout->addWidget(tiles[i]);
    _stackLayout->addSpacing(_m.tileGap);
  }
  _stackLayout->addWidget(_slots.back());
  _stackLayout->addWidget(_end);
  _stackLayout->addStretch(1);
  _placed = tiles;
}

void ListColumn::setDragged(bool dragged) {
  if (dragged) {
    auto* dim = new QGraphicsOpacityEffect(this);
    dim->setOpacity(CardTileMetrics{}.dragOpacity);
    setGraphicsEffect(dim);
  } else {
    setGraphicsEffect(nullptr);
  }
}

void ListColumn::openComposer() {
  _openComposer->hide();
  _composerOpen->show();
  _field->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void ListColumn::closeComposer() {
  // The focus stays in the composer; hidden with it, Qt would hand it on to the page's first control.
  const bool focused = _composerOpen->isAncestorOf(QApplication::focusWidget());
  _openComposer->show();
  if (focused) _openComposer->setFocus(Qt::OtherFocusReason);
  _composerOpen->hide();
}

void ListColumn::focusComposer() {
  if (_composerOpen->isVisible()) {
    _field->lineEdit()->setFocus(Qt::OtherFocusReason);
  } else {
    _openComposer->setFocus(Qt::OtherFocusReason);
  }
}

void ListColumn::submitComposer() {
  const QString typed = _field->text();
  const QString title = typed.trimmed();
  if (!title.isEmpty() && !_readOnly && _actions.addCard) {
    QPointer<ListColumn> self(this);
    _actions.addCard(title, [self, typed] {
      if (self) self->giveBackTitle(typed);
    });
  }
  _field->setText(QString());
  closeComposer();
}

// A refused card's title comes back into the composer, open again; the focus stays where it is.
void ListColumn::giveBackTitle(const QString& typed) {
  if (_readOnly) return;
  putBackTyped(_field, typed);
  // Still on the composer's button since the add, the focus goes back into its field.
  const bool focused = _openComposer->hasFocus();
  _composerOpen->show();
  if (focused) _field->lineEdit()->setFocus(Qt::OtherFocusReason);
  _openComposer->hide();
}

QCoro::Task<void> ListColumn::openMenu() {
  if (_readOnly) co_return;
  QPointer<ListColumn> self(this);
  const std::optional<QString> chosen =
      co_await showAnchoredMenu<QString>(_navigator, _menu,
                                         {{.text = QStringLiteral("Lijst archiveren"),
                                           .key = QStringLiteral("archive-list"),
                                           .value = QStringLiteral("archive"),
                                           .icon = Icon::archive}},
                                         QStringLiteral("list-menu"), AnchoredMenuMetrics{.itemHeight = 48});
  if (!self || chosen != QStringLiteral("archive") || _readOnly) co_return;
  if (_actions.archiveList) _actions.archiveList();
}

bool ListColumn::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _scroll && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, _bar);
    const QRect area = _scroll->geometry();
    _bar->setGeometry(area.right() + 1 - extent, area.top(), extent, area.height());
  }
  return QWidget::eventFilter(watched, event);
}

void ListColumn::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // Between its rounded ends the column is a plain rectangle: what a passing preview or an
  // opening slot uncovers there is filled without edges to smooth.
  if (rect().adjusted(0, _m.radius, 0, -_m.radius).contains(event->rect())) {
    fillRegion(p, event->region(), AppPalette::of(this).sunken);
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(AppPalette::of(this).sunken);
  p.drawRoundedRect(QRectF(rect()), _m.radius, _m.radius);
}

}  // namespace quorvel
