#include "app/screens/week/week_day_column.h"

#include "app/screens/common/heat_color.h"
#include "app/screens/week/week_card_chip.h"
#include "app/screens/week/week_event_chip.h"
#include "app/services/date_utils.h"
#include "app/services/record_facts.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/drag_source.h"
#include "app/widgets/drop_target.h"
#include "app/widgets/focus_ring_button.h"
#include "app/widgets/kit_paint.h"
#include "app/widgets/overlay_scroll_bar.h"
#include "app/widgets/plain_label.h"

#include <QAbstractButton>
#include <QEvent>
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
  const QRectF box = area.adjusted(m.todayBorder / 2, m.todayBorder / 2, -m.todayBorder / 2, -m.todayBorder / 2);
  p.setBrush(fill);
  p.setPen(border.isValid() ? QPen(border, m.todayBorder) : QPen(Qt::NoPen));
  p.drawRoundedRect(box, m.radius, m.radius);
}

// A tall antialiased rounded box is the dearest part of a column's paint, and the seven columns
// mostly share one size and colour: it is drawn once and copied after that.
void paintWeekDayColumnBox(QPainter& p, const QSize& size, const QColor& fill, const QColor& border,
                           const WeekDayColumnMetrics& m) {
  if (size.isEmpty() || !p.device() || p.transform().type() > QTransform::TxTranslate) {
    drawWeekDayColumnBox(p, QRectF(QPointF(0, 0), QSizeF(size)), fill, border, m);
    return;
  }
  // Sizes times colours seen at once stay well below this; beyond it the cache starts over.
  constexpr qsizetype kWeekDayColumnBoxes = 16;
  static auto& cache = *new QHash<WeekDayColumnBoxKey, QPixmap>;
  const qreal dpr = p.device()->devicePixelRatioF();
  const WeekDayColumnBoxKey key{size, dpr, fill.rgba(), border.isValid() ? border.rgba() : 0};
  auto found = cache.constFind(key);
  if (found == cache.constEnd()) {
    if (cache.size() >= kWeekDayColumnBoxes) cache.clear();
    QPixmap pixmap(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawWeekDayColumnBox(painter, QRectF(QPointF(0, 0), QSizeF(size)), fill, border, m);
    painter.end();
    found = cache.insert(key, pixmap);
  }
  p.drawPixmap(QPointF(0, 0), *found);
}

QString weekDayColumnTitle(const QDateTime& day) {
  QString text = formatDutch(day, QStringLiteral("EEE d"));
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

// The tappable day name with the open count at its right.
class WeekDayColumn::Header final : public QAbstractButton {
public:
  explicit Header(QWidget* parent) : QAbstractButton(parent) {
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
    row->addWidget(title, 1);
    count = new PlainLabel(QString(), WeekDayColumnMetrics{}.countText, Tone::muted, this);
    row->addWidget(count);
  }
  QSize sizeHint() const override { return layout()->sizeHint(); }

  PlainLabel* title;
  PlainLabel* count;

protected:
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
    if (_fill.fraction <= 0) return;
    p.setBrush(_fill.danger ? palette.danger : heatColor(palette, _fill.level));
    const double width = std::max(track.height(), track.width() * _fill.fraction);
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
    : QWidget(parent),
      _actions(std::move(actions)),
      _eventChips({.key = [](const CalEvent& event) { return WeekEventChip::keyOf(event); },
                   .make = [this](const CalEvent& event) { return makeEventChip(event); },
                   .update = [](WeekEventChip* chip, const CalEvent& event) { chip->setEvent(event); }}),
      _cardChips({.key = [](const UpcomingCard& card) { return idOf(card); },
                  .make = [this](const UpcomingCard& card) { return makeCardChip(card); },
                  .update = [this](WeekCardChip* chip, const UpcomingCard& card) { updateCardChip(chip, card); }}) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(_m.padding, _m.padding, _m.padding, 0);
  column->setSpacing(0);
  _header = new Header(this);
  column->addWidget(_header);
  column->addSpacing(_m.headerGap);
  _load = new LoadBar(_m.loadHeight, this);
  column->addWidget(_load);
  column->addSpacing(_m.loadGap);

  // The chips are placed by hand at the list's one width: a layout would ask every title's
  // height at each width it passes through, and a scroll bar that comes and goes would narrow
  // them all. The bar floats over the list's edge instead.
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(false);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _scroll->viewport()->installEventFilter(this);
  _chips = new QWidget(_scroll);
  _empty = new PlainLabel(QString(), _m.emptyText, Tone::muted, _chips);
  _empty->setWordWrap(true);
  _empty->hide();
  _scroll->setWidget(_chips);
  _chips->setAutoFillBackground(false);
  column->addWidget(_scroll, 1);
  _bar = overlayScrollBar(_scroll, this);
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value + _scroll->viewport()->height() > _placedReach) placeChips();
  });

  connect(_header, &QAbstractButton::clicked, this, [this] {
    if (_actions.openDay && _day.isValid()) _actions.openDay(_day);
  });

  new DropTarget(this, DropSpec{.kind = kWeekCardDragKind,
                                .accepts =
                                    [this](const DragItem& item) {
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
  _cards.clear();
  _loading = true;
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
  for (const CalEvent* event : _column.events) events.append(*event);
  QList<UpcomingCard> cards;
  cards.reserve(qsizetype(_column.agenda.scheduled.size() + _column.agenda.due.size()));
  for (const UpcomingCard& card : _column.agenda.scheduled) cards.append(card);
  for (const UpcomingCard& card : _column.agenda.due) cards.append(card);
  // Every record that has a chip keeps it: the made part ends at the last of them.
  _madeEvents = 0;
  for (qsizetype i = 0; i < events.size(); ++i)
    if (_eventChips.child(WeekEventChip::keyOf(events[i]))) _madeEvents = i + 1;
  _madeCards = 0;
  for (qsizetype i = 0; i < cards.size(); ++i)
    if (_cardChips.child(idOf(cards[i]))) _madeCards = i + 1;
  _eventRecords = std::move(events);
  _cardRecords = std::move(cards);
  _roomWidth = -1;
  syncChips();
  const bool none = _eventRecords.isEmpty() && _cardRecords.isEmpty();
  _empty->setText(emptyColumnText(_column.load));
  _empty->setVisible(none && !_loading);
  // Heights are kept per width, so placing what did not change costs little. A hidden column
  // makes the chips its last size shows and places them once it is shown.
  placeChips(_scroll->viewport()->isVisible());
  update();
}

void WeekDayColumn::setDropTarget(bool target) {
  if (_dropTarget == target) return;
  _dropTarget = target;
  update();
}

WeekCardChip* WeekDayColumn::makeCardChip(const UpcomingCard& card) {
  auto* chip = new WeekCardChip(card, _day, _chips);
  QPointer<WeekCardChip> guard(chip);
  connect(chip, &WeekCardChip::opened, this, [this, guard] {
    if (guard && _actions.openCard) _actions.openCard(guard->card());
  });
  DragSpec spec{.kind = kWeekCardDragKind,
                .longPress = kWeekDayColumnLongPress,
                .wheelScrolls = true,
                .edgeScroll = {.area = _actions.row, .orientations = Qt::Horizontal}};
  spec.payload = [guard] { return guard ? std::any(WeekCardDrag{guard->card(), guard->day()}) : std::any(); };
  spec.preview = [guard](QPoint grab) {
    const WeekChipMetrics m;
    const WeekCardChipShown shown = guard ? guard->shown() : WeekCardChipShown{};
    auto text = std::make_shared<WeekCardChip::Text>();
    const int height = int(WeekCardChip::heightFor(shown, m.previewWidth, *text));
    DragPreview preview;
    preview.size = QSize(m.previewWidth, height);
    preview.paint = [shown, text, width = m.previewWidth, height](QPainter& p) {
      WeekCardChip::paintChip(p, QRectF(0, 0, width, height), shown, AppPalette::of(), *text);
    };
    preview.hotSpot = QPoint(std::min(grab.x(), m.previewWidth - 1), std::min(grab.y(), height - 1));
    preview.opacity = m.previewOpacity;
    return preview;
  };
  spec.onTap = [guard] {
    if (guard) emit guard->opened();
  };
  spec.onStarted = [this, guard](QPoint) {
    if (guard) guard->setDragged(true);
    if (_actions.dragChanged) _actions.dragChanged(true);
  };
  spec.onEnded = [this, guard](DragEnd end) {
    if (end != DragEnd::sourceGone && guard) guard->setDragged(false);
    if (_actions.dragChanged) _actions.dragChanged(false);
  };
  auto* source = new DragSource(chip, std::move(spec));
  const bool draggable = canDragCard(card);
  source->setEnabled(draggable);
  chip->setHandlesTaps(!draggable);
  return chip;
}

void WeekDayColumn::updateCardChip(WeekCardChip* chip, const UpcomingCard& card) {
  chip->setCard(card, _day);
  const bool draggable = canDragCard(card);
  if (auto* source = chip->findChild<DragSource*>(QString(), Qt::FindDirectChildrenOnly)) source->setEnabled(draggable);
  chip->setHandlesTaps(!draggable);
}

WeekEventChip* WeekDayColumn::makeEventChip(const CalEvent& event) {
  auto* chip = new WeekEventChip(event, _chips);
  QPointer<WeekEventChip> guard(chip);
  connect(chip, &WeekEventChip::opened, this, [this, guard] {
    if (guard && _actions.openEvent) _actions.openEvent(guard->calEvent());
  });
  return chip;
}

void WeekDayColumn::syncChips() {
  const KeyedSync madeEvents = _eventChips.sync(_eventRecords.first(_madeEvents));
  const KeyedSync madeCards = _cardChips.sync(_cardRecords.first(_madeCards));
  if (madeEvents.made == 0 && madeCards.made == 0) return;
  // Chips made later still come in their place for Tab: the events, then the cards.
  QList<QWidget*> order(_eventChips.children().begin(), _eventChips.children().end());
  order.append(QList<QWidget*>(_cardChips.children().begin(), _cardChips.children().end()));
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void WeekDayColumn::placeChips(bool place) {
  const QSize space = _scroll->viewport()->size();
  const int width = space.width();
  // Chips are made and their titles laid out down to the list's bottom edge; further down a day
  // holds each record's room at an estimate until the list scrolls to it, so a full day costs what
  // it shows.
  const int reach = _scroll->verticalScrollBar()->value() + space.height();
  _placedReach = reach;
  if (_roomWidth != width) {
    // The room of a record without its chip, estimated once per width and list.
    _roomWidth = width;
    _eventRoom.clear();
    for (const CalEvent& record : _eventRecords) _eventRoom.push_back(WeekEventChip::estimatedHeightOf(record, width));
    _cardRoom.clear();
    for (const UpcomingCard& record : _cardRecords)
      _cardRoom.push_back(WeekCardChip::estimatedHeightOf(record, _day, width));
  }
  int y = 0;
  for (;;) {
    y = 0;
    qsizetype needEvents = 0;
    qsizetype needCards = 0;
    // One chip past the edge too, so Tab from the last shown one has somewhere to go.
    bool beyond = false;
    const auto step = [&](QWidget* chip, int height) {
      if (chip && place) chip->setGeometry(0, y, width, height);
      y += height + _m.chipGap;
    };
    if (!_empty->isHidden()) step(_empty, _empty->heightForWidth(width));
    for (qsizetype i = 0; i < _eventRecords.size(); ++i) {
      const CalEvent& record = _eventRecords[i];
      WeekEventChip* chip = i < _madeEvents ? _eventChips.child(WeekEventChip::keyOf(record)) : nullptr;
      const bool near = y <= reach;
      if (near || !beyond) {
        needEvents = i + 1;
        beyond = !near;
      }
      step(chip, chip && near ? chip->heightForWidth(width) : _eventRoom[size_t(i)]);
    }
    for (qsizetype i = 0; i < _cardRecords.size(); ++i) {
      const UpcomingCard& record = _cardRecords[i];
      WeekCardChip* chip = i < _madeCards ? _cardChips.child(idOf(record)) : nullptr;
      const bool near = y <= reach;
      if (near || !beyond) {
        needCards = i + 1;
        beyond = !near;
      }
      step(chip, chip && near ? chip->heightForWidth(width) : _cardRoom[size_t(i)]);
    }
    if (needEvents <= _madeEvents && needCards <= _madeCards) break;
    _madeEvents = std::max(_madeEvents, needEvents);
    _madeCards = std::max(_madeCards, needCards);
    syncChips();
  }
  if (!place) return;
  _chips->resize(width, std::max(space.height(), y - _m.chipGap + _m.padding));
  // In the column's end margin, beside the chips.
  _bar->setGeometry(_scroll->geometry().right() + 2, _scroll->geometry().top(), _m.padding - 3, _scroll->height());
}

bool WeekDayColumn::eventFilter(QObject* watched, QEvent* event) {
  // Shown again at the same size, it hears no resize: what changed while hidden is placed now.
  if (watched == _scroll->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
    placeChips();
  return QWidget::eventFilter(watched, event);
}

void WeekDayColumn::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  paintWeekDayColumnBox(p, size(), _dropTarget ? withOpacity(palette.accentSoft, _m.dropFill) : palette.surface,
                        _column.isToday ? palette.accent : QColor(), _m);
}

}  // namespace quorvel
