/*
 * Turns a card, the board's colours and labels, the time and typed answers into plain values, and
 * sends nothing itself. Functions that return CardDetails fill in just the fields to set or clear.
 * The due-date functions build on each other: the picker bounds clamp the initial date, and the
 * initial time stands in when no time was picked.
 */
#include "app/screens/card/card_rules.h"

#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/theme/board_color.h"

#include <QUrl>

namespace quorvel {

CoverKind coverKind(const QuorvelCard& card) {
  if (card.coverImageUrl()) return CoverKind::image;
  if (card.coverColor()) return CoverKind::color;
  return CoverKind::none;
}

int ringedCoverDot(const QList<QColor>& boardColors, const QuorvelCard& card) {
  if (!card.coverColor()) return -1;
  // The first match wins, so a colour that is twice on the board gets one ring.
  for (int i = 0; i < boardColors.size(); ++i)
    if (colorText(boardColors[i]) == *card.coverColor()) return i;
  return -1;
}

CardDetails coverColorChoice(const QColor& color) {
  CardDetails details;
  details.coverColor = colorText(color);
  // coverKind puts the image before the colour, so an image left in place would hide the colour
  // just chosen.
  details.clearCoverImageUrl = true;
  return details;
}

CardDetails noCoverChoice() {
  CardDetails details;
  details.clearCoverColor = true;
  details.clearCoverImageUrl = true;
  return details;
}

CoverLinkAnswer coverLinkChoice(const QString& text) {
  const QString link = text.trimmed();
  if (link.isEmpty()) return {};
  // Measured after trimming, in UTF-16 units; a link of exactly kCoverLinkMaxLength still passes.
  if (link.size() > kCoverLinkMaxLength)
    return {std::nullopt, QStringLiteral("Deze link is te lang: maximaal 2.048 tekens.")};
  // Strict parsing makes a link with a bare space invalid, where the tolerant mode would correct
  // it.
  const QUrl url(link, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // The host is checked apart from the scheme: "http:foto.png" has an accepted scheme but names no
  // server.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
    return {std::nullopt, QStringLiteral("Alleen een http- of https-link naar een afbeelding werkt.")};
  CardDetails details;
  details.coverImageUrl = link;
  details.clearCoverColor = true;
  return {details, {}};
}

QList<QuorvelLabel> shownLabels(const QList<QuorvelLabel>& boardLabels, const QuorvelCard& card, bool canEdit) {
  if (canEdit) return boardLabels;
  QList<QuorvelLabel> shown;
  for (const QuorvelLabel& label : boardLabels)
    if (card.labelIds().contains(label.id())) shown.append(label);
  return shown;
}

QString newLabelColor(const QList<QColor>& boardColors, qint64 nowMsecs) {
  if (boardColors.isEmpty()) return {};
  const qint64 count = boardColors.size();
  // A C++ remainder keeps the sign of nowMsecs, hence the second modulo. With 5 colours, -3 gives
  // -3, then 2, so index 2; 12 gives 2, then 7, and again index 2.
  return colorText(boardColors[int((nowMsecs % count + count) % count)]);
}

std::optional<QString> newLabelName(const QString& answer) {
  const QString name = answer.trimmed();
  if (name.isEmpty()) return std::nullopt;
  return name;
}

QString dueDateText(const QDateTime& due) {
  const QDateTime local = toLocal(due);
  QString text = formatDutch(local, QStringLiteral("d MMMM yyyy"));
  if (hasTimeOfDay(local)) text += QStringLiteral(" · ") + formatDutch(local, QStringLiteral("HH:mm"));
  return text;
}

const QList<ReminderChoice>& reminderChoices() {
  static const QList<ReminderChoice> choices{
      {std::nullopt, QStringLiteral("Geen")},
      {0, QStringLiteral("Op het moment")},
      {60, QStringLiteral("1 uur ervoor")},
      {1440, QStringLiteral("1 dag ervoor")},
  };
  return choices;
}

int selectedReminder(const QuorvelCard& card) {
  const QList<ReminderChoice>& choices = reminderChoices();
  // Optionals are compared, so a card without a reminder matches "Geen" at index 0, while a lead
  // time of 30 matches nothing and gives -1.
  for (int i = 0; i < choices.size(); ++i)
    if (choices[i].minutesBefore == card.remindMinutesBefore()) return i;
  return -1;
}

std::optional<QString> viewerReminderLabel(const QuorvelCard& card) {
  // Needed before the lookup: selectedReminder gives 0 for a card without a reminder, and a viewer
  // would read "Geen".
  if (!card.remindMinutesBefore()) return std::nullopt;
  const int index = selectedReminder(card);
  if (index < 0) return std::nullopt;
  return reminderChoices()[index].label;
}

CardDetails reminderUpdate(const ReminderChoice& choice) {
  CardDetails details;
  // This tests whether there is a value, not whether it is nonzero: 0 is "Op het moment" and is
  // sent as a lead time.
  if (choice.minutesBefore)
    details.remindMinutesBefore = choice.minutesBefore;
  else
    details.clearRemind = true;
  return details;
}

CardDetails clearDueDateUpdate() {
  CardDetails details;
  details.clearDueDate = true;
  details.clearRemind = true;
  return details;
}

PickerBounds pickerBounds(const QDateTime& now) {
  const QDate today = localDate(now);
  return {today.addDays(-365), today.addDays(1095)};
}

QDate clampedInto(QDate date, const PickerBounds& bounds) {
  if (date < bounds.first) return bounds.first;
  if (date > bounds.last) return bounds.last;
  return date;
}

QDate dueInitialDate(const QuorvelCard& card, const QDateTime& now) {
  // A due date outside the bounds opens at the nearest end: one from two years ago starts at 365
  // days before today.
  return clampedInto(localDate(card.dueDate() ? *card.dueDate() : now), pickerBounds(now));
}

QTime dueInitialTime(const QuorvelCard& card) {
  if (card.dueDate() && hasTimeOfDay(*card.dueDate())) {
    const int minute = localMinute(*card.dueDate());
    // Splits the minute of the day: 1050 gives 17 and 30, so 17:30.
    return QTime(minute / 60, minute % 60);
  }
  return QTime(9, 0);
}

CardDetails dueDateUpdate(const QuorvelCard& card, QDate date, const std::optional<QTime>& time) {
  const QTime at = time ? *time : dueInitialTime(card);
  CardDetails details;
  // Back to a minute of the day: 17:30 becomes 17 * 60 + 30 = 1050. Seconds of the picked time are
  // dropped.
  details.dueDate = localDateTime(date, at.hour() * 60 + at.minute());
  return details;
}

QString cutWithinUnits(const QString& text, int maxUnits) {
  if (text.size() <= maxUnits) return text;
  QString cut = text.left(maxUnits);
  // A high surrogate at the end has lost its other half to the cut. With maxUnits 80 and a pair on
  // units 80 and 81, 79 units remain.
  if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
  return cut;
}

QString templateNameOffer(const QString& title) { return cutWithinUnits(title, kTemplateNameMaxLength); }

std::optional<QString> templateSaveName(const std::optional<QString>& answer) {
  if (!answer) return std::nullopt;
  const QString name = answer->trimmed();
  if (name.isEmpty()) return std::nullopt;
  return name;
}

}  // namespace quorvel
