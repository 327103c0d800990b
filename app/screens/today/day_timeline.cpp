#include "app/screens/today/day_timeline.h"

#include "app/screens/today/day_view_model.h"

namespace quorvel {

DayTimeline::DayTimeline(ScreenContext& context, DayTimelineActions actions, QWidget* parent)
    : QWidget(parent), _context(context), _actions(std::move(actions)) {
  setObjectName(QStringLiteral("day-timeline"));
}

DayTimeline::~DayTimeline() = default;

void DayTimeline::setDay(const QDateTime&, const QDateTime&, std::shared_ptr<const DayModel> model) {
  _model = std::move(model);
}

void DayTimeline::scrollToStart() {}

}  // namespace quorvel
