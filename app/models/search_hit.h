#pragma once

#include "app/models/search_label.h"
#include "app/models/upcoming_card.h"

#include <QList>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// A found card with its labels.
class SearchHit {
public:
  struct Fields {
    UpcomingCard card;
    QList<SearchLabel> labels;
  };

  SearchHit() = default;
  explicit SearchHit(Fields fields);

  // The card comes from the very same object, the labels from "label_list". Fails with
  // JsonReadError.
  static SearchHit fromJson(const nlohmann::json& json);

  const UpcomingCard& card() const { return _fields.card; }
  const QList<SearchLabel>& labels() const { return _fields.labels; }
  const Fields& fields() const { return _fields; }

private:
  Fields _fields;
};

}  // namespace quorvel
