#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

#include "app/models/quorvel_card.h"
#include "app/models/quorvel_label.h"
#include "app/state/card_details.h"
#include "platform/export.h"

// What the card sheet's cover, label, due-date and template controls decide, before anything is
// shown or sent.
namespace quorvel {

enum class CoverKind { none, color, image };

// The image wins over the colour when another client left both, as on the tile; anything but none
// shows "Geen cover".
QUORVEL_EXPORT CoverKind coverKind(const QuorvelCard& card);

// The board colour whose text equals the card's cover colour exactly (case included), or -1.
QUORVEL_EXPORT int ringedCoverDot(const QList<QColor>& boardColors, const QuorvelCard& card);

// A colour dot: that colour as the cover, any image removed.
QUORVEL_EXPORT CardDetails coverColorChoice(const QColor& color);
// "Geen cover": both removed.
QUORVEL_EXPORT CardDetails noCoverChoice();

// The confirmed image link. Empty after trimming: nothing happens and no reason is given. A link
// that is not http or https, does not parse or is too long gives the reason and no details.
struct CoverLinkAnswer {
  std::optional<CardDetails> details;
  QString reason;
};
inline constexpr int kCoverLinkMaxLength = 2048;
QUORVEL_EXPORT CoverLinkAnswer coverLinkChoice(const QString& text);

// The labels the row shows, in the board's order: all of them for an editor, else only the card's.
QUORVEL_EXPORT QList<QuorvelLabel> shownLabels(const QList<QuorvelLabel>& boardLabels, const QuorvelCard& card,
                                               bool canEdit);
// The colour text of a new label: the board colour at now modulo the number of colours.
QUORVEL_EXPORT QString newLabelColor(const QList<QColor>& boardColors, qint64 nowMsecs);
// The trimmed name, or none when nothing remains.
QUORVEL_EXPORT std::optional<QString> newLabelName(const QString& answer);

// "16 december 2026", with " · 17:30" when the local time is not 00:00.
QUORVEL_EXPORT QString dueDateText(const QDateTime& due);

struct ReminderChoice {
  std::optional<int> minutesBefore;  // none: "Geen"
  QString label;
};
QUORVEL_EXPORT const QList<ReminderChoice>& reminderChoices();
// The choice whose lead time equals the card's, or -1 for a lead time not offered.
QUORVEL_EXPORT int selectedReminder(const QuorvelCard& card);
// What a viewer sees of the reminder: the label for 0, 60 or 1440 minutes, else none.
QUORVEL_EXPORT std::optional<QString> viewerReminderLabel(const QuorvelCard& card);
// The reminder pill tapped: "Geen" clears, another sets its lead time.
QUORVEL_EXPORT CardDetails reminderUpdate(const ReminderChoice& choice);

// The clear button: the due date and its reminder go together.
QUORVEL_EXPORT CardDetails clearDueDateUpdate();

// The first and last date the date pickers offer: 365 days before and 1,095 days after now.
struct PickerBounds {
  QDate first;
  QDate last;
};
QUORVEL_EXPORT PickerBounds pickerBounds(const QDateTime& now);
QUORVEL_EXPORT QDate clampedInto(QDate date, const PickerBounds& bounds);

// The due date picker's initial date (the due date, else now, kept within the bounds) and the
// time picker's initial time (the due time of day, else 09:00).
QUORVEL_EXPORT QDate dueInitialDate(const QuorvelCard& card, const QDateTime& now);
QUORVEL_EXPORT QTime dueInitialTime(const QuorvelCard& card);
// The picked date at the picked time; a dismissed time picker (none) keeps the initial time.
QUORVEL_EXPORT CardDetails dueDateUpdate(const QuorvelCard& card, QDate date, const std::optional<QTime>& time);

// The text cut to at most maxUnits UTF-16 units, never between the halves of a surrogate pair.
QUORVEL_EXPORT QString cutWithinUnits(const QString& text, int maxUnits);
inline constexpr int kTemplateNameMaxLength = 80;
// The name the template dialog offers for a card title.
QUORVEL_EXPORT QString templateNameOffer(const QString& title);
// The trimmed answer of the name dialog, or none when nothing is to be saved.
QUORVEL_EXPORT std::optional<QString> templateSaveName(const std::optional<QString>& answer);

}  // namespace quorvel
