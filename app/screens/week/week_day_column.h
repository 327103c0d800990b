#pragma once

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/screens/week/week_model.h"
#include "app/services/day_layout.h"
#include "app/theme/text_styles.h"
#include "platform/export.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QScrollBar;

namespace quorvel {

class PlainLabel;
class VirtualStack;
class WeekCardChip;
class WeekChip;
class WeekEventChip;

// The week's events, read once for all seven columns, which point into them.
struct WeekEvents {
  explicit WeekEvents(std::vector<CalEvent> events) : list(std::move(events)), days(list) {}
  WeekEvents(const WeekEvents&) = delete;
  WeekEvents& operator=(const WeekEvents&) = delete;

  const std::vector<CalEvent> list;
  const EventDays days;
};

// What a dragged card chip carries: the card and the day of the column it was lifted from.
struct WeekCardDrag {
  UpcomingCard card;
  QDateTime from;
};

inline const QString kWeekCardDragKind = QStringLiteral("week-card");

struct WeekDayColumnActions {
  std::function<void(const QDateTime& day)> openDay;
  std::function<void(const UpcomingCard& card)> openCard;
  std::function<void(const CalEvent& event)> openEvent;
  // A dragged card is over this column's day (which takes it) or no longer.
  std::function<void(const QDateTime& day, bool over)> hover;
  std::function<void(const WeekCardDrag& drag, const QDateTime& to)> drop;
  std::function<void(bool active)> dragChanged;
  // The row of columns, which scrolls sideways while a dragged card nears its edges.
  QPointer<QAbstractScrollArea> row;
};

struct WeekDayColumnMetrics {
  int padding = 8;
  double radius = 14;
  double todayBorder = 1.5;
  double dropFill = 0.45;
  int headerGap = 4;
  int loadGap = 8;
  int chipGap = 4;
  int loadHeight = 5;
  TextStyle countText = TextStyle::caption;
  TextStyle emptyText = TextStyle::captionSmall;
};

// One day of the week: its header (a tap opens the day), its load bar, and its events and cards
// as chips. Chips stand only for the records in and near the part of the list in view and are
// used again for others as it scrolls; a change of one record rebuilds at most its one chip. The
// first and last chips, those beside the focused one and a dragged one always stand, so Tab
// reaches every record. It takes a dragged card that is not on its day yet.
class QUORVEL_EXPORT WeekDayColumn final : public QWidget {
  Q_OBJECT
public:
  WeekDayColumn(WeekDayColumnActions actions, QWidget* parent = nullptr);
  ~WeekDayColumn() override;

  // These only store; render() shows them.
  void setDay(const QDateTime& day);
  // `loading` while the agenda has no value yet.
  void setCards(std::vector<UpcomingCard> cards, bool loading);
  void setContext(const QDateTime& now, const Availability& availability, std::shared_ptr<const WeekEvents> events);
  void render();

  void setDropTarget(bool target);
  bool isDropTarget() const { return _dropTarget; }
  const QDateTime& day() const { return _day; }
  const WeekColumn& shownColumn() const { return _column; }

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  WeekCardChip* makeCardChip(const UpcomingCard& card);
  WeekEventChip* makeEventChip(const CalEvent& event);
  void updateCardChip(WeekCardChip* chip, const UpcomingCard& card);
  // The stack's rows: the events, then the cards; or the empty line alone.
  void showRows(QList<CalEvent> events, QList<UpcomingCard> cards, bool emptyRow);
  int measureRow(int row, int width) const;
  QWidget* takeRow(int row);
  void releaseRow(QWidget* widget);
  QList<int> pinnedRows() const;
  int chipRowOf(const QWidget* widget) const;
  // Tab goes from the header down the standing chips in their rows' order.
  void orderTabStops();
  void placeBar();

  WeekDayColumnActions _actions;
  WeekDayColumnMetrics _m;
  QDateTime _day;
  QDateTime _now;
  Availability _availability;
  std::shared_ptr<const WeekEvents> _events;
  std::vector<UpcomingCard> _cards;
  bool _loading = true;
  bool _dropTarget = false;
  // What the rows show: the heights known are of another day's chips.
  bool _rowsOfOtherDay = true;
  QList<CalEvent> _eventRecords;
  QList<UpcomingCard> _cardRecords;
  bool _emptyRow = false;
  // Until the list has its first size the rows wait: chips made before it would be laid out at a
  // width nobody sees.
  bool _sized = false;
  struct WaitingRows {
    QList<CalEvent> events;
    QList<UpcomingCard> cards;
    bool emptyRow = false;
  };
  std::optional<WaitingRows> _waiting;
  QString _draggedCard;
  WeekColumn _column;

  class Header;
  class LoadBar;
  Header* _header;
  LoadBar* _load;
  QScrollArea* _scroll;
  QScrollBar* _bar;  // over the list's edge, so the chips keep one width
  VirtualStack* _stack;
  PlainLabel* _empty;
  QList<WeekCardChip*> _spareCards;  // hidden, for the next records that come into view
  QList<WeekEventChip*> _spareEvents;
  std::vector<QPointer<QWidget>> _tabStops;  // as last put in the focus chain
};

}  // namespace quorvel
