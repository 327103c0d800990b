/*
 * Shows one day as a column: a header, a load bar and a scrolled list of event and card chips, of
 * which a VirtualStack keeps only some as widgets. setDay, setCards and setContext merely store;
 * render works out the column, and showRows compares the new records with the former ones to tell
 * the stack which rows changed. The stack's callbacks read those same record lists, so the lists
 * are replaced before the stack hears of new rows. setDay drops the cards, so the cards of the new
 * day have to be set after it. Rows rendered before the list has a size wait for the first one.
 */
#include "app/screens/week/week_day_column.h"

#include "app/screens/common/heat_color.h"
#include "app/screens/week/week_card_chip.h"
#include "app/screens/week/week_event_chip.h"
#include "app/services/date_utils.h"
#include "app/services/record_facts.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/controls/overlay_scroll_bar.h"
#include "app/widgets/drag/drag_source.h"
#include "app/widgets/drag/drop_target.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/layout/virtual_stack.h"
#include "app/widgets/text/plain_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quorvel {

namespace {

constexpr std::chrono::milliseconds kWeekDayColumnLongPress{250};
// Hidden chips of each kind a column keeps for the records that come into view next.
constexpr qsizetype kWeekDayColumnSpares = 32;
const QString kWeekDayColumnEmptyKey = QStringLiteral("empty");

// The prefix keeps an event and a card with the same id apart in one stack. pinnedRows puts the
// "c" before a card's id by itself, so the two places have to change together.
QString weekDayColumnKey(const CalEvent& event) { return QStringLiteral("e") + WeekEventChip::keyOf(event); }
QString weekDayColumnKey(const UpcomingCard& card) { return QStringLiteral("c") + idOf(card); }

// Whether a card's chip on `day` is as tall as before: its title, its first line or none, and
// struck through or not.
bool weekDayColumnSameHeight(const UpcomingCard& was, const UpcomingCard& is, const QDateTime& day) {
  // Both records are judged on the same day, since the first line depends on it; showRows
  // therefore does not rely on this answer after a change of day. What the first line says does
  // not matter, only whether there is one.
  return was == is || (titleOf(was) == titleOf(is) && isDone(was) == isDone(is) &&
                       hasCardChipLine(was, day) == hasCardChipLine(is, day));
}

QString weekDayColumnDate(const QDateTime& day) { return day.date().toString(QStringLiteral("yyyy-MM-dd")); }

struct WeekDayColumnBoxKey {
  QSize size;
  qreal dpr;
  QRgb fill, border;
  bool operator==(const WeekDayColumnBoxKey&) const = default;
  friend size_t qHash(const WeekDayColumnBoxKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.size.width(), key.size.height(), key.dpr, key.fill, key.border);
  }
};

void drawWeekDayColumnBox(QPainter& p, const QRectF& area, const QColor& fill, const QColor& border,
                          const WeekDayColumnMetrics& m) {
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on the outline it draws, so half its width would fall outside the area and be
  // cut off. The inset also applies without a border, which keeps the box the same size for today
  // and the other days.
  const QRectF box = area.adjusted(m.todayBorder / 2, m.todayBorder / 2, -m.todayBorder / 2, -m.todayBorder / 2);
  p.setBrush(fill);
  p.setPen(border.isValid() ? QPen(border, m.todayBorder) : QPen(Qt::NoPen));
  p.drawRoundedRect(box, m.radius, m.radius);
}

// A tall antialiased rounded box is the dearest part of a column's paint, and the seven columns
// mostly share one size and colour: it is drawn once and copied after that.
void paintWeekDayColumnBox(QPainter& p, const QSize& size, const QColor& fill, const QColor& border,
                           const WeekDayColumnMetrics& m) {
  // A copied pixmap is only as sharp as the drawn shape while the painter does no more than shift;
  // under scaling or rotation the box is drawn directly.
  if (size.isEmpty() || !p.device() || p.transform().type() > QTransform::TxTranslate) {
    drawWeekDayColumnBox(p, QRectF(QPointF(0, 0), QSizeF(size)), fill, border, m);
    return;
  }
  // Sizes times colours seen at once stay well below this; beyond it the cache starts over.
  constexpr qsizetype kWeekDayColumnBoxes = 16;
  // Never freed, since a QPixmap must not be destroyed after the application object is gone.
  static auto& cache = *new QHash<WeekDayColumnBoxKey, QPixmap>;
  const qreal dpr = p.device()->devicePixelRatioF();
  const WeekDayColumnBoxKey key{size, dpr, fill.rgba(), border.isValid() ? border.rgba() : 0};
  auto found = cache.constFind(key);
  if (found == cache.constEnd()) {
    if (cache.size() >= kWeekDayColumnBoxes) cache.clear();
    // Rounded up to whole device pixels: 200 by 601 at a ratio of 1.5 gives 300 by 902, so the
    // last half pixel row is not lost.
    QPixmap pixmap(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawWeekDayColumnBox(painter, QRectF(QPointF(0, 0), QSizeF(size)), fill, border, m);
    // The painter lets go of the pixmap before the cache takes its shared copy.
    painter.end();
    found = cache.insert(key, pixmap);
  }
  p.drawPixmap(QPointF(0, 0), *found);
}

QString weekDayColumnTitle(const QDateTime& day) {
  QString text = formatDutch(day, QStringLiteral("EEE d"));
  // Only the first letter is raised, as in "ma 3" to "Ma 3"; the check keeps the index off an
  // empty string.
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

// The tappable day name with the open count at its right.
class WeekDayColumn::Header final : public FocusRingButton {
public:
  explicit Header(QWidget* parent) : FocusRingButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // A button's labels would take the button text colour; these keep their own tones.
    setBackgroundRole(QPalette::Window);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    title = new PlainLabel(QString(), TextStyle::titleSmall, Tone::ink, this);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    // The stretch gives the title all the width left over, which pushes the count to the end of
    // the row.
    row->addWidget(title, 1);
    count = new PlainLabel(QString(), WeekDayColumnMetrics{}.countText, Tone::muted, this);
    row->addWidget(count);
  }
  // The labels in the layout make up the header, so its size is theirs and not that of a button
  // text, which stays unset.
  QSize sizeHint() const override { return layout()->sizeHint(); }

  PlainLabel* title;
  PlainLabel* count;

protected:
  // The labels paint themselves, so all that is left to draw here is the ring.
  void paintEvent(QPaintEvent*) override {
    if (!showsFocusRing(this)) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, QRectF(rect()), 4, AppPalette::of(this).accent);
  }
};

// The day's load: a track in the line colour and the fill over it from the start edge.
class WeekDayColumn::LoadBar final : public QWidget {
public:
  explicit LoadBar(int height, QWidget* parent) : QWidget(parent) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  void setFill(const LoadBarFill& fill) {
    if (fill == _fill) return;
    _fill = fill;
    update();
  }
  const LoadBarFill& fill() const { return _fill; }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    p.setBrush(palette.line);
    p.drawRoundedRect(track, radius, radius);
    // A day without load shows the bare track; the minimum width below would otherwise leave a dot
    // on it.
    if (_fill.fraction <= 0) return;
    p.setBrush(_fill.danger ? palette.danger : heatColor(palette, _fill.level));
    // At least as wide as it is high, so that both round ends fit: on a track of 120 by 4, a
    // fraction of 0.01 would be 1.2 wide and becomes 4.
    const double width = std::max(track.height(), track.width() * _fill.fraction);
    // A painter's coordinates are not mirrored with the layout, so the start edge is worked out
    // here.
    if (layoutDirection() == Qt::RightToLeft) {
      p.drawRoundedRect(QRectF(track.right() - width, track.top(), width, track.height()), radius, radius);
    } else {
      p.drawRoundedRect(QRectF(track.left(), track.top(), width, track.height()), radius, radius);
    }
  }

private:
  LoadBarFill _fill;
};

WeekDayColumn::WeekDayColumn(WeekDayColumnActions actions, QWidget* parent)
    : QWidget(parent), _actions(std::move(actions)) {
  auto* column = new QVBoxLayout(this);
  // No margin at the bottom: the list runs on to the column's edge, and the room below the last
  // chip comes from the gap after the last row.
  column->setContentsMargins(_m.padding, _m.padding, _m.padding, 0);
  column->setSpacing(0);
  _header = new Header(this);
  column->addWidget(_header);
  column->addSpacing(_m.headerGap);
  _load = new LoadBar(_m.loadHeight, this);
  column->addWidget(_load);
  column->addSpacing(_m.loadGap);

  // The chips stand at the list's one width: a layout would ask every title's height at each
  // width it passes through, and a scroll bar that comes and goes would narrow them all. The bar
  // floats over the list's edge instead.
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab goes to the chips themselves; the list scrolls to the one that has the focus.
  _scroll->setFocusPolicy(Qt::NoFocus);
  _scroll->viewport()->setAutoFillBackground(false);
  // The callbacks take a row number and answer from _emptyRow, _eventRecords and _cardRecords as
  // they stand at the moment of the call.
  _stack = new VirtualStack(_scroll,
                            {.measure = [this](int row, int width) { return measureRow(row, width); },
                             .take = [this](int row) { return takeRow(row); },
                             .release = [this](QWidget* widget) { releaseRow(widget); },
                             .pinned = [this] { return pinnedRows(); },
                             .placed = [this] { orderTabStops(); }},
                            // Seven lists show at once: a quarter of a view beyond each keeps the
                            // first frame of the week near what it shows.
                            {.overscan = 0.25});
  _stack->setAutoFillBackground(false);
  // A reader hears the chips as the list of their day.
  setAccessibleRole(_stack, QAccessible::List);
  // One label serves as the widget of the empty row. takeRow hands it out and releaseRow leaves it
  // alone, so it never joins the spares and is never deleted there.
  _empty = new PlainLabel(QString(), _m.emptyText, Tone::muted, _stack);
  _empty->setWordWrap(true);
  _empty->hide();
  column->addWidget(_scroll, 1);
  _bar = overlayScrollBar(_scroll, this);
  // The filter keeps the bar beside the list and notices when the list gets its first real size.
  _scroll->viewport()->installEventFilter(this);

  connect(_header, &QAbstractButton::clicked, this, [this] {
    if (_actions.openDay && _day.isValid()) _actions.openDay(_day);
  });

  new DropTarget(this, DropSpec{.kind = kWeekCardDragKind,
                                .accepts =
                                    [this](const DragItem& item) {
                                      // The pointer form of any_cast gives null for a payload of
                                      // another type or an empty one, which a drag has when its
                                      // chip is already gone; such a drag is refused.
                                      const auto* drag = std::any_cast<WeekCardDrag>(&item.payload);
                                      return drag && !isOnDay(drag->card, _day);
                                    },
                                .onEnter =
                                    [this](const DragItem&) {
                                      if (_actions.hover) _actions.hover(_day, true);
                                    },
                                .onLeave =
                                    [this] {
                                      if (_actions.hover) _actions.hover(_day, false);
                                    },
                                .onDrop =
                                    [this](const DragItem& item, QPoint) {
                                      const auto* drag = std::any_cast<WeekCardDrag>(&item.payload);
                                      if (drag && _actions.drop) _actions.drop(*drag, _day);
                                    }});
}

// The base class would delete the chips and their drag sources only after _actions and
// _draggedCard are destroyed, while onEnded of a running drag still uses both. Deleting the
// sources here lets it run while those members exist.
WeekDayColumn::~WeekDayColumn() {
  // A drag one of its chips holds ends while the column can still hear it.
  for (DragSource* source : findChildren<DragSource*>()) delete source;
}

void WeekDayColumn::setDay(const QDateTime& day) {
  if (day == _day) return;
  _day = day;
  const QString date = weekDayColumnDate(day);
  setObjectName(QStringLiteral("week-day-") + date);
  _header->setObjectName(QStringLiteral("week-open-") + date);
  _header->count->setObjectName(QStringLiteral("week-count-") + date);
  _load->setObjectName(QStringLiteral("week-load-") + date);
  _empty->setObjectName(QStringLiteral("week-empty-") + date);
  _stack->setAccessibleName(formatDutch(day, QStringLiteral("EEEE d MMMM")));
  // The former day's cards must not show under the new date, and _loading keeps the empty text
  // away until setCards brings the new day's answer.
  _cards.clear();
  _loading = true;
  // Stays raised until showRows has run, also when the rows first have to wait for a size.
  _rowsOfOtherDay = true;
}

void WeekDayColumn::setCards(std::vector<UpcomingCard> cards, bool loading) {
  _cards = std::move(cards);
  _loading = loading;
}

void WeekDayColumn::setContext(const QDateTime& now, const Availability& availability,
                               std::shared_ptr<const WeekEvents> events) {
  _now = now;
  _availability = availability;
  _events = std::move(events);
}

void WeekDayColumn::render() {
  // Without a day or events there is nothing to work out yet; the caller renders again once both
  // are set.
  if (!_events || !_day.isValid()) return;
  _column = weekColumnFor(_cards, _day, _now, _availability, _events->days);
  const QString title = weekDayColumnTitle(_day);
  if (_header->title->text() != title) _header->title->setText(title);
  _header->title->setTone(_column.isToday ? Tone::accent : Tone::ink);
  const int open = _column.agenda.openCount;
  _header->count->setText(open > 0 ? QString::number(open) : QString());
  _header->count->setVisible(open > 0);
  _load->setFill(loadBarFill(_column.load));

  QList<CalEvent> events;
  events.reserve(qsizetype(_column.events.size()));
  // The column holds its events by pointer; the rows keep copies, which stay valid when a later
  // setContext replaces _events.
  for (const CalEvent* event : _column.events) events.append(*event);
  QList<UpcomingCard> cards;
  cards.reserve(qsizetype(_column.agenda.scheduled.size()) + qsizetype(_column.agenda.due.size()));
  for (const UpcomingCard& card : _column.agenda.scheduled) cards.append(card);
  // Events come first, then the scheduled cards, then the due ones. measureRow, takeRow and
  // showRows count on the events standing before the cards.
  for (const UpcomingCard& card : _column.agenda.due) cards.append(card);
  _empty->setText(emptyColumnText(_column.load));
  // While the cards are still loading an empty day shows no text, as cards may yet come.
  const bool none = events.isEmpty() && cards.isEmpty();
  // Chips measured before the list has its width would get heights that do not hold. Until then
  // only the latest rows are kept, and eventFilter shows them when the first size arrives.
  if (_sized) {
    showRows(std::move(events), std::move(cards), none && !_loading);
  } else {
    _waiting = WaitingRows{std::move(events), std::move(cards), none && !_loading};
  }
  update();
}

void WeekDayColumn::showRows(QList<CalEvent> events, QList<UpcomingCard> cards, bool emptyRow) {
  const bool otherDay = std::exchange(_rowsOfOtherDay, false);
  // The former records are taken out while the new ones go in, so the comparison below has both
  // and the stack's callbacks already read the new ones.
  const QList<CalEvent> wasEvents = std::exchange(_eventRecords, std::move(events));
  const QList<UpcomingCard> wasCards = std::exchange(_cardRecords, std::move(cards));
  const bool wasEmptyRow = std::exchange(_emptyRow, emptyRow);
  const qsizetype eventCount = _eventRecords.size();
  // The rows count as the same only if the day, the empty row, both counts and every key in its
  // place agree. Two cards that changed places fail this and take the longer way below.
  bool sameRows =
      !otherDay && emptyRow == wasEmptyRow && eventCount == wasEvents.size() && _cardRecords.size() == wasCards.size();
  for (qsizetype i = 0; sameRows && i < eventCount; ++i)
    sameRows = WeekEventChip::keyOf(_eventRecords[i]) == WeekEventChip::keyOf(wasEvents[i]);
  for (qsizetype i = 0; sameRows && i < _cardRecords.size(); ++i) sameRows = idOf(_cardRecords[i]) == idOf(wasCards[i]);
  if (sameRows) {
    // A refresh in which nothing came, went or moved: the rows stay, and only the records that
    // changed are shown again or measured again.
    for (qsizetype i = 0; i < eventCount; ++i) {
      if (_eventRecords[i] == wasEvents[i]) continue;
      // A row without a standing chip gives null here; it is then only marked, and its chip gets
      // the new record when takeRow makes or reuses one.
      if (auto* chip = qobject_cast<WeekEventChip*>(_stack->widget(int(i)))) chip->setEvent(_eventRecords[i]);
      _stack->setChanged(int(i));
    }
    for (qsizetype i = 0; i < _cardRecords.size(); ++i) {
      const UpcomingCard& card = _cardRecords[i];
      if (card == wasCards[i]) continue;
      const int row = int(eventCount + i);
      if (auto* chip = qobject_cast<WeekCardChip*>(_stack->widget(row))) updateCardChip(chip, card);
      // A card that only got another time or board colour is shown again but keeps its height,
      // which saves measuring it.
      if (!weekDayColumnSameHeight(wasCards[i], card, _day)) _stack->setChanged(row);
    }
    _stack->refresh();
    return;
  }
  // Where each former card stood, by id, so that a card that moved still finds its former record.
  // If five cards become four, the four that stay need no new measure unless their own height may
  // differ.
  QHash<QString, qsizetype> wasCard;
  wasCard.reserve(wasCards.size());
  for (qsizetype i = 0; i < wasCards.size(); ++i) wasCard.insert(idOf(wasCards[i]), i);
  std::vector<VirtualRow> rows;
  rows.reserve(size_t(eventCount + _cardRecords.size() + 1));
  // There is an empty row only when there are no events and no cards, so it is always the single
  // row. It is measured again each time, as its text may differ.
  if (emptyRow) rows.push_back({.key = kWeekDayColumnEmptyKey, .changed = true});
  for (const CalEvent& event : _eventRecords) {
    const QString key = weekDayColumnKey(event);
    // Events are few: one that is there again is shown and measured again.
    if (auto* chip = qobject_cast<WeekEventChip*>(_stack->widget(key))) chip->setEvent(event);
    rows.push_back({.key = key, .changed = true, .gapAfter = _m.chipGap});
  }
  for (const UpcomingCard& card : _cardRecords) {
    const QString key = weekDayColumnKey(card);
    const auto found = wasCard.constFind(idOf(card));
    // A refresh hands every card again; one whose chip cannot have grown or shrunk keeps its height.
    const bool known = found != wasCard.cend() && !otherDay;
    // The order of the two tests matters: found may be read only when known is true.
    const bool changed = !known || !weekDayColumnSameHeight(wasCards[*found], card, _day);
    // After a change of day no card counts as known, so a chip whose card stands on both days is
    // given the new day too. Its first line and the day it hands to a drag depend on that.
    if (!known || !(wasCards[*found] == card)) {
      if (auto* chip = qobject_cast<WeekCardChip*>(_stack->widget(key))) updateCardChip(chip, card);
    }
    rows.push_back({.key = key, .changed = changed, .gapAfter = _m.chipGap});
  }
  // Room below the last chip, as at the column's sides.
  if (!rows.empty()) rows.back().gapAfter = _m.padding;
  // Comes last: the standing chips have their new records by now, and the stack can measure and
  // take rows from the new lists.
  _stack->setRows(std::move(rows));
}

int WeekDayColumn::measureRow(int row, int width) const {
  // The empty row stands alone, so its number needs no look.
  if (_emptyRow) return _empty->heightForWidth(width);
  if (row < _eventRecords.size()) return WeekEventChip::heightOf(_eventRecords[row], width);
  // With two events, row 3 is the card at index 3 - 2 = 1.
  return WeekCardChip::heightOf(_cardRecords[row - _eventRecords.size()], _day, width);
}

QWidget* WeekDayColumn::takeRow(int row) {
  if (_emptyRow) return _empty;
  if (row < _eventRecords.size()) {
    const CalEvent& event = _eventRecords[row];
    if (_spareEvents.isEmpty()) return makeEventChip(event);
    WeekEventChip* chip = _spareEvents.takeLast();
    chip->setEvent(event);
    return chip;
  }
  const UpcomingCard& card = _cardRecords[row - _eventRecords.size()];
  if (_spareCards.isEmpty()) return makeCardChip(card);
  // A spare keeps its connections and its drag source. Their callbacks ask the chip for its card
  // when they run, so a new record is all it needs to stand for another card.
  WeekCardChip* chip = _spareCards.takeLast();
  updateCardChip(chip, card);
  return chip;
}

void WeekDayColumn::releaseRow(QWidget* widget) {
  if (widget == _empty) return;
  // A spare answers to no key until it stands for a record again.
  widget->setObjectName(QString());
  if (auto* chip = qobject_cast<WeekCardChip*>(widget)) {
    // A dragged chip whose card is gone goes, and its drag with it.
    if (chip->isDragged() || _spareCards.size() >= kWeekDayColumnSpares) {
      // Deleted only when control is back in the event loop, since a chip can be released while an
      // event is still being handled, as when a change of focus refreshes the stack.
      chip->deleteLater();
    } else {
      _spareCards.append(chip);
    }
    return;
  }
  if (auto* chip = qobject_cast<WeekEventChip*>(widget)) {
    if (_spareEvents.size() >= kWeekDayColumnSpares) {
      chip->deleteLater();
    } else {
      _spareEvents.append(chip);
    }
  }
}

int WeekDayColumn::chipRowOf(const QWidget* widget) const {
  // The focus may sit on something inside a chip, so the search goes up through the parents.
  // Outside any chip it ends at the stack or at the top window, with -1.
  for (; widget && widget != _stack; widget = widget->parentWidget()) {
    if (qobject_cast<const WeekChip*>(widget)) return _stack->rowOf(widget);
  }
  return -1;
}

QList<int> WeekDayColumn::pinnedRows() const {
  // The list may repeat rows or name some that do not exist: with five rows and the focus on the
  // first it holds 0, 4, -1, 0 and 1.
  QList<int> rows;
  // The first and the last chip, and those beside the focus: Tab and Backtab find their next stop.
  if (_stack->count() > 0) rows << 0 << _stack->count() - 1;
  const int focused = chipRowOf(QApplication::focusWidget());
  if (focused >= 0) rows << focused - 1 << focused << focused + 1;
  // A dragged chip must not leave the stack when it scrolls out of view, as releaseRow would
  // delete it and end the drag.
  if (!_draggedCard.isEmpty()) rows << _stack->rowOf(QStringLiteral("c") + _draggedCard);
  return rows;
}

void WeekDayColumn::orderTabStops() {
  std::vector<QPointer<QWidget>> stops;
  const QList<QWidget*> standing = _stack->standing();
  stops.reserve(size_t(standing.size()));
  for (QWidget* widget : standing) {
    if (widget != _empty) stops.emplace_back(widget);
  }
  // Scrolling places rows often, and the order is only set again when the chips differ. As
  // QPointers, the remembered stops turn null when a chip is deleted, so a new chip at the same
  // address is not taken for the old one.
  if (stops == _tabStops) return;
  _tabStops = stops;
  // The chain starts at the header and goes from chip to chip in the order standing() gives, since
  // spares taken again were created in quite another order.
  QWidget* previous = _header;
  for (const QPointer<QWidget>& stop : stops) {
    QWidget::setTabOrder(previous, stop);
    previous = stop;
  }
}

void WeekDayColumn::setDropTarget(bool target) {
  if (_dropTarget == target) return;
  _dropTarget = target;
  update();
}

WeekCardChip* WeekDayColumn::makeCardChip(const UpcomingCard& card) {
  auto* chip = new WeekCardChip(card, _day, _stack);
  chip->installEventFilter(this);
  // The callbacks below may run when the chip is already gone; the guard is null then, and they do
  // nothing or give an empty value.
  QPointer<WeekCardChip> guard(chip);
  connect(chip, &WeekCardChip::opened, this, [this, guard] {
    if (guard && _actions.openCard) _actions.openCard(guard->card());
  });
  DragSpec spec{.kind = kWeekCardDragKind,
                .longPress = kWeekDayColumnLongPress,
                .wheelScrolls = true,
                .edgeScroll = {.area = _actions.row, .orientations = Qt::Horizontal}};
  // Read when it is asked for and not when the chip is made, since the chip may stand for another
  // card by then.
  spec.payload = [guard] { return guard ? std::any(WeekCardDrag{guard->card(), guard->day()}) : std::any(); };
  spec.preview = [guard](QPoint grab) {
    const WeekChipMetrics m;
    const WeekCardChipShown shown = guard ? guard->shown() : WeekCardChipShown{};
    // Shared, so that copies of the paint function use the same laid-out text and it is shaped
    // once for the whole drag. The shown values are copied, and a refresh during the drag leaves
    // the preview as it was.
    auto text = std::make_shared<WeekCardChip::Text>();
    const int height = int(WeekCardChip::heightFor(shown, m.previewWidth));
    DragPreview preview;
    preview.size = QSize(m.previewWidth, height);
    preview.paint = [shown, text, width = m.previewWidth, height](QPainter& p) {
      WeekCardChip::paintChip(p, QRectF(0, 0, width, height), shown, AppPalette::of(), *text);
    };
    // A chip may be larger than its preview, so the grabbed point is kept inside it: grabbed at x
    // 170, a preview 130 wide is held at 129.
    preview.hotSpot = QPoint(std::min(grab.x(), m.previewWidth - 1), std::min(grab.y(), height - 1));
    preview.opacity = m.previewOpacity;
    return preview;
  };
  spec.onTap = [guard] {
    if (guard) emit guard->opened();
  };
  spec.onStarted = [this, guard](QPoint) {
    if (!guard) return;
    guard->setDragged(true);
    // The lifted chip stands wherever the list scrolls to.
    _draggedCard = idOf(guard->card());
    if (_actions.dragChanged) _actions.dragChanged(true);
  };
  spec.onEnded = [this, guard](DragEnd end) {
    // When the source itself is gone the chip is left untouched, but the pin is still lifted and
    // the view still hears that the drag is over.
    if (end != DragEnd::sourceGone && guard) guard->setDragged(false);
    _draggedCard.clear();
    if (_actions.dragChanged) _actions.dragChanged(false);
  };
  // A direct child of the chip: it goes when the chip goes, and updateCardChip finds it there.
  auto* source = new DragSource(chip, std::move(spec));
  const bool draggable = canDragCard(card);
  source->setEnabled(draggable);
  // One of the two answers a tap: the drag source through onTap when the card can be dragged, the
  // chip itself when it cannot. With both on, one tap could open the card twice.
  chip->setHandlesTaps(!draggable);
  return chip;
}

// Whether a card may be dragged can change with its record, so the drag source and the chip's own
// taps are switched over together, as in makeCardChip.
void WeekDayColumn::updateCardChip(WeekCardChip* chip, const UpcomingCard& card) {
  chip->setCard(card, _day);
  const bool draggable = canDragCard(card);
  if (auto* source = chip->findChild<DragSource*>(QString(), Qt::FindDirectChildrenOnly)) source->setEnabled(draggable);
  chip->setHandlesTaps(!draggable);
}

WeekEventChip* WeekDayColumn::makeEventChip(const CalEvent& event) {
  // Events are not dragged from here, so the chip has no drag source and keeps handling its own
  // taps.
  auto* chip = new WeekEventChip(event, _stack);
  chip->installEventFilter(this);
  QPointer<WeekEventChip> guard(chip);
  connect(chip, &WeekEventChip::opened, this, [this, guard] {
    if (guard && _actions.openEvent) _actions.openEvent(guard->calEvent());
  });
  return chip;
}

void WeekDayColumn::placeBar() {
  // In the column's end margin, beside the chips.
  const QRect list = _scroll->geometry();
  // QRect::right() is the last pixel inside the list, so the bar starts after one free pixel. With
  // a padding of 10 it is 7 wide and leaves 2 free at the column's edge.
  _bar->setGeometry(list.right() + 2, list.top(), _m.padding - 3, list.height());
}

bool WeekDayColumn::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _scroll->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    placeBar();
    if (!_sized && !_scroll->viewport()->size().isEmpty()) {
      // Raised before the rows are shown, so this happens once and later renders go straight to
      // showRows. If none has run yet, nothing waits and the size alone is noted.
      _sized = true;
      if (std::optional<WaitingRows> waiting = std::exchange(_waiting, std::nullopt))
        showRows(std::move(waiting->events), std::move(waiting->cards), waiting->emptyRow);
    }
  }
  if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
    const int row = chipRowOf(static_cast<QWidget*>(watched));
    if (row >= 0) {
      // A chip the keyboard reaches comes into view; the chips beside it stand for the next key.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) _stack->ensureVisible(row);
      // The focus has already moved when this event arrives, so pinnedRows now names the
      // neighbours of the new chip and the refresh can make them.
      _stack->refresh();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void WeekDayColumn::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  // A drop target changes only the fill, so today keeps its border under a drag; an invalid colour
  // means no border.
  paintWeekDayColumnBox(p, size(), _dropTarget ? withOpacity(palette.accentSoft, _m.dropFill) : palette.surface,
                        _column.isToday ? palette.accent : QColor(), _m);
}

}  // namespace quorvel
