#pragma once

#include "app/models/maybe.h"
#include "app/models/quorvel_card.h"
#include "app/models/repeat_rule.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvel {

struct CardUpdate;

// The editable details of a card, for BoardWorkspaceNotifier::updateCardDetails. Only what is
// given takes effect. A clear flag wins over its value, in the local copy and in the request alike,
// and clearing the due date also ends a repeat given with it.
struct CardDetails {
  std::optional<QString> title;
  std::optional<QString> description;
  std::optional<QDateTime> dueDate;
  bool clearDueDate = false;
  std::optional<QString> coverColor;
  bool clearCoverColor = false;
  std::optional<QString> coverImageUrl;
  bool clearCoverImageUrl = false;
  std::optional<int> remindMinutesBefore;
  bool clearRemind = false;
  std::optional<Maybe<int>> durationMinutes;
  std::optional<Maybe<QDateTime>> startAt;
  std::optional<Maybe<int>> priority;
  std::optional<Maybe<int>> energy;
  std::optional<Maybe<RepeatRule>> repeat;

  // The local copy's changes and the request, both after that one rule.
  QuorvelCard::Changes changes() const;
  CardUpdate update() const;
  // Whether the cards listed by date may show the change: anything but the description, the
  // cover, the priority and the energy.
  bool touchesDates() const;
};

}  // namespace quorvel
