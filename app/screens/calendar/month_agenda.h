#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/capacity.h"
#include "app/theme/text_styles.h"
#include "platform/export.h"

namespace quorvel {

class PlainLabel;

struct MonthAgendaActions {
  std::function<void(const CalEvent&)> openEvent;
  std::function<void(const UpcomingCard&)> openCard;
};

struct MonthAgendaMetrics {
  TextStyle loadText = TextStyle::caption;
  int titleGap = 4;
  int listGap = 8;
  int rowGap = 6;
};

// The selected day below the month: its title, its load line, its events and its cards. Rows are
// filled anew for each day shown.
class QUORVEL_EXPORT MonthAgenda final : public QWidget {
  Q_OBJECT
public:
  explicit MonthAgenda(MonthAgendaActions actions, QWidget* parent = nullptr);

  void showDay(const QDateTime& day, const std::vector<const UpcomingCard*>& cards, const DayLoad& load,
               const std::vector<const CalEvent*>& events);

private:
  MonthAgendaMetrics _m;
  MonthAgendaActions _actions;
  PlainLabel* _title;
  PlainLabel* _load;
  QWidget* _rows;  // places the shown rows
  PlainLabel* _empty;
  std::vector<QWidget*> _eventRows;  // events first, then the empty text, then the cards
  std::vector<QWidget*> _cardRows;
};

}  // namespace quorvel
