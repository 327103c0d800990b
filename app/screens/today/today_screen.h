#pragma once

#include "app/screens/today/today_title.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QDateTime>
#include <QWidget>

class QBoxLayout;
class QGridLayout;

namespace quorvel {

class Button;
class DayView;
class ElidedLabel;
class TodayList;
class TodayViewSwitch;
class WeekView;

// The "Vandaag" page: one shown date in one of three views (the day, the week, the deadline
// list), under a header with the way back, a title that follows both, the weekly review and the
// view switch; a floating button opens quick add.
class QUORVEL_EXPORT TodayScreen final : public QWidget {
  Q_OBJECT
public:
  explicit TodayScreen(ScreenContext& context, QWidget* parent = nullptr);
  ~TodayScreen() override;

  TodayView view() const { return _view; }
  const QDateTime& shownDate() const { return _date; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void setView(TodayView view);
  void setDate(const QDateTime& date);
  void showView();
  void renderHeader();
  void placeHeader();

  ScreenContext _context;
  TodayView _view = TodayView::day;
  QDateTime _date;
  bool _narrow = false;
  QWidget* _header;
  QGridLayout* _headerGrid;
  ElidedLabel* _title;
  Button* _review;
  TodayViewSwitch* _switch;
  Button* _quickAdd;
  QWidget* _current = nullptr;
  DayView* _day = nullptr;
  WeekView* _week = nullptr;
  TodayList* _list = nullptr;
  QBoxLayout* _column;
};

}  // namespace quorvel
