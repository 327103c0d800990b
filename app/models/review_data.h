#pragma once

#include "app/models/review_done.h"
#include "app/models/review_planned.h"
#include "app/models/review_postponed.h"
#include "app/models/review_session.h"

#include <QList>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// What one period held, each list in reply order.
class ReviewData {
public:
  struct Fields {
    QList<ReviewDone> completed;
    QList<ReviewPlanned> planned;
    QList<ReviewSession> sessions;
    QList<ReviewPostponed> postponed;
  };

  ReviewData() = default;
  explicit ReviewData(Fields fields);

  // All four lists are required. Fails with JsonReadError.
  static ReviewData fromJson(const nlohmann::json& json);

  const QList<ReviewDone>& completed() const { return _fields.completed; }
  const QList<ReviewPlanned>& planned() const { return _fields.planned; }
  const QList<ReviewSession>& sessions() const { return _fields.sessions; }
  const QList<ReviewPostponed>& postponed() const { return _fields.postponed; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
