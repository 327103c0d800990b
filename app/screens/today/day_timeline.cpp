/*
 * Draws one day as a scrollable vertical grid and turns taps and drags on it into callbacks. A day
 * model is rendered into four keyed sets of child widgets (shading, deadlines, events, blocks),
 * which are placed by their minute measured from the first visible minute. Taps look their record
 * up again in the current model by id or key, since the model may have been replaced after the
 * widget was made. A drag lives in one optional state that overrides the shown time of its block
 * until it ends; the block then returns to its placed time and the change is reported. Rendering
 * sets the first minute before anything else, because every position depends on it.
 */
#include "app/screens/today/day_timeline.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/models/board_role.h"
#include "app/screens/today/day_view_model.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/frame/screen_context.h"

namespace quorvel {

namespace {

using namespace std::chrono_literals;

// Shared by both drags of a block, moving and resizing; the payload of either is the card's id.
const QString kDayTimelineBlockKind = QStringLiteral("block");

struct DayTimelineMetrics {
  double labelWidth = 40;
  double labelLift = 7;  // the label's top above its hour line
  double labelHeight = 14;
  TextStyle label = TextStyle::captionSmall;
  double line = 1;
  double nowLeft = 38;
  // Also the height of the now-line widget: with nowLeft 38 the dot spans x 38 to 48 and the line
  // starts at its centre, 43.
  double nowDot = 10;
  double nowLine = 2;
  double shadeOpacity = 0.55;
  double hatchSpacing = 8;
  double hatchWidth = 1;
  double deadlineHeight = 18;
  int edgeZone = 56;
  int edgeStep = 6;
  std::chrono::milliseconds edgeInterval = 16ms;
  int tapSlop = 4;  // a press that moves further is no tap on empty time
};

constexpr DayTimelineMetrics kDayTimeline;

// Whole pixels from the edges of a fractional box, so neighbours share their edges.
QRect dayTimelinePixels(double x, double y, double width, double height) {
  // Rounding the far edge instead of the size avoids gaps. A box at 10.4 with height 20.3 ends at
  // 30.7, so it covers 10 to 31, and a neighbour starting at 30.7 begins at 31; rounding the
  // height alone would give 20 and leave a pixel open.
  const int left = int(std::lround(x));
  const int top = int(std::lround(y));
  return QRect(left, top, std::max(0, int(std::lround(x + width)) - left),
               std::max(0, int(std::lround(y + height)) - top));
}

// The start is part of the key, so two placements of one event with the same uid stay apart. The
// event pointer must be set; callers check it first. Rendering and tap lookup both build the key
// here, so they agree.
QString dayTimelineEventKey(const PlacedEvent& placed) {
  return QStringLiteral("event-%1-%2-%3").arg(placed.event->calendarId(), placed.event->uid()).arg(placed.start);
}

// One tile of the hatching over time outside the time for tasks, made once per colour.
const QPixmap& dayTimelineHatch(const QColor& color, qreal ratio) {
  // One tile is kept, for the last colour and pixel ratio asked for. The returned reference shows
  // the new tile once another colour or ratio is requested, so use it at once.
  static QColor madeFor;
  static qreal madeAt = 0;
  static QPixmap tile;
  if (tile.isNull() || madeFor != color || madeAt != ratio) {
    const double size = kDayTimeline.hatchSpacing;
    // The pixmap is sized in device pixels but painted in logical ones: at ratio 1.5 it is 12 by
    // 12 pixels, while the painter below still works in a square of 8.
    tile = QPixmap(QSize(int(std::ceil(size * ratio)), int(std::ceil(size * ratio))));
    tile.setDevicePixelRatio(ratio);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, kDayTimeline.hatchWidth));
    // The tile's diagonal and its two neighbours' corners, so tiles join into unbroken lines.
    p.drawLine(QPointF(0, size), QPointF(size, 0));
    p.drawLine(QPointF(-1, 1), QPointF(1, -1));
    p.drawLine(QPointF(size - 1, size + 1), QPointF(size + 1, size - 1));
    madeFor = color;
    madeAt = ratio;
  }
  return tile;
}

// A band outside the time for tasks: the sunken tint, and over it fine diagonal lines, which the
// tint alone is too close to the page's colour to show in either theme.
class DayTimelineShade final : public QWidget {
public:
  // Presses pass through to the ground, so time outside the time for tasks can be tapped as well.
  explicit DayTimelineShade(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent* event) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.fillRect(event->rect(), withOpacity(palette.sunken, kDayTimeline.shadeOpacity));
    // Hatched in the grid's own frame, so bands and scroll steps line up.
    QBrush hatch(dayTimelineHatch(palette.line, devicePixelRatioF()));
    // Moves the brush origin back to a multiple of the spacing in the ground. A band at y 100
    // gives -100 % 8 = -4, so its pattern starts at ground y 96, as if hatched from the top of the
    // grid.
    hatch.setTransform(
        QTransform::fromTranslate(-x() % int(kDayTimeline.hatchSpacing), -y() % int(kDayTimeline.hatchSpacing)));
    p.fillRect(event->rect(), hatch);
  }
};

// The hour lines and their labels, over the shading and under everything else.
class DayTimelineHours final : public QWidget {
public:
  explicit DayTimelineHours(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  // The initial -1 lets the first real value through; after that an unchanged first minute costs
  // no repaint.
  void setFirst(int first) {
    if (first == _first) return;
    _first = first;
    readHours();
    update();
  }

protected:
  // The label boxes are clamped to the height, so the accessible rectangles have to be read again
  // with every new size.
  void resizeEvent(QResizeEvent*) override { readHours(); }

  void paintEvent(QPaintEvent* event) override {
    const AppPalette& palette = AppPalette::of(this);
    const DayTimelineMetrics& m = kDayTimeline;
    QPainter p(this);
    const QFont font = textFont(m.label);
    p.setFont(font);
    const QRect dirty = event->rect();
    const TimelineMetrics grid;
    // Starts at the hour that holds the first minute and stops at 23, so midnight gets no line of
    // its own.
    for (int hour = _first / 60; hour < 24; ++hour) {
      const double y = minuteY(hour * 60, _first);
      // A label reaches 7 above its line, or up to 14 below it when clamped at the top. A margin
      // of the full label height therefore repaints every label that touches the dirty area.
      if (y + m.labelHeight < dirty.top() || y - m.labelHeight > dirty.bottom()) continue;
      p.fillRect(QRectF(grid.gutter, y, width() - grid.gutter, m.line), palette.line);
      p.setPen(palette.muted);
      p.drawText(labelBox(hour), Qt::AlignRight | Qt::AlignVCenter, hourText(hour));
    }
  }

private:
  static QString hourText(int hour) { return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')); }
  // Beside its line, but kept whole where the first hour stands at the grid's very top.
  QRectF labelBox(int hour) const {
    const DayTimelineMetrics& m = kDayTimeline;
    // A line at y 0 would put its label at -7; the clamp moves it to 0. The inner max keeps the
    // upper bound from dropping below the lower one in a widget shorter than a label, which
    // std::clamp does not allow.
    const double top =
        std::clamp(minuteY(hour * 60, _first) - m.labelLift, 0.0, std::max(0.0, height() - m.labelHeight));
    return {0, top, m.labelWidth, m.labelHeight};
  }
  // The painted hours, for a reader's review of the grid.
  void readHours() {
    // Nothing is listed while the first minute is still -1. Each rectangle is cut to the widget,
    // so a reader is not pointed outside it.
    std::vector<AccessibleItem> hours;
    for (int hour = std::max(0, _first / 60); _first >= 0 && hour < 24; ++hour)
      hours.push_back({.name = hourText(hour), .rect = labelBox(hour).toAlignedRect() & rect()});
    setAccessibleItems(this, std::move(hours));
  }

  int _first = -1;
};

// The current time: an accent dot and a line to the right edge.
class DayTimelineNowLine final : public QWidget {
public:
  explicit DayTimelineNowLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("now-line"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const DayTimelineMetrics& m = kDayTimeline;
    const QColor accent = AppPalette::of(this).accent;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;
    // The line starts under the centre of the dot, which is drawn afterwards and covers its end.
    p.fillRect(QRectF(m.nowDot / 2, mid - m.nowLine / 2, width() - m.nowDot / 2, m.nowLine), accent);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(QPointF(m.nowDot / 2, mid), m.nowDot / 2, m.nowDot / 2);
  }
};

}  // namespace

// The scroll area, telling the timeline once its size (and so its scroll range) is known.
class DayTimelineScroll final : public QScrollArea {
public:
  explicit DayTimelineScroll(std::function<void()> resized, QWidget* parent)
      : QScrollArea(parent), _resized(std::move(resized)) {
    setObjectName(QStringLiteral("timeline-scroll"));
    // It takes the focus to scroll; a reader then hears what it scrolls.
    setAccessibleName(QStringLiteral("Tijdlijn"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The timeline sizes the ground itself: its width follows the viewport and its height follows
    // the hours shown.
    setWidgetResizable(false);
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    // The base class goes first because it updates the scroll bar's range, which the callback may
    // read to apply a pending start position.
    QScrollArea::resizeEvent(event);
    _resized();
  }

private:
  std::function<void()> _resized;
};

// The content box: the day from the first hour to midnight, with the space below it. Its empty
// time takes taps.
class DayTimelineGround final : public QWidget {
public:
  DayTimelineGround(std::function<void(QPoint)> tapped, std::function<void()> resized)
      : _tapped(std::move(tapped)), _resized(std::move(resized)) {
    setObjectName(QStringLiteral("timeline-ground"));
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting keeps the press from travelling up to the scroll area and brings the matching
    // release here. A press with another button clears a pending tap.
    event->accept();
    _press = event->button() == Qt::LeftButton ? std::optional<QPoint>(event->position().toPoint()) : std::nullopt;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Taken and cleared before any check, so one press leads to at most one tap.
    const std::optional<QPoint> press = _press;
    _press.reset();
    if (!press || event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // The distance is the sum of both axes: 2 across and 2 down is still a tap, 2 across and 3
    // down is not.
    if ((at - *press).manhattanLength() > kDayTimeline.tapSlop) return;
    _tapped(at);
  }
  void resizeEvent(QResizeEvent*) override { _resized(); }

private:
  std::function<void(QPoint)> _tapped;
  std::function<void()> _resized;
  std::optional<QPoint> _press;
};

// Members are initialised in the order of their declaration, so the ground has to be declared
// before the hours and the now line, which take it as parent. The tap handlers capture an id or
// key rather than a record, because a record would outlive its model.
DayTimeline::DayTimeline(ScreenContext& context, DayTimelineActions actions, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _actions(std::move(actions)),
      _scroll(new DayTimelineScroll([this] { viewportResized(); }, this)),
      _ground(new DayTimelineGround([this](QPoint at) { tapGround(at); }, [this] { place(); })),
      _hours(new DayTimelineHours(_ground)),
      _nowLine(new DayTimelineNowLine(_ground)),
      _shades({.key = [](const ShadeBand& b) { return QStringLiteral("shade-%1-%2").arg(b.start).arg(b.end); },
               .make =
                   [this](const ShadeBand& b) {
                     auto* shade = new DayTimelineShade(_ground);
                     // The object name repeats the key, and placing looks the band up by it, so
                     // both formats must stay equal. Start and end are both in the key: a changed
                     // band is a new widget, which is why its update does nothing.
                     shade->setObjectName(QStringLiteral("shade-%1-%2").arg(b.start).arg(b.end));
                     return static_cast<QWidget*>(shade);
                   },
               .update = [](QWidget*, const ShadeBand&) {},
               .same = [](const ShadeBand& a, const ShadeBand& b) { return a == b; }}),
      _deadlines({.key = [](const TimelineDeadlineShown& d) { return d.id; },
                  .make =
                      [this](const TimelineDeadlineShown& d) {
                        auto* marker = new TimelineDeadlineMarker(d, _ground);
                        const QString id = d.id;
                        connect(marker, &TimelineDeadlineMarker::tapped, this, [this, id] {
                          if (!_model || !_actions.onOpen) return;
                          for (const UpcomingCard& card : _model->agenda.dueTimed) {
                            if (idOf(card) != id) continue;
                            // The callback may replace the model.
                            const UpcomingCard copy = card;  // NOLINT(performance-unnecessary-copy-initialization)
                            _actions.onOpen(copy);
                            return;
                          }
                        });
                        return marker;
                      },
                  .update = [](TimelineDeadlineMarker* m, const TimelineDeadlineShown& d) { m->setShown(d); },
                  .same = [](const TimelineDeadlineShown& a, const TimelineDeadlineShown& b) { return a == b; }}),
      _events({.key = [](const TimelineEventShown& e) { return e.key; },
               .make =
                   [this](const TimelineEventShown& e) {
                     auto* box = new TimelineEventBox(e, _ground);
                     const QString key = e.key;
                     connect(box, &TimelineEventBox::tapped, this, [this, key] {
                       if (!_model || !_actions.onEvent) return;
                       for (const PlacedEvent& placed : _model->layout.events) {
                         // The key includes the start, so a tap finds the placement that was
                         // tapped and not another one of the same event.
                         if (!placed.event || dayTimelineEventKey(placed) != key) continue;
                         const CalEvent copy = *placed.event;
                         _actions.onEvent(copy);
                         return;
                       }
                     });
                     return box;
                   },
               .update = [](TimelineEventBox* box, const TimelineEventShown& e) { box->setShown(e); },
               .same = [](const TimelineEventShown& a, const TimelineEventShown& b) { return a == b; }}),
      _blocks({.key = [](const TimelineBlockShown& b) { return b.id; },
               .make = [this](const TimelineBlockShown& b) { return makeBlock(b); },
               .update =
                   [this](TimelineBlock* block, const TimelineBlockShown& b) {
                     // The comparison needs the previous record, so it has to come before setShown
                     // replaces it. The drag sources are only switched when the right to edit has
                     // changed.
                     if (block->shown().editable != b.editable) setEditable(block, b.editable);
                     block->setShown(b);
                   },
               .same = [](const TimelineBlockShown& a, const TimelineBlockShown& b) { return a == b; }}) {
  setObjectName(QStringLiteral("day-timeline"));
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(_scroll);
  // The scroll area takes ownership of the ground here, and so of every item made inside it.
  _scroll->setWidget(_ground);
  // Opaque, so a scroll step moves the painted grid and paints only the strip it uncovers.
  _ground->setBackgroundRole(QPalette::Window);
  _ground->setAutoFillBackground(true);
  _hours->lower();
  // Block records carry whether the theme is dark, so a change of brightness has to build them
  // again.
  connect(&_context.theme, &ThemeManager::brightnessChanged, this, [this] { renderDay(); });
  renderDay();
}

DayTimeline::~DayTimeline() {
  // The blocks' drags end with them: nothing is reported while the timeline goes.
  _drag.reset();
  // Deleted by hand while the members still exist. Left to the base destructor, the ground and its
  // items would go after the keyed sets and callbacks that their handlers use.
  delete _scroll;
}

QAbstractScrollArea* DayTimeline::scrollArea() const { return _scroll; }

// Replaces date, time and model together and renders once, without moving the scroll position. A
// null model gives an empty grid with no now line.
void DayTimeline::setDay(const QDateTime& date, const QDateTime& now, std::shared_ptr<const DayModel> model) {
  _date = date;
  _now = now;
  _model = std::move(model);
  renderDay();
}

// The result points into the current model and is valid only until that is replaced. Null means
// there is no model or the card has no block in it.
const PlacedBlock* DayTimeline::blockFor(const QString& cardId) const {
  if (!_model) return nullptr;
  for (const PlacedBlock& block : _model->layout.blocks) {
    if (block.card && idOf(*block.card) == cardId) return &block;
  }
  return nullptr;
}

// Expects a block with a card. A running drag overrides start and length, but the column and
// placedStart keep the layout's values: a block from 540 to 600 dragged to 555 shows start 555, 60
// minutes and placedStart 540.
TimelineBlockShown DayTimeline::blockShown(const PlacedBlock& block) const {
  const UpcomingCard& card = *block.card;
  TimelineBlockShown shown;
  shown.id = idOf(card);
  shown.title = titleOf(card);
  shown.color = boardColorOf(card.boardColor());
  shown.completed = isDone(card);
  shown.highPriority = priorityOf(card) == 3;
  shown.editable = card.role() != BoardRole::viewer;
  shown.dark = _context.theme.isDark();
  shown.placedStart = block.start;
  shown.column = block.column;
  shown.columns = block.columns;
  const TimelineDrag* drag = _drag && _drag->cardId == shown.id ? &*_drag : nullptr;
  shown.dragged = drag != nullptr;
  shown.start = drag ? drag->start : block.start;
  shown.minutes = drag ? drag->minutes : block.end - block.start;
  shown.meta = blockMeta(card, drag);
  return shown;
}

// Builds a block with two drag sources, one on the block to move it and one on its resize zone to
// change its length. Both use the same callbacks and differ in the resize flag.
TimelineBlock* DayTimeline::makeBlock(const TimelineBlockShown& shown) {
  auto* block = new TimelineBlock(shown, _ground);
  const QString id = shown.id;
  // Finds the card when the signal arrives; a card that has left the day, or an unset callback,
  // makes the action do nothing.
  const auto call = [this, id](const std::function<void(const UpcomingCard&)>& action) {
    const PlacedBlock* placed = blockFor(id);
    if (!placed || !action) return;
    const UpcomingCard copy = *placed->card;  // the callback may replace the model
    action(copy);
  };
  connect(block, &TimelineBlock::opened, this, [this, call] { call(_actions.onOpen); });
  connect(block, &TimelineBlock::toggled, this, [this, call] { call(_actions.onToggle); });

  // The tap callback belongs to a drag source and may run when the block is already gone; the
  // guard then turns null.
  QPointer<TimelineBlock> guard(block);
  const auto spec = [this, id, guard](bool resize) {
    DragSpec s{.kind = kDayTimelineBlockKind};
    // The resize zone is part of the block: a press there that does not move is a tap.
    s.startsOnMove = resize;
    if (resize) s.axis = DragAxis::vertical;
    s.onTap = [guard] {
      if (guard) guard->tap();
    };
    s.edgeScroll = {_scroll, Qt::Vertical, kDayTimeline.edgeZone, kDayTimeline.edgeStep, kDayTimeline.edgeInterval};
    s.payload = [id] { return std::any(id); };
    s.onStarted = [this, id, resize](QPoint global) { begin(id, resize, global); };
    s.onMoved = [this](QPoint global) { follow(global); };
    // Escape puts the block back; every other end of the drag keeps where it was let go.
    s.onEnded = [this](DragEnd end) { finish(end != DragEnd::escape && end != DragEnd::sourceGone); };
    return s;
  };
  new DragSource(block, spec(false));
  new DragSource(block->resizeZone(), spec(true));
  setEditable(block, shown.editable);
  return block;
}

void DayTimeline::setEditable(TimelineBlock* block, bool editable) {
  // An editable block gets its taps through the drag source's onTap. It handles them itself only
  // when those sources are off, so a tap is not handled twice.
  block->setHandlesTaps(!editable);
  for (QWidget* w : {static_cast<QWidget*>(block), block->resizeZone()}) {
    // Only direct children are searched: the resize zone lies inside the block and has a source of
    // its own, which a deeper search from the block could return instead.
    if (auto* source = w->findChild<DragSource*>(QString(), Qt::FindDirectChildrenOnly)) source->setEnabled(editable);
  }
}

void DayTimeline::renderDay() {
  // Lasting empty lists, so the references below have something to bind to without a model and no
  // list is copied.
  static const std::vector<PlacedBlock> noBlocks;
  static const std::vector<PlacedEvent> noEvents;
  static const std::vector<UpcomingCard> noCards;
  const auto& blocks = _model ? _model->layout.blocks : noBlocks;
  const auto& events = _model ? _model->layout.events : noEvents;
  const auto& deadlines = _model ? _model->agenda.dueTimed : noCards;
  _first = firstMinuteFor(blocks, events, deadlines, _date);

  // A refresh without the dragged card ends its drag, reporting nothing.
  if (_drag && !blockFor(_drag->cardId)) {
    // The state is cleared before the cancel, so the end callback finds no drag and returns at
    // once.
    _drag.reset();
    if (DragController* controller = DragController::of(this); controller && controller->isDragging())
      controller->cancel(DragEnd::sourceGone);
  }

  QList<ShadeBand> bands;
  if (_model) {
    for (const ShadeBand& band : shadeBands(_first, _model->window)) bands.append(band);
  }

  QList<TimelineDeadlineShown> markers;
  markers.reserve(qsizetype(deadlines.size()));
  for (const UpcomingCard& card : deadlines) {
    if (!dueOf(card)) continue;
    markers.append({idOf(card), deadlineText(card), minuteOfDay(*dueOf(card), _date)});
  }
  QList<TimelineEventShown> boxes;
  boxes.reserve(qsizetype(events.size()));
  for (const PlacedEvent& placed : events) {
    if (!placed.event) continue;
    const CalEvent& e = *placed.event;
    boxes.append({dayTimelineEventKey(placed), e.title(), eventMeta(e), boardColorOf(e.color()), placed.start,
                  placed.end, placed.column, placed.columns});
  }
  QList<TimelineBlockShown> shownBlocks;
  shownBlocks.reserve(qsizetype(blocks.size()));
  for (const PlacedBlock& block : blocks) {
    if (block.card) shownBlocks.append(blockShown(block));
  }
  // Each sync matches its widgets to the new records by key, so an item that stays keeps its
  // widget, and with it the keyboard focus.
  const KeyedSync shaded = _shades.sync(bands);
  const KeyedSync a = _deadlines.sync(markers);
  const KeyedSync b = _events.sync(boxes);
  const KeyedSync c = _blocks.sync(shownBlocks);
  // Only a newly made widget disturbs the stacking, so updates alone need no restack. The focus
  // order is checked every time, since a changed time can reorder existing items.
  if (shaded.made + a.made + b.made + c.made > 0) restack();
  chainFocus();

  static_cast<DayTimelineHours*>(_hours)->setFirst(_first);
  const std::optional<int> now = _model ? nowLineMinute(_date, _now, _first) : std::nullopt;
  _nowLine->setVisible(now.has_value());
  const int height = int(std::ceil(gridHeight(_first) + TimelineMetrics{}.bottomSpace));
  // A new height reaches place() through the ground's resize event. An unchanged one sends no such
  // event, so the items are placed directly.
  if (_ground->height() != height) {
    _ground->resize(_scroll->viewport()->width(), height);  // places the items
  } else {
    place();
  }
}

// From bottom to top the result is shading, hours, deadlines, events, now line, blocks and, last,
// the block being dragged.
void DayTimeline::restack() {
  // Children stand in the order made: put each layer back above the one below it.
  for (QWidget* w : _shades.children()) w->stackUnder(_hours);
  _hours->raise();
  for (QWidget* w : _deadlines.children()) w->raise();
  for (QWidget* w : _events.children()) w->raise();
  // Under the blocks, which are opaque: a line over a block's title would read as its strike-through.
  _nowLine->raise();
  for (QWidget* w : _blocks.children()) w->raise();
  if (_drag) {
    if (TimelineBlock* dragged = _blocks.child(_drag->cardId)) dragged->raise();
  }
}

// The blocks, events and deadline markers from the top of the day down, and from left to right
// where they stand side by side, are one Tab stop: Tab reaches the one last focused (else the
// first), the arrows walk the others, and the next Tab leaves the day for what follows it.
void DayTimeline::chainFocus() {
  struct Stop {
    int minute;
    int column;
    QWidget* widget;
  };
  std::vector<Stop> stops;
  // Sorted by the placed start and not the dragged one, so a drag does not reshuffle the arrow
  // order.
  for (TimelineBlock* block : _blocks.children())
    stops.push_back({block->shown().placedStart, block->shown().column, block});
  for (TimelineEventBox* box : _events.children()) stops.push_back({box->shown().start, box->shown().column, box});
  // Column -1 puts a deadline before an event or block at the same minute, whose columns decide
  // the order among themselves.
  for (TimelineDeadlineMarker* m : _deadlines.children()) stops.push_back({m->shown().minute, -1, m});
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    return a.minute != b.minute ? a.minute < b.minute : a.column < b.column;
  });
  std::vector<QPointer<QWidget>> order;
  order.reserve(stops.size());
  for (const Stop& stop : stops) order.emplace_back(stop.widget);
  // The stored pointers turn null when their widget is deleted, so a new widget at the same
  // address is not taken for the old one.
  if (order == _focusOrder) return;
  _focusOrder = order;
  QWidget* previous = _scroll;
  for (const Stop& stop : stops) {
    QWidget::setTabOrder(previous, stop.widget);
    // Installing the same filter again does not make it run twice, so items that stay in the order
    // need no check.
    stop.widget->installEventFilter(this);
    previous = stop.widget;
  }
  const auto holds = [&](const QWidget* w) { return w && std::find(order.cbegin(), order.cend(), w) != order.cend(); };
  QWidget* focused = QApplication::focusWidget();
  // The item that has the focus stays the Tab stop. Otherwise the previous stop is kept while it
  // is still in the order, and only then does the first item take over.
  if (holds(focused)) {
    _rover = focused;
  } else if (!holds(_rover)) {
    _rover = order.empty() ? nullptr : order.front().data();
  }
  for (const QPointer<QWidget>& item : order) item->setFocusPolicy(item == _rover ? Qt::TabFocus : Qt::NoFocus);
}

bool DayTimeline::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Arrow keys can carry the keypad modifier, on macOS as a rule, so it is let through. Any other
  // modifier leaves the key to the item itself.
  if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) return false;
  const auto at = std::find(_focusOrder.cbegin(), _focusOrder.cend(), watched);
  if (at == _focusOrder.cend()) return false;
  const std::ptrdiff_t index = at - _focusOrder.cbegin();
  const std::ptrdiff_t last = std::ptrdiff_t(_focusOrder.size()) - 1;
  std::ptrdiff_t target = index;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      // The ends hold instead of wrapping: Up on the first item stays at index 0.
      target = std::max<std::ptrdiff_t>(0, index - 1);
      break;
    case Qt::Key_Down:
    case Qt::Key_Right:
      target = std::min(last, index + 1);
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = last;
      break;
    default:
      return false;
  }
  QWidget* to = _focusOrder[std::size_t(target)];
  // At either end the target is the item itself and nothing moves, but the key is still consumed
  // below, so it does not go on to scroll the area.
  if (to && to != watched) {
    to->setFocusPolicy(Qt::TabFocus);
    to->setFocus(Qt::TabFocusReason);
    _rover = to;
    if (auto* from = qobject_cast<QWidget*>(watched)) from->setFocusPolicy(Qt::NoFocus);
    _scroll->ensureWidgetVisible(to, 0, 8);
  }
  return true;
}

// Sets every geometry from the records the widgets already hold. It runs on each ground resize and
// after a render that keeps the height, so it must not depend on new data being passed in.
void DayTimeline::place() {
  const TimelineMetrics grid;
  const double width = _ground->width();
  _hours->setGeometry(_ground->rect());
  for (QWidget* w : _shades.children()) {
    const ShadeBand* band = _shades.record(w->objectName());
    if (!band) continue;
    // Measuring the end from the band's own start gives its height: for 480 to 540 that is the
    // height of 60 minutes.
    w->setGeometry(dayTimelinePixels(grid.gutter, minuteY(band->start, _first), width - grid.gutter,
                                     minuteY(band->end, band->start)));
  }
  for (TimelineDeadlineMarker* m : _deadlines.children()) {
    m->setGeometry(dayTimelinePixels(grid.gutter, minuteY(m->shown().minute, _first),
                                     width - grid.gutter - grid.rightMargin, kDayTimeline.deadlineHeight));
  }
  for (TimelineEventBox* box : _events.children()) {
    const TimelineEventShown& e = box->shown();
    const ColumnSpan span = columnSpan(e.column, e.columns, width);
    box->setGeometry(dayTimelinePixels(span.x, minuteY(e.start, _first), span.width, itemHeight(e.end - e.start)));
  }
  for (TimelineBlock* block : _blocks.children()) placeBlock(block);
  if (_model) {
    if (const std::optional<int> now = nowLineMinute(_date, _now, _first)) {
      // Raised by half the dot, 5 pixels, so the middle of the widget, where the line is painted,
      // falls on the minute.
      _nowLine->setGeometry(dayTimelinePixels(kDayTimeline.nowLeft, minuteY(*now, _first) - kDayTimeline.nowDot / 2,
                                              width - kDayTimeline.nowLeft, kDayTimeline.nowDot));
    }
  }
}

void DayTimeline::placeBlock(TimelineBlock* block) {
  // Reads the shown start and length, which during a drag are the dragged ones; the same code thus
  // serves both layout and drag.
  const TimelineBlockShown& b = block->shown();
  const ColumnSpan span = columnSpan(b.column, b.columns, _ground->width());
  block->setGeometry(dayTimelinePixels(span.x, minuteY(b.start, _first), span.width, itemHeight(b.minutes)));
}

void DayTimeline::viewportResized() {
  _ground->resize(_scroll->viewport()->width(), _ground->height());
  if (_startPending) applyStart();
}

// Before the timeline has a size the scroll range is not known and the position would be lost, so
// the request waits for the viewport's first resize.
void DayTimeline::scrollToStart() {
  _startPending = true;
  if (testAttribute(Qt::WA_Resized) || isVisible()) applyStart();
}

void DayTimeline::applyStart() {
  _startPending = false;
  QScrollBar* bar = _scroll->verticalScrollBar();
  // Without a model the local date of the current time decides whether this is today.
  const bool today = _model ? _model->isToday : localWall(_now).date == _date.date();
  bar->setValue(int(std::lround(startOffset(_first, today, _now, bar->maximum()))));
}

int DayTimeline::minuteAt(QPoint global) const {
  // A ground that was never sized cannot map a pointer to a time, so the first minute stands in.
  // Otherwise mapping through the ground takes the scroll position into account.
  if (!_ground->testAttribute(Qt::WA_Resized)) return _first;
  return pointerMinute(_ground->mapFromGlobal(global).y(), _first);
}

void DayTimeline::tapGround(QPoint local) {
  // The space below midnight is part of the ground but stands for no time, so a tap there does
  // nothing.
  if (local.y() >= gridHeight(_first) || !_actions.onNewAt) return;
  _actions.onNewAt(tapMinute(local.y(), _first));
}

void DayTimeline::begin(const QString& cardId, bool resize, QPoint global) {
  const PlacedBlock* block = blockFor(cardId);
  if (!block) return;
  _pointer = global;
  // The state has to exist before the block is shown again, since blockShown reads the dragged
  // time from it. When the card has no block, no state is made and later moves and the end are
  // ignored.
  _drag = beginDrag(*block, resize, minuteAt(global));
  if (TimelineBlock* child = _blocks.child(cardId)) {
    child->raise();
    child->setShown(blockShown(*block));
    placeBlock(child);
  }
}

void DayTimeline::follow(QPoint global) {
  _pointer = global;
  applyPointerNow();
}

void DayTimeline::applyPointerNow() {
  if (!_drag) return;
  const PlacedBlock* block = blockFor(_drag->cardId);
  if (!block) return;
  const TimelineDrag before = *_drag;
  applyPointer(*_drag, *block, minuteAt(_pointer), _first);
  // A pointer move that leaves both start and length as they were needs no update of the block.
  if (_drag->start == before.start && _drag->minutes == before.minutes) return;
  if (TimelineBlock* child = _blocks.child(_drag->cardId)) {
    child->setShown(blockShown(*block));
    placeBlock(child);
  }
}

void DayTimeline::finish(bool report) {
  if (!_drag) return;
  const TimelineDrag drag = *_drag;
  // Cleared before the block is shown, so it returns to its placed time whether or not the drag is
  // reported. Dragged from 540 to 600, it shows 540 again until a model with the new time arrives.
  _drag.reset();
  const PlacedBlock* block = blockFor(drag.cardId);
  if (!block) return;
  if (TimelineBlock* child = _blocks.child(drag.cardId)) {
    child->setShown(blockShown(*block));
    placeBlock(child);
  }
  const std::optional<BlockChange> change = finishDrag(drag, *block);
  // Nothing is reported when the drag yields no change or was broken off with Escape.
  if (!change || !report || !_actions.onChange) return;
  const UpcomingCard card = *block->card;  // the callback may replace the model
  _actions.onChange(card, change->start, change->minutes);
}

}  // namespace quorvel
