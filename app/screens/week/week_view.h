#pragma once

#include "platform/export.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

namespace quorvel {

struct ScreenContext;

// The week mode of the today screen: the seven days of the shown date's week side by side.
class QUORVEL_EXPORT WeekView : public QWidget {
  Q_OBJECT
public:
  // `onDateChanged` when the user steps weeks; `onOpenDay` when a day's header is chosen.
  WeekView(ScreenContext& context, QDateTime date, std::function<void(const QDateTime&)> onDateChanged,
           std::function<void(const QDateTime&)> onOpenDay, QWidget* parent = nullptr);
  ~WeekView() override;

  // The owner's shown date changed.
  void setDate(const QDateTime& date);

private:
  ScreenContext& _context;
  QDateTime _date;
  std::function<void(const QDateTime&)> _onDateChanged;
  std::function<void(const QDateTime&)> _onOpenDay;
};

}  // namespace quorvel
