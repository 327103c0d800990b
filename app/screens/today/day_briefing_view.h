#pragma once

#include "app/services/capacity.h"
#include "app/services/focus.h"
#include "platform/export.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace quorvel {

class Button;
class ElidedLabel;
class OptionChip;
class PlainLabel;

// What the day view hands the briefing at each build.
struct DayBriefingInput {
  DayLoad load;
  bool isToday = false;
  bool evening = false;
  bool folded = false;
  std::vector<FocusPick> picks;
  bool canPlanPicks = false;
  int energy = 2;
  int doneToday = 0;
  int openCount = 0;
  std::optional<DayLoad> tomorrow;
};

struct DayBriefingActions {
  std::function<void(bool folded)> onFold;
  std::function<void(int level)> onEnergy;
  std::function<void(const FocusPick&)> onPick;
  std::function<void()> onPlanFocus;
  std::function<void()> onReplan;
  std::function<void()> onCloseDay;
};

// The foldable summary of the day: the load, and on today the focus or, in the evening, the
// closing of the day. It decides nothing: every value and action comes from the day view.
class QUORVEL_EXPORT DayBriefing final : public QWidget {
  Q_OBJECT
public:
  explicit DayBriefing(DayBriefingActions actions, QWidget* parent = nullptr);
  ~DayBriefing() override;

  void setInput(DayBriefingInput input);
  // The fill's share of the bar's width, as painted.
  double barFraction() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  class Parts;
  void pickTapped(int index);
  DayBriefingActions _actions;
  DayBriefingInput _input;
  std::unique_ptr<Parts> _parts;
};

}  // namespace quorvel
