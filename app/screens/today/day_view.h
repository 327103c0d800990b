#pragma once

#include "app/models/cal_event.h"
#include "app/screens/today/day_new_card_dialog.h"
#include "app/screens/today/day_plan_requests.h"
#include "app/screens/today/tray_model.h"
#include "platform/export.h"
#include "platform/subscription.h"
#include "platform/timers.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QHBoxLayout;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace quorvel {

class AutoRefresh;
class Button;
class CalEvent;
class DayArc;
class DayBriefing;
class DayTimeline;
class DayTray;
class OptionChip;
class OverloadBanner;
class PageStates;
class PlainLabel;
class UpcomingCard;
struct DayModel;
struct DayViewData;
struct DayWrites;
struct FocusPick;
struct ScreenContext;

// One day of the "Vandaag" page: its navigation, summary, all-day events, the warning of an
// over-full day, the arc, the briefing, the hour timeline and the tray of cards still to plan.
// It owns no data: it follows the day's holders and computes what it shows at each change, with
// its own current time, renewed every minute by its one timer.
class QUORVEL_EXPORT DayView final : public QWidget {
  Q_OBJECT
public:
  // `onDateChanged` asks the owner to show another day; the owner answers with setDate.
  DayView(ScreenContext& context, QDateTime date, std::function<void(const QDateTime&)> onDateChanged,
          QWidget* parent = nullptr);
  ~DayView() override;

  void setDate(const QDateTime& date);
  const QDateTime& date() const { return _date; }
  const QDateTime& now() const { return _now; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  class AllDayRow;

  QHBoxLayout* buildNav();
  void buildDayArea();
  void buildDayHead(QVBoxLayout* day);
  void buildBriefing(QVBoxLayout* day);
  void buildTimeline(QVBoxLayout* day);
  void buildTray();
  void startClocks();
  void followHolders();

  void follow();
  void rebuild();
  void renderDay(const std::shared_ptr<const DayModel>& model);
  void placeLimits();
  void go(int days);
  DayWrites writes() const;
  void openCard(const UpcomingCard& card);
  void openEvent(const CalEvent& event);
  void change(const UpcomingCard& card, int start, int minutes);
  void toggle(const UpcomingCard& card);

  QCoro::Task<void> pickDay();
  // `typed`: what a refused card had, given back.
  QCoro::Task<void> newAt(int minute, std::optional<DayNewCard> typed = std::nullopt);
  QCoro::Task<void> planFromTray(UpcomingCard card);
  QCoro::Task<void> replan();
  QCoro::Task<void> planFocus();
  QCoro::Task<void> closeDay();
  QCoro::Task<void> proposeAndApply(DayPlanStep step, const char* what);
  std::vector<CalEvent> shownEvents() const;

  ScreenContext& _context;
  QDateTime _date;
  std::function<void(const QDateTime&)> _onDateChanged;
  QDateTime _now;
  std::pair<QDateTime, QDateTime> _eventsWindow;  // of _date
  TrayOpenState _trayOpen;
  std::optional<QDateTime> _scrolledDay;
  // Per day, the cards this view showed open there, so a done day can tell ticked from moved away.
  QHash<QDate, QSet<QString>> _openSeen;
  bool _wasHidden = false;
  std::shared_ptr<const DayModel> _model;
  std::shared_ptr<const DayViewData> _built;  // what _model was built from

  Button* _dayLabel;
  OptionChip* _todayChip;
  PageStates* _body;
  // The column's scroll area with the tray under it, outside the scroll: its header never leaves the page.
  QWidget* _dayArea;
  QScrollArea* _columnScroll;
  QWidget* _column;
  PlainLabel* _summary;
  AllDayRow* _allDay;
  OverloadBanner* _banner;
  QSpacerItem* _bannerGap;
  DayArc* _arc;
  QScrollArea* _briefingScroll;
  DayBriefing* _briefing;
  DayTimeline* _timeline;
  DayTray* _tray;
  AutoRefresh* _refresh;
  // After the widgets they touch, so they end first.
  std::unique_ptr<TimerHandle> _minuteTimer;
  Subscription _agenda;
  Subscription _events;
  Subscription _availability;
  Subscription _upcoming;
  Subscription _energy;
  Subscription _folded;
};

}  // namespace quorvel
