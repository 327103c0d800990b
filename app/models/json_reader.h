#pragma once

#include "app/models/json_read_error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quorvel {

// Strict reading of one reply object. A required key must be present, not null and of its kind; an
// optional one may be missing or null, but a present value of another kind fails as well.
// Integers are JSON numbers written without a fraction; numbers are any JSON number.
// The integers a field may hold, both ends included.
struct IntRange {
  int lowest;
  int highest;
  int clamp(int n) const { return n < lowest ? lowest : n > highest ? highest : n; }
};
// Minutes of one day: a card's duration.
inline constexpr IntRange kMinutesOfADay{0, 1440};
// A reminder's lead, up to four weeks.
inline constexpr IntRange kReminderLead{0, 4 * 7 * 1440};
// How many of something the server counted.
inline constexpr IntRange kCount{0, 1'000'000};
// The seconds of one recorded focus period, up to a week.
inline constexpr IntRange kRecordedSeconds{0, 7 * 86400};

// The records of a list that could be read, and how many could not: a record that does not read
// is left out without losing the others.
template <typename T>
struct ReadableRecords {
  QList<T> records;
  int leftOut = 0;
};

// Each element of the JSON list `values` read by T::fromJson.
template <typename T>
ReadableRecords<T> readableRecords(const nlohmann::json& values);

class JsonReader {
public:
  using Json = nlohmann::json;

  // Fails unless value is a JSON object. The reader refers to value, so it must outlive it.
  explicit JsonReader(const Json& value);
  explicit JsonReader(Json&&) = delete;

  // The value under key when present and not null, else null.
  const Json* find(const char* key) const;

  QString text(const char* key) const;
  std::optional<QString> optionalText(const char* key) const;
  QString textOr(const char* key, const QString& fallback) const;

  double number(const char* key) const;

  int integer(const char* key) const;
  std::optional<int> optionalInteger(const char* key) const;
  int integerOr(const char* key, int fallback) const;
  // The same, brought into `range`: a server's number beyond what the program can plan with is
  // held at the range's edge rather than carried into its sums.
  int integer(const char* key, IntRange range) const;
  std::optional<int> optionalInteger(const char* key, IntRange range) const;
  int integerOr(const char* key, int fallback, IntRange range) const;

  // Any number, truncated towards zero.
  int truncated(const char* key) const;
  std::optional<int> optionalTruncated(const char* key) const;

  bool boolean(const char* key) const;
  bool booleanOr(const char* key, bool fallback) const;

  // ISO 8601 text, held as parsed: UTC with a zone designator, local time without one.
  QDateTime timestamp(const char* key) const;
  std::optional<QDateTime> optionalTimestamp(const char* key) const;

  // A JSON list (or, optionally, none for an empty list) of texts or integers.
  QStringList textList(const char* key, bool required) const;
  QList<int> integerList(const char* key, bool required) const;

  // A JSON list of objects, each read by T::fromJson.
  template <typename T>
  QList<T> objectList(const char* key, bool required) const;

  // The same, each element that cannot be read left out and counted; the list itself must read.
  template <typename T>
  ReadableRecords<T> readableList(const char* key, bool required) const;

  // A JSON object read by T::fromJson, or none when missing or null.
  template <typename T>
  std::optional<T> optionalObject(const char* key) const;

  // ISO 8601 text as a timestamp; none when it is no date.
  static std::optional<QDateTime> parseTimestamp(const QString& text);
  // A JSON integer that fits an int; key names it in the error.
  static int integerOf(const Json& value, const char* key);

private:
  const Json& present(const char* key) const;
  const Json* list(const char* key, bool required) const;
  [[noreturn]] static void fail(const char* key, const char* problem);
  static JsonReadError inElement(const JsonReadError& error, const char* key, qsizetype index);

  const Json& _object;
};

template <typename T>
QList<T> JsonReader::objectList(const char* key, bool required) const {
  QList<T> result;
  const Json* values = list(key, required);
  if (!values) return result;
  result.reserve(qsizetype(values->size()));
  for (qsizetype i = 0; i < qsizetype(values->size()); ++i) {
    try {
      result.append(T::fromJson((*values)[size_t(i)]));
    } catch (const JsonReadError& error) {
      throw inElement(error, key, i);
    }
  }
  return result;
}

template <typename T>
ReadableRecords<T> readableRecords(const nlohmann::json& values) {
  ReadableRecords<T> result;
  result.records.reserve(qsizetype(values.size()));
  for (const nlohmann::json& value : values) {
    try {
      result.records.append(T::fromJson(value));
    } catch (const JsonReadError&) {
      ++result.leftOut;
    }
  }
  return result;
}

template <typename T>
ReadableRecords<T> JsonReader::readableList(const char* key, bool required) const {
  const Json* values = list(key, required);
  if (!values) return {};
  return readableRecords<T>(*values);
}

template <typename T>
std::optional<T> JsonReader::optionalObject(const char* key) const {
  const Json* value = find(key);
  if (!value) return std::nullopt;
  try {
    return T::fromJson(*value);
  } catch (const JsonReadError& error) {
    throw error.within(QString::fromLatin1(key));
  }
}

}  // namespace quorvel
