/*
 * Splits typed search input into a label and free text, and hashes the resulting query.
 */
#include "app/models/search_query.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QStringList>

namespace quorvel {

// Presence goes in beside the value, so a missing label and an empty one, which operator== tells
// apart, give different hash input.
std::size_t qHash(const SearchQuery& query, std::size_t seed) {
  return qHashMulti(seed, query.text, query.label.has_value(), query.label.value_or(QString()), query.hasDue,
                    query.openOnly);
}

SearchQuery parseSearchInput(const QString& input, bool hasDue, bool openOnly) {
  static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  SearchQuery query;
  query.hasDue = hasDue;
  query.openOnly = openOnly;
  QStringList words;
  for (const QString& word : input.trimmed().split(whiteSpace, Qt::SkipEmptyParts)) {
    if (!word.startsWith(QLatin1Char('#'))) {
      words << word;
      continue;
    }
    const QString rest = word.mid(1);
    // The first word with text after its "#" wins: "# #a #b x" gives label "a" and text "x".
    if (!rest.isEmpty() && !query.label) query.label = rest;
  }
  query.text = words.join(QLatin1Char(' '));
  return query;
}

}  // namespace quorvel
