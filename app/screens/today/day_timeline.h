#pragma once

#include "platform/export.h"

#include <QDateTime>
#include <QLayout>  // the keyed children keep a guarded pointer to one
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/screens/today/timeline_block.h"
#include "app/screens/today/timeline_deadline_marker.h"
#include "app/screens/today/timeline_event_box.h"
#include "app/screens/today/timeline_geometry.h"
#include "app/widgets/layout/keyed_children.h"

class QAbstractScrollArea;

namespace quorvel {

class CalEvent;
class UpcomingCard;
class DayTimelineGround;
class DayTimelineScroll;
struct DayModel;
struct PlacedBlock;
struct ScreenContext;

// What a touch on the timeline asks of the day view; the timeline itself changes nothing.
struct DayTimelineActions {
  std::function<void(const CalEvent&)> onEvent;
  std::function<void(const UpcomingCard&)> onOpen;
  std::function<void(const UpcomingCard&)> onToggle;
  std::function<void(const UpcomingCard&, int start, int minutes)> onChange;
  std::function<void(int minute)> onNewAt;
};

// The day's hour grid, scrolling from its first hour to midnight.
class QUORVEL_EXPORT DayTimeline : public QWidget {
  Q_OBJECT
public:
  DayTimeline(ScreenContext& context, DayTimelineActions actions, QWidget* parent = nullptr);
  ~DayTimeline() override;

  // The day shown and what stands on it. The model is shared with the day view, which keeps
  // alive what its blocks and events point into (an aliasing pointer into one owner).
  void setDay(const QDateTime& date, const QDateTime& now, std::shared_ptr<const DayModel> model);
  // Puts the grid at its start position: 08:00, or 90 minutes before now on today. Before the
  // timeline is laid out it waits for its first size.
  void scrollToStart();

  // The grid's scroll area (the day view's handle on the scroll position).
  QAbstractScrollArea* scrollArea() const;
  // The grid's first minute: 06:00 or the whole hour of its earliest item.
  int firstMinute() const { return _first; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TimelineBlockShown blockShown(const PlacedBlock& block) const;
  const PlacedBlock* blockFor(const QString& cardId) const;
  TimelineBlock* makeBlock(const TimelineBlockShown& shown);
  void setEditable(TimelineBlock* block, bool editable);
  void renderDay();
  void place();
  void placeBlock(TimelineBlock* block);
  void restack();
  void chainFocus();
  void viewportResized();
  void applyStart();
  int minuteAt(QPoint global) const;

  void begin(const QString& cardId, bool resize, QPoint global);
  void follow(QPoint global);
  void applyPointerNow();
  void finish(bool report);
  void tapGround(QPoint local);

  ScreenContext& _context;
  DayTimelineActions _actions;
  std::shared_ptr<const DayModel> _model;
  QDateTime _date;
  QDateTime _now;
  int _first = 360;
  std::optional<TimelineDrag> _drag;
  QPoint _pointer;
  bool _startPending = false;
  std::vector<QPointer<QWidget>> _focusOrder;
  QPointer<QWidget> _rover;  // the one of them Tab reaches

  DayTimelineScroll* _scroll;
  DayTimelineGround* _ground;
  QWidget* _hours;
  QWidget* _nowLine;
  KeyedChildren<ShadeBand, QWidget> _shades;
  KeyedChildren<TimelineDeadlineShown, TimelineDeadlineMarker> _deadlines;
  KeyedChildren<TimelineEventShown, TimelineEventBox> _events;
  KeyedChildren<TimelineBlockShown, TimelineBlock> _blocks;
};

}  // namespace quorvel
