#pragma once

#include <QString>
#include <optional>

#include "app/services/capacity.h"
#include "platform/export.h"

// The day briefing's texts and what it shows, from the day's load and the day view's flags.
namespace quorvel {

// One line on how the day's work stands against its time for tasks.
QUORVEL_EXPORT QString loadHeadline(const DayLoad& load);
// What is too much or left over; empty when there is nothing to say.
QUORVEL_EXPORT QString loadRemark(const DayLoad& load);

struct LoadBar {
  double fraction = 0;  // of the full width, from the start edge
  bool danger = false;  // over-full, else the accent colour
  bool operator==(const LoadBar&) const = default;
};
QUORVEL_EXPORT LoadBar loadBar(const DayLoad& load);

struct BriefingInput {
  DayLoad load;
  bool isToday = false;
  bool evening = false;
  bool folded = false;
  int pickCount = 0;
  bool canPlanPicks = false;
  int openCount = 0;
  std::optional<DayLoad> tomorrow;
};

struct BriefingParts {
  bool warning = false;  // the danger sign in the header, folded or not
  QString title;
  bool body = false;  // headline and bar
  bool remark = false;
  bool remarkDanger = false;
  bool focus = false;      // energy chips, picks and the planning chips
  bool planFocus = false;  // "Plan ze in"
  bool closing = false;    // the closing of the day in place of the focus part
  bool tomorrowLine = false;
  bool closeDay = false;  // "Schuif open kaarten naar morgen"
  bool operator==(const BriefingParts&) const = default;
};
QUORVEL_EXPORT BriefingParts briefingParts(const BriefingInput& input);

// The closing part's lines.
QUORVEL_EXPORT QString closingDoneText(int doneToday);
QUORVEL_EXPORT QString closingOpenText(int openCount);
QUORVEL_EXPORT QString closingTomorrowText(const DayLoad& tomorrow);

}  // namespace quorvel
