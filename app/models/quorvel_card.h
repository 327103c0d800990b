#pragma once

#include "app/models/maybe.h"
#include "app/models/repeat_rule.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

// One card of a list. Times are held as the server sent them (UTC); consumers convert.
class QuorvelCard {
public:
  struct Fields {
    QString id;
    QString listId;
    QString title;
    std::optional<QString> description;
    double position = 0.0;
    std::optional<QDateTime> dueDate;
    bool completed = false;
    bool archived = false;
    std::optional<QString> coverColor;
    std::optional<QString> coverImageUrl;
    std::optional<int> remindMinutesBefore;
    QStringList labelIds;
    int checklistTotal = 0;
    int checklistDone = 0;
    std::optional<int> durationMinutes;  // planned duration; planning counts none as 30
    std::optional<QDateTime> startAt;    // planned start
    std::optional<int> priority;         // 1 (low) to 3 (high)
    std::optional<int> energy;           // 1 (low) to 3 (high)
    std::optional<RepeatRule> repeatRule;
    std::optional<QDateTime> completedAt;

    bool operator==(const Fields&) const = default;
  };

  // copyWith's named arguments; an absent one keeps the field. A clear flag wins over a value.
  struct Changes {
    std::optional<QString> listId;
    std::optional<QString> title;
    std::optional<QString> description;  // none keeps: a copy cannot clear the description
    std::optional<double> position;
    std::optional<QDateTime> dueDate;
    bool clearDueDate = false;  // also clears the repeat rule
    std::optional<bool> completed;
    std::optional<bool> archived;
    std::optional<QString> coverColor;
    bool clearCoverColor = false;
    std::optional<QString> coverImageUrl;
    bool clearCoverImageUrl = false;
    std::optional<int> remindMinutesBefore;
    bool clearRemind = false;
    std::optional<QStringList> labelIds;
    std::optional<int> checklistTotal;
    std::optional<int> checklistDone;
    std::optional<Maybe<int>> durationMinutes;
    std::optional<Maybe<QDateTime>> startAt;
    std::optional<Maybe<int>> priority;
    std::optional<Maybe<int>> energy;
    std::optional<Maybe<RepeatRule>> repeat;
  };

  QuorvelCard() = default;
  explicit QuorvelCard(Fields fields);

  // Fails with JsonReadError. labelIds is always empty here; the full board fills it.
  static QuorvelCard fromJson(const nlohmann::json& json);

  bool operator==(const QuorvelCard& other) const { return _fields == other._fields; }

  const QString& id() const { return _fields.id; }
  const QString& listId() const { return _fields.listId; }
  const QString& title() const { return _fields.title; }
  const std::optional<QString>& description() const { return _fields.description; }
  double position() const { return _fields.position; }
  const std::optional<QDateTime>& dueDate() const { return _fields.dueDate; }
  bool completed() const { return _fields.completed; }
  bool archived() const { return _fields.archived; }
  const std::optional<QString>& coverColor() const { return _fields.coverColor; }
  const std::optional<QString>& coverImageUrl() const { return _fields.coverImageUrl; }
  const std::optional<int>& remindMinutesBefore() const { return _fields.remindMinutesBefore; }
  const QStringList& labelIds() const { return _fields.labelIds; }
  int checklistTotal() const { return _fields.checklistTotal; }
  int checklistDone() const { return _fields.checklistDone; }
  const std::optional<int>& durationMinutes() const { return _fields.durationMinutes; }
  const std::optional<QDateTime>& startAt() const { return _fields.startAt; }
  const std::optional<int>& priority() const { return _fields.priority; }
  const std::optional<int>& energy() const { return _fields.energy; }
  const std::optional<RepeatRule>& repeatRule() const { return _fields.repeatRule; }
  const std::optional<QDateTime>& completedAt() const { return _fields.completedAt; }

  // All fields, for building a changed record from them.
  const Fields& fields() const { return _fields; }

  // id and completedAt are always kept.
  QuorvelCard copyWith(const Changes& changes) const;

private:
  Fields _fields;
};

}  // namespace quorvel
