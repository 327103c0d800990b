#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QDate>
#include <QString>
#include <vector>

#include "app/theme/text_styles.h"
#include "app/widgets/text/text_fit.h"
#include "platform/export.h"

namespace quorvel {

struct MonthCellChip {
  QString title;
  QColor color;  // the board's, unblended
  bool completed = false;
  bool operator==(const MonthCellChip&) const = default;
};

// What one day's cell shows, copied out of the month's data so a cell never points into it.
struct MonthCellLook {
  QDate day;
  bool inMonth = true;
  bool today = false;
  bool selected = false;
  int level = 0;
  std::vector<MonthCellChip> chips;  // the first two cards
  int more = 0;                      // the cards after them
  std::vector<QColor> dots;          // the first four cards' board colours
  int eventDots = 0;                 // the first four events
  bool operator==(const MonthCellLook&) const = default;
};

struct MonthCellMetrics {
  double margin = 2;
  double radius = 8;
  double border = 1.5;
  double padding = 6;
  TextStyle dayText = TextStyle::bodySmall;
  double dayGap = 4;
  TextStyle chipText = TextStyle::monthChip;
  double chipHeight = 15;
  double chipGap = 2;
  double chipRadius = 4;
  double chipPadding = 4;
  double chipOpacity = 0.2;
  double dot = 6;
  double dotGap = 3;
  double eventGap = 3;
  double eventBorder = 1;
  double otherMonth = 0.4;
  double selectedOpacity = 0.35;
};

// One day of the month grid: its load's tint (or the selection's), today's border, and the day
// number, cards and event dots. A tap selects it.
class QUORVEL_EXPORT MonthCell final : public QAbstractButton {
  Q_OBJECT
public:
  explicit MonthCell(QWidget* parent = nullptr);

  void setLook(MonthCellLook look);
  const MonthCellLook& look() const { return _look; }
  void setSelected(bool selected);
  // Wide cells show chips; narrow ones dots.
  void setWide(bool wide);
  bool isWide() const { return _wide; }
  // The keyboard's place in the grid, drawn as a ring.
  void setFocusMark(bool mark);
  bool focusMark() const { return _focusMark; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void nameForReaders();
  void placeEventDots();
  double contentBottom() const;

  MonthCellMetrics _m;
  MonthCellLook _look;
  bool _wide = true;
  bool _focusMark = false;
  QWidget* _eventDots;
  mutable TextFit _fits[2];
};

}  // namespace quorvel
