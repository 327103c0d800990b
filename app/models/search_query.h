#pragma once

// The search request and the reading of the search input.

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace quorvel {

struct SearchQuery {
  QString text;                  // free-text words joined by single spaces; may be empty
  std::optional<QString> label;  // from the first "#" word
  bool hasDue = false;           // only cards with a due date
  bool openOnly = false;         // only cards that are not completed

  friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

std::size_t qHash(const SearchQuery& query, std::size_t seed = 0);

// "#werk rapport q1" gives label "werk" and text "rapport q1"; later "#" words and a lone "#"
// are dropped.
SearchQuery parseSearchInput(const QString& input, bool hasDue, bool openOnly);

}  // namespace quorvel

template <>
struct std::hash<quorvel::SearchQuery> {
  std::size_t operator()(const quorvel::SearchQuery& query) const { return quorvel::qHash(query); }
};
