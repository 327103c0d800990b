/*
 * Turns a day's load into Dutch sentences, a bar and a set of flags that say which parts of the
 * briefing appear. These are plain functions without shared state: the result depends on the
 * arguments alone. The headline wording is reused for the folded title and for tomorrow's line,
 * and the remark's text decides whether its flag is set.
 */
#include "app/screens/common/day_briefing.h"

#include <algorithm>

#include "app/services/date_utils.h"

namespace quorvel {

QString loadHeadline(const DayLoad& load) {
  const int work = load.work();
  // Tested before dayOver, so a day with both flags reads as one without time for tasks.
  if (load.noWindow) {
    if (work > 0) return QStringLiteral("Geen tijd voor taken op deze dag · ") + formatPlanned(work) + " te doen";
    return QStringLiteral("Geen tijd voor taken op deze dag");
  }
  if (load.dayOver) {
    if (work > 0) return QStringLiteral("Je tijd voor taken is voorbij · ") + formatPlanned(work) + " nog open";
    return QStringLiteral("Je tijd voor taken is voorbij");
  }
  return formatPlanned(work) + QStringLiteral(" van ") + formatPlanned(load.availableMinutes) +
         QStringLiteral(" beschikbaar");
}

QString loadRemark(const DayLoad& load) {
  // Comes before the flags below, so a surplus is reported even without a window or once the time
  // is over.
  if (load.overBy() > 0) return formatPlanned(load.overBy()) + QStringLiteral(" te veel");
  if (load.noWindow || load.dayOver || load.work() < 1) return {};
  if (load.free() < 1) return QStringLiteral("precies vol");
  return QStringLiteral("nog ") + formatPlanned(load.free()) + QStringLiteral(" ruimte");
}

LoadBar loadBar(const DayLoad& load) {
  LoadBar bar;
  bar.danger = load.overBy() >= 1;
  // The zero test guards the division. With 120 minutes available, 90 of work gives 0.75 and 150
  // is held at 1.0.
  if (!load.noWindow && !load.dayOver && load.availableMinutes != 0) {
    bar.fraction = std::clamp(double(load.work()) / load.availableMinutes, 0.0, 1.0);
  } else {
    // There is no time to divide by here, so the bar is simply empty without work and full with
    // it.
    bar.fraction = load.work() < 1 ? 0.0 : 1.0;
  }
  return bar;
}

BriefingParts briefingParts(const BriefingInput& input) {
  BriefingParts parts;
  const bool closingMode = input.isToday && input.evening;
  parts.warning = input.load.overBy() > 0;
  // Folded leaves just the headline as title and the warning, which is why the warning is set
  // before this return.
  if (input.folded) {
    parts.title = loadHeadline(input.load);
    return parts;
  }
  parts.title = closingMode ? QStringLiteral("Dag afsluiten") : QStringLiteral("Je dag in het kort");
  parts.body = true;
  parts.remark = !loadRemark(input.load).isEmpty();
  parts.remarkDanger = parts.remark && input.load.overBy() > 0;
  // Closing wins over focus on an evening; a day other than today gets neither.
  if (closingMode) {
    parts.closing = true;
    parts.tomorrowLine = input.tomorrow.has_value();
    parts.closeDay = input.openCount > 0;
  } else if (input.isToday) {
    parts.focus = true;
    parts.planFocus = input.pickCount > 0 && input.canPlanPicks;
  }
  return parts;
}

QString closingDoneText(int doneToday) {
  if (doneToday == 0) return QStringLiteral("Vandaag nog niets afgevinkt.");
  if (doneToday == 1) return QStringLiteral("1 kaart afgerond vandaag.");
  return QString::number(doneToday) + QStringLiteral(" kaarten afgerond vandaag.");
}

QString closingOpenText(int openCount) {
  if (openCount == 0) return QStringLiteral("Er staat niets meer open. Mooi.");
  if (openCount == 1) return QStringLiteral("1 kaart staat nog open.");
  return QString::number(openCount) + QStringLiteral(" kaarten staan nog open.");
}

QString closingTomorrowText(const DayLoad& tomorrow) {
  QString text = QStringLiteral("Morgen: ") + loadHeadline(tomorrow);
  if (tomorrow.overBy() >= 1) text += QStringLiteral(" (te vol)");
  return text;
}

}  // namespace quorvel
