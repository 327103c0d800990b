/*
 * Shows one list of a board as a column with a header, scrolling cards and a composer for new
 * ones. The cards stand in a VirtualStack whose rows alternate slot and tile and close with an end
 * area: card i is row 2i + 1, the slot before it row 2i, and the index arithmetic here rests on
 * that. setCards() compares the new cards with the old and tells the stack which rows changed; the
 * stack calls back to measure rows and to take and release their widgets, which are reused. Taps,
 * drops and typed titles leave through the ListColumnActions callbacks, and the result comes back
 * with a later setCards().
 */
#include "app/screens/board/list_column.h"

#include "app/screens/board/insert_slot.h"
#include "app/screens/board/nearest_slot.h"
#include "app/services/date_utils.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/anchored_menu.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/outside_press.h"
#include "app/widgets/controls/overlay_scroll_bar.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/drag/drop_target.h"
#include "app/widgets/glass/region_blit.h"
#include "app/widgets/layout/virtual_stack.h"
#include "app/widgets/motion/tween.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "app/widgets/text/typed_text.h"
#include "platform/detach.h"

#include <QApplication>
#include <QFocusEvent>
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
#include <cstring>
#include <optional>
#include <utility>

namespace quorvel {

namespace {

constexpr std::chrono::milliseconds kListColumnTiltTime{320};
// The tiles' drag sources and the column's drop target both use this kind; they have to agree for
// a card to land here.
const QString kListColumnCardKind = QStringLiteral("card");
const QString kListColumnListKind = QStringLiteral("list");
constexpr double kListColumnPreviewBlur = 28;
constexpr double kListColumnPreviewCover = 0.9;
// Hidden tiles and slots a column keeps for the rows that come into view next.
constexpr qsizetype kListColumnSpares = 48;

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
  // The height of 10000 leaves room for the text to wrap freely, so only the width decides the
  // number of lines. Font, width and flags have to match those of drawText() below, or the text
  // would wrap differently from what was measured.
  const QRectF textBox = metrics.boundingRect(QRectF(0, 0, width - 2 * padding, 10000),
                                              Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
  const int height = int(std::ceil(textBox.height())) + 2 * padding;
  // Painted once: the layer paints it again at every step of the pointer, turned and scaled.
  QImage image(QSize(width, height) * ratio, QImage::Format_ARGB32_Premultiplied);
  // From here the painter works in logical pixels, while the image holds `ratio` times as many
  // each way.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0, 0, width, height);
    if (panel) panel(p, box, radius);
    // The colours are fixed in the image at this point; a theme change during the drag does not
    // reach it.
    p.setPen(AppPalette::of().ink);
    p.setFont(font);
    p.drawText(box.adjusted(padding, padding, -padding, -padding), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               text);
  }
  DragPreview preview;
  preview.size = QSize(width, height);
  QPainterPath outline;
  // The same rounded box as the panel's, in the preview's own coordinates, so the glass ends where
  // the panel does.
  outline.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
  // The glass blurs what it passes over; once that costs more than a frame, the surface colour
  // covers under the tint instead.
  preview.glass = DragGlass{.outline = outline,
                            .blurSigma = kListColumnPreviewBlur,
                            .cover = withOpacity(AppPalette::of().surface, kListColumnPreviewCover)};
  // The closure owns the image and refers to neither column nor tile, so it can still paint after
  // either is gone.
  preview.paint = [image = std::move(image), width, height](QPainter& p) {
    p.drawImage(QRectF(0, 0, width, height), image);
  };
  return preview;
}

// What a tile's height depends on, without working out the texts of its meta row (only whether
// there is one): thousands are measured for every one that is shown.
CardTileShown listColumnMeasuredLook(const QuorvelCard& card, const QList<QuorvelLabel>& labels) {
  CardTileShown shown;
  shown.title = card.title();
  // An image goes before a colour, as in shownOf(). The two functions have to choose alike, or a
  // row would get a height its tile does not have.
  if (card.coverImageUrl() && !card.coverImageUrl()->isEmpty()) {
    shown.cover = CardTileShown::Cover::image;
  } else if (card.coverColor() && !card.coverColor()->isEmpty()) {
    shown.cover = CardTileShown::Cover::color;
  }
  for (const QuorvelLabel& label : labels) {
    // A pill's width depends on its name, not its colour, so the colour is left out.
    if (card.labelIds().contains(label.id())) shown.labels.append({label.name(), QColor()});
  }
  // An empty text means no due date, so a fixed non-empty one marks the date as present without
  // formatting it.
  if (card.dueDate()) shown.dueText = QStringLiteral("1 jan");
  shown.repeats = card.repeatRule().has_value();
  shown.durationMinutes = card.durationMinutes();
  shown.priority = card.priority();
  shown.checklistTotal = card.checklistTotal();
  return shown;
}

// Texts compared for every card of a board at every refresh: by their bytes, and not at all when
// the two records share the text.
bool listColumnSameText(const QString& a, const QString& b) {
  // The sizes are compared first, so memcmp() reads within both texts.
  return a.size() == b.size() && (a.constData() == b.constData() ||
                                  std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
}

bool listColumnSameText(const std::optional<QString>& a, const std::optional<QString>& b) {
  // Two absent texts are the same, but an absent one differs from one that is present and empty.
  return a.has_value() == b.has_value() && (!a || listColumnSameText(*a, *b));
}

// Order counts: the same ids in another order are a difference, which at worst shows a tile again
// for nothing.
bool listColumnSameTexts(const QStringList& a, const QStringList& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!listColumnSameText(a[i], b[i])) return false;
  return true;
}

}  // namespace

// Builds the fixed parts once; later calls only change what they show. The order matters: the end
// slot is a child of the stack that buildCards() makes, and setList() and setCards() write to
// labels from buildHeader(). The closing setCards() without cards gives the stack its first rows,
// so the end area is there before any data arrives.
ListColumn::ListColumn(const BoardList& list, Navigator& navigator, ListColumnActions actions, QWidget* parent)
    : QWidget(parent), _list(list), _navigator(navigator), _actions(std::move(actions)) {
  setObjectName(QStringLiteral("list-column-") + list.id());
  setFixedWidth(_m.width);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, _m.padding, 0, 0);
  column->setSpacing(_m.headerGap);
  column->addLayout(buildHeader(list));
  buildCards(column);
  buildDropTargets();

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
  // Starts closed: either the button or the open field shows, and openComposer() and
  // closeComposer() swap them.
  _composerOpen->hide();
  // Open between cards typed in a row; a click elsewhere ends it.
  new OutsidePress(_composerOpen, [this] { closeComposer(); });
  column->addWidget(_composer);
  // Takes the composer's place for a viewer; setReadOnly() swaps the two.
  _viewerFooter = new QWidget(this);
  _viewerFooter->setFixedHeight(_m.viewerFooter);
  _viewerFooter->hide();
  column->addWidget(_viewerFooter);

  connect(_openComposer, &QAbstractButton::clicked, this, [this] { openComposer(); });
  connect(_close, &QAbstractButton::clicked, this, [this] { closeComposer(); });
  connect(_submit, &QAbstractButton::clicked, this, [this] { submitComposer(); });
  connect(_field, &TextField::submitted, this, [this] { submitComposer(); });
  // openMenu() is a coroutine that outlives the click, and detach() lets it run on without a
  // caller waiting for it.
  connect(_menu, &QAbstractButton::clicked, this, [this] { detach(openMenu(), "the list menu"); });

  buildTilt();
  buildListDrag();
  setList(list);
  setCards({}, {}, QDateTime());
}

// The layout comes back without a parent; the constructor adds it to the column, which then owns
// it.
QHBoxLayout* ListColumn::buildHeader(const BoardList& list) {
  auto* header = new QHBoxLayout;
  header->setContentsMargins(_m.padding + 4, 0, _m.padding, 0);
  header->setSpacing(_m.headerGap);
  _name = new ElidedLabel(list.name(), TextStyle::titleMedium, Tone::ink, this);
  _name->setObjectName(QStringLiteral("list-name"));
  // The stretch gives the name whatever width the count and the button leave, and a longer name is
  // elided.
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
  return header;
}

void ListColumn::buildCards(QVBoxLayout* column) {
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("list-cards"));
  // Tab goes to the tiles themselves; the area scrolls to the one that has the focus.
  _scroll->setFocusPolicy(Qt::NoFocus);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both built-in bars are off, so no bar takes width from the tiles. The overlay bar made below
  // lies over the area, and eventFilter() keeps it in place.
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  // The stack decides which rows have a widget and asks for the rest through these callbacks. They
  // index into _cards, so _cards has to match the stack's rows whenever the stack may call.
  _stack = new VirtualStack(
      _scroll,
      {.measure =
           [this](int row, int width) {
             // Slot and end rows come with an extent of their own, so `row` is taken for a tile
             // row here: row 5 is card 5 / 2 = 2.
             return CardTile::heightFor(listColumnMeasuredLook(*_cards[size_t(row / 2)], _labels), width);
           },
       .take = [this](int row) { return takeRow(row); },
       .release = [this](QWidget* widget) { releaseRow(widget); },
       .pinned = [this] { return pinnedRows(); },
       .keeps =
           [this](const QWidget* widget) {
             // A slot stays until it has closed.
             const auto* slot = qobject_cast<const InsertSlot*>(widget);
             // An extent other than the idle one means the slot is still opening or closing. The
             // end area is left out because pinnedRows() names it every time.
             return slot && slot != _end &&
                    (slot->isActive() || slot->sizeHint().height() != InsertSlotMetrics{}.idleExtent);
           }},
      {.margin = _m.padding, .rowWidth = _m.width - 2 * _m.padding});
  // The column's own colour shows through.
  _stack->setAutoFillBackground(false);
  column->addWidget(_scroll, 1);
  _bar = overlayScrollBar(_scroll, this);
  _bar->setObjectName(QStringLiteral("list-cards-bar"));
  _scroll->installEventFilter(this);
}

void ListColumn::buildDropTargets() {
  // The callback reads _end through `this` at the drop, when the assignment has long been made.
  _end = new InsertSlot(
      Qt::Vertical, [this](const DragItem& item) { dropCard(_end, item); }, _stack, _m.emptyEndArea);
  _end->setObjectName(QStringLiteral("card-end-slot"));
  // Hidden until the stack takes it through takeRow().
  _end->hide();
  // The whole column takes a card: it lands in the slot nearest the pointer.
  new DropTarget(this,
                 DropSpec{.kind = kListColumnCardKind,
                          .onHover = [this](const DragItem&,
                                            QPoint local) { openInsertSlot(_hovered, slotAt(mapToGlobal(local))); },
                          .onLeave = [this] { openInsertSlot(_hovered, nullptr); },
                          .onDrop = [this](const DragItem& item, QPoint) { dropOnInsertSlot(_hovered, item); }});
}

void ListColumn::buildTilt() {
  _tilt = new Tween(this);
  connect(_tilt, &Tween::changed, this, [this] {
    DragController* controller = DragController::of(this);
    // The tween also reports changes when no card is in the air, such as the reset after a drag. A
    // list drag leaves _draggedCard empty, so its preview is not tilted.
    if (!controller || !controller->isDragging() || _draggedCard.isEmpty()) return;
    const double t = _tilt->value();
    // At t = 1 this gives 1.04 and 0.035, the values cardDragStarted() sets at once when motion is
    // instant. The easing overshoots, so both pass these values briefly before they settle.
    controller->setPreviewLook(1 + 0.04 * t, 0.035 * t, 1);
  });
}

void ListColumn::buildListDrag() {
  DragSpec listSpec{.kind = kListColumnListKind,
                    .axis = DragAxis::horizontal,
                    .wheelScrolls = true,
                    .edgeScroll = {.area = _actions.row, .orientations = Qt::Horizontal}};
  // Read when the drag asks for it, so it follows what setList() stored last.
  listSpec.payload = [this] { return std::any(_list.id()); };
  listSpec.preview = [this](QPoint grab) {
    DragPreview preview = listColumnPreview(_list.name(), _m.width, _m.listPreviewPadding, _m.previewRadius,
                                            devicePixelRatioF(), _actions.paintPreviewPanel);
    // The preview hangs from the point where the list was grabbed.
    preview.hotSpot = grab;
    preview.scale = _m.listPreviewScale;
    return preview;
  };
  listSpec.onStarted = [this](QPoint) {
    setDragged(true);
    if (_actions.dragChanged) _actions.dragChanged(true);
  };
  listSpec.onEnded = [this](DragEnd end) {
    // With sourceGone the column itself is being taken down, so its effect is left alone. The
    // board still hears that the drag is over.
    if (end != DragEnd::sourceGone) setDragged(false);
    if (_actions.dragChanged) _actions.dragChanged(false);
  };
  _listDrag = new DragSource(this, std::move(listSpec));
}

// Left to QWidget, the children would be deleted only after the column's members are gone, while
// the sources' onEnded uses _actions and _draggedCard. Deleting the sources here makes a running
// drag report its end first. findChildren() returns its own list, so deleting during the walk does
// not disturb it.
ListColumn::~ListColumn() {
  // Their drags end while the column can still hear it.
  for (DragSource* source : findChildren<DragSource*>()) delete source;
}

// Takes new data for the same list: the object name was set from the id in the constructor and
// does not follow. The tooltip carries the full name when the header elides it.
void ListColumn::setList(const BoardList& list) {
  _list = list;
  _name->setText(list.name());
  _name->setToolTip(list.name());
}

void ListColumn::setReadOnly(bool readOnly) {
  // Every render of the board says it again; only a change walks the tiles.
  if (_readOnlyShown && readOnly == _readOnly) return;
  // Lets the first call through even if its value equals the member's initial one, so the parts
  // are set up at least once.
  _readOnlyShown = true;
  _readOnly = readOnly;
  _menu->setVisible(!readOnly);
  _composer->setVisible(!readOnly);
  _viewerFooter->setVisible(readOnly);
  _listDrag->setEnabled(!readOnly);
  for (QWidget* widget : _stack->standing()) {
    if (auto* tile = qobject_cast<CardTile*>(widget)) applyReadOnly(tile);
  }
  for (CardTile* tile : std::as_const(_spareTiles)) applyReadOnly(tile);
}

// An editor's taps come through the drag source, whose onTap calls tap(). A viewer's source is
// disabled, so the tile handles taps itself. Just one of the two is on at a time, so that one tap
// opens the card once.
void ListColumn::applyReadOnly(CardTile* tile) const {
  tile->setToggleEnabled(!_readOnly);
  tile->setHandlesTaps(_readOnly);
  if (auto* source = tile->findChild<DragSource*>(QString(), Qt::FindDirectChildrenOnly))
    source->setEnabled(!_readOnly);
}

// Tells whether a card would be shown the same now as at the previous setCards(). The clock counts
// too: a card due at 12:00, last shown at 11:59 and now at 12:01, has turned overdue without any
// change to its record. Changed labels are not seen here; callers check _labelsChanged beside it.
bool ListColumn::sameLook(const QuorvelCard& was, const QuorvelCard& is) const {
  // What shownOf reads, and whether the clock has passed the due date meanwhile. In milliseconds:
  // comparing a local time with a UTC one asks the time zone every time.
  const auto overdue = [](const QuorvelCard& card, qint64 now) {
    return card.dueDate() && !card.completed() && card.dueDate()->toMSecsSinceEpoch() < now;
  };
  // One and the same record cannot differ from itself, so only the clock is left to compare.
  if (&was == &is) return overdue(was, _previousNowMs) == overdue(is, _nowMs);
  // Every card field that shownOf() reads has to be compared here. One that is left out would keep
  // its old look on the tile after a change.
  return listColumnSameText(was.title(), is.title()) && was.completed() == is.completed() &&
         listColumnSameText(was.coverImageUrl(), is.coverImageUrl()) &&
         listColumnSameText(was.coverColor(), is.coverColor()) && listColumnSameTexts(was.labelIds(), is.labelIds()) &&
         was.dueDate() == is.dueDate() && was.repeatRule().has_value() == is.repeatRule().has_value() &&
         was.durationMinutes() == is.durationMinutes() && was.priority() == is.priority() &&
         was.checklistDone() == is.checklistDone() && was.checklistTotal() == is.checklistTotal() &&
         overdue(was, _previousNowMs) == overdue(is, _nowMs);
}

// Works out a tile's content from its arguments alone. listColumnMeasuredLook() is its cheaper
// counterpart for heights, so a change that affects the height belongs in both.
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
  // Walking the board's labels puts the pills in the board's order, not the card's, and skips ids
  // that the board does not have.
  for (const QuorvelLabel& label : labels) {
    if (card.labelIds().contains(label.id())) shown.labels.append({label.name(), boardColorOf(label.color())});
  }
  if (card.dueDate()) {
    shown.dueText = shortDate(card.dueDate()->toLocalTime());
    // A completed card is not overdue, and neither is one due at exactly this moment.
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
  // The pointers below point into this list, so it is shared as their owner. Being const, it does
  // not detach while they are taken.
  auto owner = std::make_shared<const QList<QuorvelCard>>(cards);
  std::vector<const QuorvelCard*> shown;
  shown.reserve(size_t(owner->size()));
  for (const QuorvelCard& card : *owner) shown.push_back(&card);
  return setCards(std::move(shown), std::move(owner), labels, now);
}

// `cards` holds non-null pointers into what `owner` keeps alive; the column holds on to both until
// the next call. Returns true when a card came, went or changed place, and false when at most
// looks changed.
bool ListColumn::setCards(std::vector<const QuorvelCard*> cards, std::shared_ptr<const void> owner,
                          const QList<QuorvelLabel>& labels, const QDateTime& now) {
  // Labels are compared place by place, so a new order counts as a change as well. Any change
  // makes every card count as changed, since each may show the label concerned.
  _labelsChanged = labels.size() != _labels.size();
  for (qsizetype i = 0; !_labelsChanged && i < labels.size(); ++i) {
    const QuorvelLabel& a = labels[i];
    const QuorvelLabel& b = _labels[i];
    _labelsChanged = a.id() != b.id() || a.name() != b.name() || a.color() != b.color();
  }
  _labels = labels;
  const qint64 nowMs = now.toMSecsSinceEpoch();
  // With no valid earlier time, as after the constructor's call, both times are the same, so the
  // clock alone makes no card look changed.
  _previousNowMs = _now.isValid() ? _nowMs : nowMs;
  _nowMs = nowMs;
  _now = now;
  // What the cards before point at stays until they have been compared with these.
  const std::shared_ptr<const void> wasOwner = std::exchange(_cardsOwner, std::move(owner));
  // From here the stack's callbacks see the new cards, while `was` keeps the old ones for
  // comparison.
  const std::vector<const QuorvelCard*> was = std::exchange(_cards, std::move(cards));
  const std::vector<const QuorvelCard*>& shown = _cards;
  const qsizetype count = qsizetype(shown.size());
  _count->setText(QString::number(count));
  // An empty column takes the long way below, which also gives the end area its size.
  bool sameOrder = shown.size() == was.size() && count > 0;
  for (size_t i = 0; sameOrder && i < shown.size(); ++i)
    sameOrder = was[i] == shown[i] || listColumnSameText(shown[i]->id(), was[i]->id());
  if (sameOrder) {
    // The refresh of a board where nothing moved: the rows stay, the cards that look otherwise
    // are shown again and measured again.
    for (qsizetype i = 0; i < count; ++i) {
      const QuorvelCard& card = *shown[size_t(i)];
      if (!_labelsChanged && sameLook(*was[size_t(i)], card)) continue;
      const int row = int(2 * i + 1);
      // A card out of view has no widget to bind. Its row is still marked, so it is measured
      // again, and takeRow() binds a tile once it comes into view.
      if (auto* tile = qobject_cast<CardTile*>(_stack->widget(row)))
        bind(tile, card, shownOf(card, _labels, _now), false);
      _stack->setChanged(row);
    }
    _stack->refresh();
    return false;
  }
  // The old index still fits `was`, because a refresh in the same order leaves both order and
  // index as they were.
  const QHash<QString, int> wasIndex = std::exchange(_cardIndex, {});
  _cardIndex.reserve(count);
  const int idle = InsertSlotMetrics{}.idleExtent;
  // Cards A and B give the keys s0, cA, s1, cB, s2 and e: 2 * 2 + 2 rows. A slot's key goes by
  // place and a tile's by card id, so a tile follows its card when the order changes.
  std::vector<VirtualRow> rows;
  rows.reserve(size_t(2 * count + 2));
  bool moved = shown.size() != was.size();
  for (qsizetype i = 0; i < count; ++i) {
    const QuorvelCard& card = *shown[size_t(i)];
    _cardIndex.insert(card.id(), int(i));
    rows.push_back({.key = QStringLiteral("s") + QString::number(i), .extent = idle});
    const auto found = wasIndex.constFind(card.id());
    // A refresh hands every card again; a card whose look cannot have changed keeps its tile and
    // its height as they are.
    const bool changed = found == wasIndex.cend() || _labelsChanged || !sameLook(*was[size_t(*found)], card);
    // Catches cards that swapped places or replaced each other while their number stayed the same.
    moved = moved || found == wasIndex.cend() || *found != i;
    const QString key = QStringLiteral("c") + card.id();
    if (changed && found != wasIndex.cend()) {
      // The stack still holds the old rows here, so the key finds the tile that shows this card
      // now. A new card has none yet and is bound in takeRow().
      if (auto* tile = qobject_cast<CardTile*>(_stack->widget(key)))
        bind(tile, card, shownOf(card, _labels, _now), false);
    }
    // Without an extent the row's height comes from the measure callback.
    rows.push_back({.key = key, .changed = changed, .gapAfter = _m.tileGap});
  }
  rows.push_back({.key = QStringLiteral("s") + QString::number(count), .extent = idle});
  const int end = count == 0 ? _m.emptyEndArea : _m.endArea;
  // The widget and its row get the same extent, so the highlight fills the whole end area.
  _end->setFixedExtent(end);
  rows.push_back({.key = QStringLiteral("e"), .extent = end});
  _stack->setRows(std::move(rows));
  return moved;
}

bool ListColumn::isMeasured() const { return _stack->isMeasured(); }

// Null when the card is unknown or has no tile standing at the moment.
CardTile* ListColumn::tile(const QString& cardId) const {
  return qobject_cast<CardTile*>(_stack->widget(QStringLiteral("c") + cardId));
}

// The Tab stops in reading order: menu, then each standing tile with its circle, then the
// composer. Only standing tiles can be listed; pinnedRows() keeps those beside the focus standing,
// so there is a next stop.
QList<QWidget*> ListColumn::focusOrder() const {
  QList<QWidget*> order{_menu};
  const auto tabStops = [&order](QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
      // Hidden parts of the composer are listed too; Qt passes over them when Tab moves on.
      if (widget->focusPolicy() & Qt::TabFocus) order.append(widget);
    }
  };
  for (QWidget* widget : _stack->standing()) {
    if (auto* tile = qobject_cast<CardTile*>(widget)) order << tile << tile->check();
  }
  tabStops(_composer);
  return order;
}

// Hands the stack a widget for a row, reusing a spare before making a new one. A spare still
// carries its former row's content, so everything that depends on the row is set again here.
QWidget* ListColumn::takeRow(int row) {
  const int cards = int(_cards.size());
  // Has to come before the tile case, because this row is odd as well: with 2 cards it is row 5,
  // and 5 / 2 would read past the last card.
  if (row == 2 * cards + 1) return _end;
  if (row % 2 == 0) {
    InsertSlot* slot = _spareSlots.isEmpty() ? nullptr : _spareSlots.takeLast();
    if (!slot) {
      slot = new InsertSlot(Qt::Vertical, {}, _stack);
      // The slot's index is read at the drop: a slot stands for another index after a scroll.
      slot->setOnAccept([this, slot](const DragItem& item) { dropCard(slot, item); });
    }
    slot->setObjectName(QStringLiteral("card-slot-") + QString::number(row / 2));
    return slot;
  }
  const QuorvelCard& card = *_cards[size_t(row / 2)];
  const CardTileShown shown = shownOf(card, _labels, _now);
  CardTile* tile = _spareTiles.isEmpty() ? nullptr : _spareTiles.takeLast();
  const bool fresh = !tile;
  // A fresh tile already shows `shown`, so its address will not look changed; `fresh` makes bind()
  // ask for the cover all the same.
  if (fresh) tile = makeTile(shown);
  applyReadOnly(tile);
  bind(tile, card, shown, fresh);
  return tile;
}

void ListColumn::releaseRow(QWidget* widget) {
  // There is one end slot for the column's whole life, so it joins no spares and is not deleted
  // here.
  if (widget == _end) return;
  if (auto* tile = qobject_cast<CardTile*>(widget)) {
    // From here the tile stands for no card, and looking it up gives an empty id.
    _cardOf.remove(tile);
    // A dragged tile whose card is gone goes, and its drag with it.
    if (tile->isDragged() || _spareTiles.size() >= kListColumnSpares) {
      tile->deleteLater();
    } else {
      _spareTiles.append(tile);
    }
    return;
  }
  if (auto* slot = qobject_cast<InsertSlot*>(widget)) {
    if (_spareSlots.size() >= kListColumnSpares) {
      // The drag layer may be calling into it.
      slot->deleteLater();
    } else {
      _spareSlots.append(slot);
    }
  }
}

// Climbs from the widget to its tile, since the focus may be on the circle inside it. Gives -1 for
// null and for a widget outside the tiles.
int ListColumn::tileRowOf(const QWidget* widget) const {
  for (; widget && widget != _stack; widget = widget->parentWidget()) {
    if (const auto* tile = qobject_cast<const CardTile*>(widget)) return _stack->rowOf(tile);
  }
  return -1;
}

// The rows whose widgets have to stand even out of view. Entries may repeat or fall outside the
// rows: with the focus on the first tile, row 1, the list holds -1.
QList<int> ListColumn::pinnedRows() const {
  const int cards = int(_cards.size());
  QList<int> rows{2 * cards + 1};
  // The first and the last tile, and those beside the focus: Tab and Backtab find their next stop.
  if (cards > 0) rows << 1 << 2 * cards - 1;
  const int focused = tileRowOf(QApplication::focusWidget());
  // Tiles are two rows apart, with a slot between them.
  if (focused >= 0) rows << focused - 2 << focused << focused + 2;
  if (!_draggedCard.isEmpty()) {
    const auto found = _cardIndex.constFind(_draggedCard);
    // The dragged tile owns the drag source, so it has to stay while scrolling carries its row out
    // of view.
    if (found != _cardIndex.cend()) rows << 2 * *found + 1;
  }
  // The slot under the pointer stays until the drop or until another slot takes over.
  if (_hovered) rows << _stack->rowOf(_hovered);
  return rows;
}

// A tile shows different cards in the course of its life, so no handler captures a card id; each
// looks it up in _cardOf when it runs. The guard covers handlers that run after the tile is
// deleted.
CardTile* ListColumn::makeTile(const CardTileShown& shown) {
  auto* tile = new CardTile(shown, _stack);
  tile->hide();
  // Both are watched for FocusIn, which eventFilter() uses to bring the tile into view.
  tile->installEventFilter(this);
  tile->check()->installEventFilter(this);
  QPointer<CardTile> guard(tile);
  connect(tile, &CardTile::opened, this, [this, guard] {
    if (guard && _actions.openCard) _actions.openCard(_cardOf.value(guard));
  });
  connect(tile, &CardTile::toggled, this, [this, guard] {
    // Checked again here, although a viewer's circle is already disabled.
    if (guard && !_readOnly && _actions.toggleCompleted) _actions.toggleCompleted(_cardOf.value(guard));
  });
  DragSpec spec{.kind = kListColumnCardKind,
                .wheelScrolls = true,
                .edgeScroll = {.area = _actions.row, .orientations = Qt::Horizontal}};
  spec.payload = [this, guard] { return std::any(guard ? _cardOf.value(guard) : QString()); };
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
  spec.onStarted = [this, guard](QPoint) {
    if (!guard) return;
    guard->setDragged(true);
    cardDragStarted(_cardOf.value(guard));
  };
  spec.onEnded = [this, guard](DragEnd end) {
    // With sourceGone the tile is being destroyed along with its source, so it is not touched.
    if (end != DragEnd::sourceGone && guard) guard->setDragged(false);
    cardDragEnded(_draggedCard, end == DragEnd::sourceGone);
  };
  // The source has to be a direct child of the tile: applyReadOnly() looks for it there.
  new DragSource(tile, std::move(spec));
  return tile;
}

// Makes a tile show a card and records which one. The cover is asked for only if the tile is fresh
// or its address changed, so a refresh that leaves the address alone keeps the image.
void ListColumn::bind(CardTile* tile, const QuorvelCard& card, const CardTileShown& shown, bool fresh) {
  // A copy, because setShown() replaces the text it comes from.
  const QString before = tile->shown().coverImageUrl;
  tile->setShown(shown);
  const QString name = QStringLiteral("card-tile-") + card.id();
  if (tile->objectName() != name) tile->setObjectName(name);
  _cardOf.insert(tile, card.id());
  if (fresh || tile->shown().coverImageUrl != before) loadCover(tile);
}

void ListColumn::loadCover(CardTile* tile) {
  const QString address = tile->shown().coverImageUrl;
  // Without a loader an image cover keeps its empty box.
  if (tile->shown().cover != CardTileShown::Cover::image || !_actions.loadCover) return;
  QPointer<CardTile> guard(tile);
  _actions.loadCover(address, tile, [guard, address](const QImage& image) {
    // A tile whose address changed meanwhile waits for its own image.
    if (guard && guard->shown().coverImageUrl == address) guard->setCoverImage(image);
  });
}

void ListColumn::cardDragStarted(const QString& cardId) {
  // Set before the tween starts, because the handler in buildTilt() ignores changes while no card
  // is named.
  _draggedCard = cardId;
  _tilt->run(0.0, 1.0, kListColumnTiltTime, motion::easeOutBack());
  if (motion::instant()) {
    if (DragController* controller = DragController::of(this)) controller->setPreviewLook(1.04, 0.035, 1);
  }
  if (_actions.dragChanged) _actions.dragChanged(true);
}

// `_draggedCard` is passed in by reference and cleared here, so the argument has to be read before
// that if it is ever used.
void ListColumn::cardDragEnded(const QString&, bool) {
  // Cleared before the tween is reset, so the reset does not alter a preview.
  _draggedCard.clear();
  _tilt->set(0.0);
  if (_actions.dragChanged) _actions.dragChanged(false);
}

void ListColumn::dropCard(InsertSlot* slot, const DragItem& item) {
  // The pointer form of any_cast gives null for another type instead of throwing, so a foreign
  // payload is ignored.
  const QString* cardId = std::any_cast<QString>(&item.payload);
  if (!cardId || !_actions.moveCard) return;
  // The end area stands after every card.
  int index = int(_cards.size());
  if (slot != _end) {
    const int row = _stack->rowOf(slot);
    // A slot that no longer stands for a slot row has no index to drop at.
    if (row < 0 || row % 2 != 0) return;
    // Row 6 is index 3, before the card that is third counting from 0. The index counts the cards
    // as they stand, the dragged one included.
    index = row / 2;
  }
  _actions.moveCard(*cardId, index);
}

// Finds the slot nearest the pointer by height alone; the sideways position does not matter. The
// end area is the answer when no other slot fits.
InsertSlot* ListColumn::slotAt(QPoint global) const {
  const int cards = int(_cards.size());
  // Below the last tile (or in a column without tiles) lies the end area.
  if (cards == 0) return _end;
  const int y = _stack->mapFromGlobal(global).y();
  if (y > _stack->rowRect(2 * cards - 1).bottom()) return _end;
  // Of the slots that stand in and beside the view.
  const QRect view = _stack->view();
  // Two rows further on each side takes in a slot just outside the view. With 3 cards and rows 4
  // to 5 in view, the search runs from row 2 to row 6, the last slot.
  const int first = std::max(0, _stack->rowAt(view.top()) - 2);
  const int last = std::min(2 * cards, _stack->rowAt(view.bottom()) + 2);
  std::vector<SlotSpan> spans;
  std::vector<InsertSlot*> standing;
  // Slots are the even rows, so an odd start is rounded down: 5 becomes 4.
  for (int row = first - first % 2; row <= last; row += 2) {
    auto* slot = qobject_cast<InsertSlot*>(_stack->widget(row));
    if (!slot) continue;
    const QRect rect = _stack->rowRect(row);
    // QRect::bottom() is the last row of pixels inside, so 1 is added to get an open end: top 100
    // and height 10 give 100 to 110.
    spans.push_back({rect.top(), rect.bottom() + 1});
    standing.push_back(slot);
  }
  const int at = nearestSlot(spans, y, {view.top(), view.bottom() + 1});
  return at < 0 ? _end : standing[size_t(at)];
}

void ListColumn::setDragged(bool dragged) {
  if (dragged) {
    auto* dim = new QGraphicsOpacityEffect(this);
    dim->setOpacity(CardTileMetrics{}.dragOpacity);
    // The widget owns its effect; setting another, or null, deletes this one.
    setGraphicsEffect(dim);
  } else {
    setGraphicsEffect(nullptr);
  }
}

void ListColumn::openComposer() {
  _openComposer->hide();
  _composerOpen->show();
  // The field is shown first, since a hidden widget cannot take the focus at once.
  _field->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void ListColumn::closeComposer() {
  // The focus stays in the composer; hidden with it, Qt would hand it on to the page's first control.
  const bool focused = _composerOpen->isAncestorOf(QApplication::focusWidget());
  // The button is shown before it gets the focus, and the field is hidden only after the focus has
  // left it.
  _openComposer->show();
  if (focused) _openComposer->setFocus(Qt::OtherFocusReason);
  _composerOpen->hide();
}

// Tells the caller whether there was an open composer to close. A column that is itself hidden
// counts as having none.
bool ListColumn::closeOpenComposer() {
  if (!_composerOpen->isVisible()) return false;
  closeComposer();
  return true;
}

void ListColumn::focusComposer() {
  if (_composerOpen->isVisible()) {
    _field->lineEdit()->setFocus(Qt::OtherFocusReason);
  } else {
    _openComposer->setFocus(Qt::OtherFocusReason);
  }
}

void ListColumn::submitComposer() {
  // The text is kept as typed for giving back, while the card gets it trimmed: "  Melk " adds
  // "Melk", and a refusal returns "  Melk ".
  const QString typed = _field->text();
  const QString title = typed.trimmed();
  const bool adds = !title.isEmpty() && !_readOnly && _actions.addCard;
  if (adds) {
    // The refusal may arrive after the column is gone.
    QPointer<ListColumn> self(this);
    _actions.addCard(title, [self, typed] {
      if (self) self->giveBackTitle(typed);
    });
  }
  _field->setText(QString());
  // After a card the composer stays open and keeps the focus for the next one: closed, the next
  // title's letters would be taken as the page's keys.
  if (adds)
    _field->lineEdit()->setFocus(Qt::OtherFocusReason);
  else
    closeComposer();
}

// A refused card's title comes back into the composer, open again; the focus stays where it is.
void ListColumn::giveBackTitle(const QString& typed) {
  // The column may have become read-only while the add was under way, and then it has no composer
  // to show.
  if (_readOnly) return;
  putBackTyped(_field, typed);
  // Still on the composer's button since the add, the focus goes back into its field.
  const bool focused = _openComposer->hasFocus();
  _composerOpen->show();
  if (focused) _field->lineEdit()->setFocus(Qt::OtherFocusReason);
  // Hidden last, after the focus has moved, so that Qt does not pass the focus to another control.
  _openComposer->hide();
}

// Shows the menu and waits for a choice; anything may happen to the column meanwhile.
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
  // `self` is tested first because the members may be gone. A menu closed without a choice gives
  // an empty optional, which differs from any text and ends here too.
  if (!self || chosen != QStringLiteral("archive") || _readOnly) co_return;
  if (_actions.archiveList) _actions.archiveList();
}

bool ListColumn::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _scroll && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, _bar);
    const QRect area = _scroll->geometry();
    // QRect::right() is the last pixel inside, hence the + 1: an area from 0 with width 280 and a
    // bar of 8 puts the bar at 272.
    _bar->setGeometry(area.right() + 1 - extent, area.top(), extent, area.height());
  }
  if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
    const int row = tileRowOf(static_cast<QWidget*>(watched));
    if (row >= 0) {
      // A tile the keyboard reaches comes into view; the tiles beside it stand for the next key.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) _stack->ensureVisible(row);
      // The focus decides part of pinnedRows(), so the stack has to ask for those rows again after
      // it moves.
      _stack->refresh();
    }
  }
  // The events are only watched, not consumed, so the tile still handles its own focus.
  return QWidget::eventFilter(watched, event);
}

void ListColumn::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // Between its rounded ends the column is a plain rectangle: what a passing preview or an
  // opening slot uncovers there is filled without edges to smooth.
  if (rect().adjusted(0, _m.radius, 0, -_m.radius).contains(event->rect())) {
    // Only the uncovered region is filled, not the whole column. An update that touches either
    // rounded end takes the slower way below.
    fillRegion(p, event->region(), AppPalette::of(this).sunken);
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(AppPalette::of(this).sunken);
  p.drawRoundedRect(QRectF(rect()), _m.radius, _m.radius);
}

}  // namespace quorvel
