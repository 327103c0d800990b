#pragma once

// The day timeline or the day arc alone on a page of a root frame, with timers the test moves,
// fed with a day model made from cards and events as the day view makes it.

#include "app/models/availability.h"
#include "app/root/root_frame.h"
#include "app/screens/today/day_arc.h"
#include "app/screens/today/day_timeline.h"
#include "app/screens/today/day_view_model.h"
#include "app/screens/today/timeline_geometry.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/detach.h"
#include "platform/provider_container.h"
#include "tests/services/planning_fixtures.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/screen_context.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/widgets.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// A day's records and the model made from them: the model points into the records.
struct DayParts {
  std::vector<UpcomingCard> cards;
  std::vector<CalEvent> events;
  std::vector<UpcomingCard> upcoming;
  DayModel model;
};

inline QDateTime partsDay() { return local(2026, 6, 2); }

// A card planned on the test day from hh:mm for `minutes`, on board "Werk".
inline UpcomingCard plannedCard(const QString& id, int hour, int minute, std::optional<int> minutes,
                                BoardRole role = BoardRole::owner, bool done = false,
                                std::optional<int> priority = {}) {
  UpcomingCard::Fields f = makeCard({.id = id,
                                     .title = QStringLiteral("Kaart ") + id,
                                     .start = local(2026, 6, 2, hour, minute),
                                     .minutes = minutes,
                                     .priority = priority,
                                     .done = done})
                               .fields();
  f.role = role;
  f.boardName = QStringLiteral("Werk");
  f.boardColor = QStringLiteral("#e0643c");
  return UpcomingCard(f);
}

inline CalEvent timedEvent(const QString& uid, const QDateTime& start, const QDateTime& end) {
  CalEvent::Fields f = makeEvent(start, end, false, QStringLiteral("Overleg ") + uid).fields();
  f.uid = uid;
  f.calendarName = QStringLiteral("Werk");
  f.color = QStringLiteral("#5f7ea6");
  return CalEvent(f);
}

inline std::shared_ptr<const DayModel> dayModel(
    const QDateTime& now, std::vector<UpcomingCard> cards, std::vector<CalEvent> events = {},
    std::optional<AvailabilityWindow> window = AvailabilityWindow{540, 1020}, QDateTime date = partsDay()) {
  auto owner = std::make_shared<DayParts>();
  owner->cards = std::move(cards);
  owner->events = std::move(events);
  owner->model = dayModelFor({date, now, owner->cards, owner->events, owner->upcoming, everyDay(window), 2, false});
  return std::shared_ptr<const DayModel>(owner, &owner->model);
}

// No server answers here: the parts get their day from the test.
class DayPartsTest : public ScreenFixture {
protected:
  ~DayPartsTest() override {
    frame.reset();
    motion::setDurationScale(0);
  }

  // The frame with a page holding the timeline, or the arc above it when `withArc`.
  void open(QSize size = {480, 640}, bool withArc = false) {
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(size);
    context.emplace(screenContext(container, *frame, theme, timers, lifecycle, pickers));
    page = new QWidget;
    page->setObjectName(QStringLiteral("day-page"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (withArc) {
      arc = new DayArc(*context, [this](const UpcomingCard& c) { log.push_back("open " + idOf(c).toStdString()); });
      column->addWidget(arc);
    }
    timeline = new DayTimeline(*context, actions());
    column->addWidget(timeline, 1);
    detach(frame->navigator().pushPage(page));
    showActive(frame.get());
    frame->navigator().finishTransition();
    settle();
  }

  DayTimelineActions actions() {
    return {
        .onEvent = [this](const CalEvent& e) { log.push_back("event " + e.uid().toStdString()); },
        .onOpen = [this](const UpcomingCard& c) { log.push_back("open " + idOf(c).toStdString()); },
        .onToggle = [this](const UpcomingCard& c) { log.push_back("toggle " + idOf(c).toStdString()); },
        .onChange =
            [this](const UpcomingCard& c, int start, int minutes) {
              log.push_back("change " + idOf(c).toStdString() + " " + std::to_string(start) + " " +
                            std::to_string(minutes));
            },
        .onNewAt = [this](int minute) { log.push_back("new " + std::to_string(minute)); },
    };
  }

  void show(const QDateTime& now, std::shared_ptr<const DayModel> model, QDateTime date = partsDay()) {
    timeline->setDay(date, now, model);
    if (arc) arc->setDay(date, now, model);
    settle();
  }

  bool has(const QString& name) {
    const auto found = frame->findChildren<QWidget*>(name);
    return std::any_of(found.begin(), found.end(), [](QWidget* w) { return w->isVisible(); });
  }
  // The window point of minute `minute` on the grid, at x in the ground.
  QPoint atMinute(int minute, int x = 200) {
    QWidget* ground = key(QStringLiteral("timeline-ground"));
    return ground->mapTo(frame.get(), QPoint(x, int(std::lround(minuteY(minute, timeline->firstMinute())))));
  }
  int scrollOffset() { return timeline->scrollArea()->verticalScrollBar()->value(); }

  void press(QPoint at) {
    QTest::mousePress(window(), Qt::LeftButton, {}, at);
    _pointer = at;
  }
  // A long press, held until the drag layer picks the block up.
  void pickUp(QPoint at) {
    press(at);
    timers.advance(std::chrono::milliseconds(500));
  }
  void moveTo(QPoint to) {
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(window(), _pointer + (to - _pointer) * step / 4);
    _pointer = to;
  }
  void release() { QTest::mouseRelease(window(), Qt::LeftButton, {}, _pointer); }
  void tap(QPoint at) {
    press(at);
    release();
  }

  QWidget* page = nullptr;
  DayTimeline* timeline = nullptr;
  DayArc* arc = nullptr;
  std::vector<std::string> log;

private:
  QPoint _pointer;
};

}  // namespace quorvel::test
