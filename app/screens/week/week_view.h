#pragma once

#include "app/models/availability.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/subscription.h"
#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace quorvel {

class Button;
class OptionChip;
class PlainLabel;
class WeekDayColumn;
struct WeekCardDrag;
struct WeekEvents;

// The week mode of the today screen: the seven days of the shown date's week side by side. A card
// chip moves to another day by a long press and a drop; "Plan mijn week" proposes start times for
// today and the six days after.
class QUORVEL_EXPORT WeekView : public QWidget {
  Q_OBJECT
public:
  // `onDateChanged` when the user steps weeks; `onOpenDay` when a day's header is chosen.
  WeekView(ScreenContext& context, QDateTime date, std::function<void(const QDateTime&)> onDateChanged,
           std::function<void(const QDateTime&)> onOpenDay, QWidget* parent = nullptr);
  ~WeekView() override;

  // The owner's shown date changed.
  void setDate(const QDateTime& date);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QWidget* buildHeader();
  void buildColumns();
  void connectHeader();

  void follow(const QDateTime& weekStart);
  void renderHeader();
  void renderColumn(int index);
  void renderColumns();
  void placeColumns();
  void openOnDay();
  void tick();
  void retryFailedLoads();
  void hover(const QDateTime& day, bool over);
  void drop(const WeekCardDrag& drag, const QDateTime& to);
  void setDragActive(bool active);
  QCoro::Task<void> planWeek();
  void setPlanBusy(bool busy);

  ScreenContext _context;
  QDateTime _date;
  std::function<void(const QDateTime&)> _onDateChanged;
  std::function<void(const QDateTime&)> _onOpenDay;
  QDateTime _now;
  QDateTime _weekStart;
  std::optional<QDateTime> _dropDay;
  bool _planBusy = false;
  bool _stale = false;
  bool _following = false;
  // A week just followed opens on today when it holds it, else on its first day.
  bool _opensOnDay = true;
  Availability _availability;
  std::shared_ptr<const WeekEvents> _events;

  Button* _previous;
  PlainLabel* _label;
  Button* _next;
  OptionChip* _thisWeek;
  QWidget* _thisWeekBox;
  OptionChip* _plan;
  QScrollArea* _scroll;
  QWidget* _row;
  std::array<WeekDayColumn*, 7> _columns{};

  // After the widgets they touch, so they end first.
  std::unique_ptr<TimerHandle> _ticker;
  Subscription _availabilityWatch;
  Subscription _eventsWatch;
  std::array<Subscription, 7> _agendaWatch;
};

}  // namespace quorvel
