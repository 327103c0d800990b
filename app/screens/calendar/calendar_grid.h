#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/screens/calendar/month_cell.h"
#include "app/screens/calendar/month_model.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "platform/export.h"

namespace quorvel {

struct CalendarGridMetrics {
  TextStyle headerText = TextStyle::label;
  double headerHeight = 22;
  MonthMetrics cells;
};

// The weekday header and the month's weeks of day cells, sized from the width it is given. Arrow
// keys move the selection within the grid's days; a tap selects the cell's day.
class QUORVEL_EXPORT CalendarGrid final : public KeyboardFocusAware<QWidget> {
  Q_OBJECT
public:
  explicit CalendarGrid(std::function<void(QDate)> onSelect, QWidget* parent = nullptr);

  // The looks of the grid's days in order, from the Monday of its first week; 28, 35 or 42.
  void setCells(std::vector<MonthCellLook> looks);
  // Only the two cells concerned are restyled.
  void moveSelection(QDate from, QDate to);
  MonthCell* cellOf(QDate day) const;
  int rows() const { return _rows; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void placeCells();
  void markFocus();
  void readWeekdays();
  QDate selectedDay() const;

  CalendarGridMetrics _m;
  std::function<void(QDate)> _onSelect;
  std::vector<MonthCell*> _cells;  // 42, the unused rows hidden
  int _rows = 0;
  QDate _first;  // the day of the first cell
};

}  // namespace quorvel
