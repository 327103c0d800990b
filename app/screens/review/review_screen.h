#pragma once

#include "app/models/review_data.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/async_value.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QDateTime>
#include <QWidget>

class QScrollBar;
class QVBoxLayout;

namespace quorvel {

class Button;
class PageStates;
class PlainLabel;
class ReviewBody;
// "Weekoverzicht": one Monday-to-Sunday week looked back on, from this week back to any earlier
// one. It follows the shown week's review and lets go of a week once it steps away from it.
class QUORVEL_EXPORT ReviewScreen final : public QWidget {
  Q_OBJECT
public:
  explicit ReviewScreen(ScreenContext& context, QWidget* parent = nullptr);
  ~ReviewScreen() override;

  QDateTime shownWeek() const { return _week; }
  // Moves the shown week by whole weeks, never past this week.
  void stepWeeks(int weeks);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QVBoxLayout* buildPage();
  Button* buildHeader(QVBoxLayout* column);
  void buildWeekNav(QVBoxLayout* column);

  void watchWeek();
  void render(const AsyncValue<ReviewData>& value);

  ScreenContext _context;
  QDateTime _week;
  Button* _previous = nullptr;
  Button* _next = nullptr;
  PlainLabel* _label = nullptr;
  PageStates* _states = nullptr;
  ReviewBody* _body = nullptr;
  QScrollBar* _bar = nullptr;
  // After the widgets it touches, so it ends first.
  Subscription _review;
};

}  // namespace quorvel
