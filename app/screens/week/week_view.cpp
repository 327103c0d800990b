#include "app/screens/week/week_view.h"

namespace quorvel {

WeekView::WeekView(ScreenContext& context, QDateTime date, std::function<void(const QDateTime&)> onDateChanged,
                   std::function<void(const QDateTime&)> onOpenDay, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _date(std::move(date)),
      _onDateChanged(std::move(onDateChanged)),
      _onOpenDay(std::move(onOpenDay)) {
  setObjectName(QStringLiteral("week-view"));
}

WeekView::~WeekView() = default;

void WeekView::setDate(const QDateTime& date) { _date = date; }

}  // namespace quorvel
