#pragma once

#include "platform/export.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>

namespace quorvel {

class CalEvent;
class UpcomingCard;
struct DayModel;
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
  // Puts the grid at its start position: 08:00, or 90 minutes before now on today.
  void scrollToStart();

private:
  ScreenContext& _context;
  DayTimelineActions _actions;
  std::shared_ptr<const DayModel> _model;
};

}  // namespace quorvel
