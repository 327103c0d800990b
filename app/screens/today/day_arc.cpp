#include "app/screens/today/day_arc.h"

#include "app/screens/today/day_view_model.h"

namespace quorvel {

DayArc::DayArc(ScreenContext& context, std::function<void(const UpcomingCard&)> onOpen, QWidget* parent)
    : QWidget(parent), _context(context), _onOpen(std::move(onOpen)) {
  setObjectName(QStringLiteral("day-arc"));
}

DayArc::~DayArc() = default;

void DayArc::setDay(const QDateTime&, const QDateTime&, std::shared_ptr<const DayModel> model) {
  _model = std::move(model);
}

}  // namespace quorvel
