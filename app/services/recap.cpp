/*
 * Turns one WeekReview into Dutch wording, either as an ordered list of slides or as plain text
 * lines. Both builders take their figures and phrases from the same helpers, so headline,
 * percentage, focus minutes and best day agree between them. Parts with nothing to show are left
 * out, while the headline stands even in an empty week. Nothing is stored between calls.
 */
#include "app/services/recap.h"

#include "app/services/outside_text.h"

#include <cmath>

namespace quorvel {

namespace {

QString tasksDone(int count) { return count == 1 ? QStringLiteral("taak afgerond") : QStringLiteral("taken afgerond"); }

// Rounds to the nearest whole minute, halves away from zero: 90 seconds give 2.
int focusMinutes(const WeekReview& review) { return int(std::lround(review.spentSeconds() / 60.0)); }

// In integers: a share of exactly one half (345 of 600 minutes is 57.5 %) must round up, which the
// nearest double below it does not.
int plannedPercent(const WeekReview& review) {
  // Adding half the divisor before dividing rounds to nearest; both sides are doubled to keep that
  // half whole. For 345 of 600, a is 34500 and b is 600, so (69000 + 600) / 1200 gives 58. A
  // negative a is mirrored, as integer division cuts towards zero. b must be above zero, which
  // both callers check first.
  const qint64 a = qint64(review.plannedDoneMinutes) * 100;
  const qint64 b = review.plannedMinutes;
  return int(a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)));
}

// The best day, when the week has one worth a slide of its own.
std::optional<int> notableBestDay(const WeekReview& review) {
  const auto best = bestDay(review);
  // A week with a single finished task has no day worth naming, so the slide and the text line
  // start at two.
  if (!best || review.completedTotal() < 2) return std::nullopt;
  return best;
}

QString capitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

QString toString(RecapKind kind) {
  // Indexed by the enum's value: the order here must follow RecapKind exactly, and a new kind
  // needs its name in the same place.
  static const char* const names[] = {"intro", "done", "bestDay", "focus", "planned", "postponed", "outro"};
  return QStringLiteral("RecapKind.") + QLatin1String(names[int(kind)]);
}

QString weekHeadline(const WeekReview& review) {
  const int n = review.completedTotal();
  if (n == 0) return QStringLiteral("Een stille week");
  if (n <= 4) return QStringLiteral("Rustig aan");
  if (n <= 11) return QStringLiteral("Een goede week");
  return QStringLiteral("Wat een week");
}

QString weekRangeText(const QDateTime& monday) {
  // Both ends are built from calendar dates, not by adding hours, so a week with a clock change
  // still ends on its Sunday.
  const QDateTime first = localMidnight(monday.date());
  const QDateTime sunday = localMidnight(monday.date().addDays(6));
  const QString dash = QStringLiteral(" – ");
  // Within one month the month is written once, after the last day; a week that crosses into
  // another names both.
  if (first.date().month() == sunday.date().month()) {
    return formatDutch(first, QStringLiteral("d")) + dash + formatDutch(sunday, QStringLiteral("d MMM"));
  }
  return formatDutch(first, QStringLiteral("d MMM")) + dash + formatDutch(sunday, QStringLiteral("d MMM"));
}

QString dayName(const QDateTime& monday, int index) {
  return formatDutch(localMidnight(monday.date().addDays(index)), QStringLiteral("EEEE"));
}

std::vector<RecapSlide> buildRecap(const WeekReview& review) {
  std::vector<RecapSlide> slides;
  const int total = review.completedTotal();
  slides.push_back({RecapKind::intro,
                    weekHeadline(review),
                    std::nullopt,
                    QString(),
                    weekRangeText(review.week),
                    std::nullopt,
                    std::nullopt,
                    {}});
  if (total > 0) {
    // bestDay is passed on unfiltered here, so a total of one can still highlight a bar although
    // it gets no slide of its own.
    slides.push_back({RecapKind::done,
                      QStringLiteral("Afgerond"),
                      total,
                      QString(),
                      tasksDone(total),
                      review.doneByDay,
                      bestDay(review),
                      {}});
  }
  if (const auto best = notableBestDay(review)) {
    const int count = review.doneByDay[size_t(*best)];
    slides.push_back({RecapKind::bestDay,
                      capitalised(dayName(review.week, *best)) + QStringLiteral(" was je dag"),
                      count,
                      QString(),
                      tasksDone(count),
                      std::nullopt,
                      std::nullopt,
                      {}});
  }
  if (review.spentSeconds() > 0) {
    int days = 0;
    for (qint64 seconds : review.focusSecondsByDay) days += seconds > 0 ? 1 : 0;
    const QString caption = days == 1 ? QStringLiteral("op 1 dag") : QStringLiteral("verdeeld over %1 dagen").arg(days);
    slides.push_back({RecapKind::focus,
                      QStringLiteral("In focus"),
                      focusMinutes(review),
                      QStringLiteral(" min"),
                      caption,
                      std::nullopt,
                      std::nullopt,
                      {}});
  }
  // The check also keeps plannedPercent from dividing by zero.
  if (review.plannedMinutes > 0) {
    slides.push_back({RecapKind::planned,
                      QStringLiteral("Je planning"),
                      plannedPercent(review),
                      QStringLiteral("%"),
                      formatPlanned(review.plannedDoneMinutes) + QStringLiteral(" van ") +
                          formatPlanned(review.plannedMinutes) + QStringLiteral(" gedaan"),
                      std::nullopt,
                      std::nullopt,
                      {}});
  }
  if (!review.postponed.empty()) {
    std::vector<QString> lines;
    // At most three cards, in the order the review holds them; recapText uses the same limit.
    for (qsizetype i = 0; i < review.postponed.size() && i < 3; ++i) {
      const ReviewPostponed& card = review.postponed[i];
      lines.push_back(isolatedName(card.title()) + QStringLiteral(" · ") + QString::number(card.postponedCount()) +
                      QStringLiteral("×"));
    }
    slides.push_back({RecapKind::postponed, QStringLiteral("Blijft liggen"), std::nullopt, QString(),
                      QStringLiteral("Steeds weer uitgesteld"), std::nullopt, std::nullopt, lines});
  }
  // A postponed card takes precedence, even in a week with nothing finished: the first one listed
  // becomes the suggestion to start with.
  QString outro;
  if (!review.postponed.empty()) {
    outro = QStringLiteral("Begin met „") + isolatedName(review.postponed.front().title()) + QStringLiteral("”.");
  } else if (total == 0) {
    outro = QStringLiteral("Een nieuwe week, een schone lei.");
  } else {
    outro = QStringLiteral("Goed bezig.");
  }
  slides.push_back({RecapKind::outro,
                    QStringLiteral("Tot volgende week"),
                    std::nullopt,
                    QString(),
                    outro,
                    std::nullopt,
                    std::nullopt,
                    {}});
  return slides;
}

QString recapText(const WeekReview& review) {
  QStringList lines;
  const int total = review.completedTotal();
  // The headline is lowered because it follows a colon here, as in "Mijn week (3 – 9 mrt.): een
  // goede week".
  lines << QStringLiteral("Mijn week (") + weekRangeText(review.week) + QStringLiteral("): ") +
               weekHeadline(review).toLower();
  if (total > 0) {
    lines << QStringLiteral("• %1 %2 afgerond")
                 .arg(total)
                 .arg(total == 1 ? QStringLiteral("taak") : QStringLiteral("taken"));
  }
  if (const auto best = notableBestDay(review)) {
    lines << QStringLiteral("• Beste dag: ") + dayName(review.week, *best) +
                 QStringLiteral(" (%1)").arg(review.doneByDay[size_t(*best)]);
  }
  if (review.spentSeconds() > 0) lines << QStringLiteral("• %1 min in focus").arg(focusMinutes(review));
  // Only %1 is a placeholder; the percent sign after it stays as text, as in "58% van mijn
  // planning gedaan".
  if (review.plannedMinutes > 0) lines << QStringLiteral("• %1% van mijn planning gedaan").arg(plannedPercent(review));
  if (!review.postponed.empty()) {
    QStringList titles;
    for (qsizetype i = 0; i < review.postponed.size() && i < 3; ++i)
      titles << isolatedName(review.postponed[i].title());
    lines << QStringLiteral("• Blijft liggen: ") + titles.join(QStringLiteral(", "));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace quorvel
