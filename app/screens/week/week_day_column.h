#pragma once

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/screens/week/week_model.h"
#include "app/services/day_layout.h"
#include "app/theme/text_styles.h"
#include "app/widgets/keyed_children.h"
#include "platform/export.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class QScrollBar;

namespace quorvel {

class PlainLabel;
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
// as chips matched by id. It takes a dragged card that is not on its day yet.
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
  // Makes the chips of the records at the start of each list, `_madeEvents` and `_madeCards`.
  void syncChips();
  // `place`: also sets the chips' geometry (a hidden column only makes the chips).
  void placeChips(bool place = true);

  WeekDayColumnActions _actions;
  WeekDayColumnMetrics _m;
  QDateTime _day;
  QDateTime _now;
  Availability _availability;
  std::shared_ptr<const WeekEvents> _events;
  std::vector<UpcomingCard> _cards;
  bool _loading = true;
  bool _dropTarget = false;
  int _placedReach = 0;  // how far down the last placing laid out titles
  // The shown records; only those at the start of each list, down to what the list shows, have
  // their chip yet.
  QList<CalEvent> _eventRecords;
  QList<UpcomingCard> _cardRecords;
  qsizetype _madeEvents = 0;
  qsizetype _madeCards = 0;
  std::vector<int> _eventRoom;  // each record's estimated height at `_roomWidth`
  std::vector<int> _cardRoom;
  int _roomWidth = -1;
  WeekColumn _column;

  class Header;
  class LoadBar;
  Header* _header;
  LoadBar* _load;
  QScrollArea* _scroll;
  QScrollBar* _bar;  // over the list's edge, so the chips keep one width
  QWidget* _chips;
  PlainLabel* _empty;
  KeyedChildren<CalEvent, WeekEventChip> _eventChips;
  KeyedChildren<UpcomingCard, WeekCardChip> _cardChips;
};

}  // namespace quorvel
