#pragma once

#include <QDateTime>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/subscription.h"

namespace quorvel {

class Button;
class CalendarGrid;
class MonthAgenda;
class PageStates;
class PlainLabel;
template <typename T>
class AsyncValue;

// The month calendar page: the month's weeks of days tinted by their load, the legend and the
// selected day's agenda, whose cards open their board and whose events their details. It keeps no
// data and changes nothing: it follows the calendar cards, the grid's events and the availability.
class QUORVEL_EXPORT CalendarScreen final : public QWidget {
  Q_OBJECT
public:
  explicit CalendarScreen(ScreenContext& context, QWidget* parent = nullptr);
  ~CalendarScreen() override;

  const QDateTime& month() const { return _month; }
  const QDateTime& selected() const { return _selected; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  struct Shown;

  void shiftMonthBy(int n);
  void goToToday();
  void select(QDate day);
  void watchEvents();
  // A selected day outside the grid gets the events of its own day.
  void watchSelectedEvents();
  void onCards(const AsyncValue<QList<UpcomingCard>>& value);
  void rebuild();
  void showAgenda();

  ScreenContext _context;
  QDateTime _month;
  QDateTime _selected;
  std::optional<QList<UpcomingCard>> _cards;
  std::vector<CalEvent> _events;
  std::optional<std::vector<CalEvent>> _selectedEvents;  // only while the selected day lies outside the grid
  std::optional<Availability> _availability;
  std::unique_ptr<Shown> _shown;  // what the page shows now, which its cells and agenda were made from

  PlainLabel* _monthTitle;
  PageStates* _states;
  PlainLabel* _unreadable;
  CalendarGrid* _grid;
  MonthAgenda* _agenda;
  // After the widgets they touch, so they end first.
  Subscription _cardsWatch;
  Subscription _availabilityWatch;
  Subscription _eventsWatch;
  Subscription _selectedEventsWatch;
};

}  // namespace quorvel
