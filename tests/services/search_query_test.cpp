/*
 * Checks how typed search input is split into free text and a label, and how the resulting query
 * behaves as a hash key. Inputs go through parseSearchInput and both fields are compared with a
 * table. Equality and hash are tested together, since an unordered_set relies on both.
 */
#include "app/models/search_query.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace quorvel {
namespace {

TEST(SearchQuery, ReadsTheFirstHashWordAsTheLabel) {
  const struct {
    QString input;
    QString text;
    std::optional<QString> label;
  } cases[] = {
      {"#werk rapport q1", "rapport q1", "werk"},
      {"#werk #thuis", "", "werk"},
      {"#", "", std::nullopt},
      {"# #Werk", "", "Werk"},  // a lone "#" does not take the label; case kept
      {"  rapport \t\n  q1  ", "rapport q1", std::nullopt},
      {"rapport #werk q1 #thuis", "rapport q1", "werk"},
      {"a#b", "a#b", std::nullopt},  // only a leading "#" counts
      {"##dubbel", "", "#dubbel"},
      {"", "", std::nullopt},
      {"   ", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const SearchQuery query = parseSearchInput(c.input, false, false);
    EXPECT_EQ(query.text, c.text) << qPrintable(c.input);
    EXPECT_EQ(query.label, c.label) << qPrintable(c.input);
  }
}

TEST(SearchQuery, PassesTheFlagsThrough) {
  // Only one flag is set per call, so swapped arguments would fail.
  const SearchQuery query = parseSearchInput("x", true, false);
  EXPECT_TRUE(query.hasDue);
  EXPECT_FALSE(query.openOnly);
  EXPECT_TRUE(parseSearchInput("x", false, true).openOnly);
}

TEST(SearchQuery, EqualQueriesAreOneKey) {
  // Extra blanks and the place of the label are lost in parsing: both inputs give "rapport" with
  // label "werk".
  const SearchQuery a = parseSearchInput(" #werk  rapport ", true, false);
  const SearchQuery b = parseSearchInput("rapport #werk", true, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  const SearchQuery noLabel{"rapport", std::nullopt, true, false};
  const SearchQuery emptyLabel{"rapport", QString(), true, false};
  EXPECT_NE(noLabel, emptyLabel);
  EXPECT_NE(a, (SearchQuery{"rapport", "werk", true, true}));
  EXPECT_NE(a, (SearchQuery{"rapport", "Werk", true, false}));
  // Since a equals b, four entries leave three keys.
  std::unordered_set<SearchQuery> keys{a, b, noLabel, emptyLabel};
  EXPECT_EQ(keys.size(), 3u);
}

}  // namespace
}  // namespace quorvel
