/*
 * Reads typed fields out of one JSON object and throws JsonReadError at the first that does not
 * fit. Required reads go through present, which refuses a missing or null value; optional ones ask
 * find first and then call the required read, so a wrong kind fails in both. List reads add the
 * element's index to the error, giving paths such as "checklist.2".
 */
#include "app/models/json_reader.h"

#include <limits>

namespace quorvel {

JsonReader::JsonReader(const Json& value) : _object(value) {
  // The key is empty since the reader does not know where its object sits; the enclosing read
  // supplies the path through within.
  if (!value.is_object()) throw JsonReadError(QString(), QStringLiteral("expected an object"));
}

const JsonReader::Json* JsonReader::find(const char* key) const {
  const auto it = _object.find(key);
  if (it == _object.end() || it->is_null()) return nullptr;
  return &*it;
}

const JsonReader::Json& JsonReader::present(const char* key) const {
  // Looks the key up itself instead of using find, which would merge missing and null into one
  // answer.
  const auto it = _object.find(key);
  if (it == _object.end()) fail(key, "missing");
  if (it->is_null()) fail(key, "null");
  return *it;
}

void JsonReader::fail(const char* key, const char* problem) {
  throw JsonReadError(QString::fromLatin1(key), QString::fromLatin1(problem));
}

JsonReadError JsonReader::inElement(const JsonReadError& error, const char* key, qsizetype index) {
  return error.within(QString::fromLatin1(key) + QLatin1Char('.') + QString::number(index));
}

namespace {

// The value must already be known to be a string: get_ref throws the library's own exception
// otherwise, which handlers of JsonReadError would not catch.
QString textOf(const nlohmann::json& value) { return QString::fromStdString(value.get_ref<const std::string&>()); }

}  // namespace

QString JsonReader::text(const char* key) const {
  const Json& value = present(key);
  if (!value.is_string()) fail(key, "expected text");
  return textOf(value);
}

std::optional<QString> JsonReader::optionalText(const char* key) const {
  if (!find(key)) return std::nullopt;
  return text(key);
}

QString JsonReader::textOr(const char* key, const QString& fallback) const {
  return optionalText(key).value_or(fallback);
}

double JsonReader::number(const char* key) const {
  const Json& value = present(key);
  if (!value.is_number()) fail(key, "expected a number");
  return value.get<double>();
}

int JsonReader::integerOf(const Json& value, const char* key) {
  // Unsigned values are tested first, since one beyond the signed 64-bit range would wrap when
  // read as signed. For example, 3000000000 fails here as out of range.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > std::uint64_t(std::numeric_limits<int>::max())) fail(key, "out of range");
    return int(n);
  }
  // A number stored as floating point, such as 3.0, is refused even though its value is whole.
  if (!value.is_number_integer()) fail(key, "expected an integer");
  const auto n = value.get<std::int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) fail(key, "out of range");
  return int(n);
}

int JsonReader::integer(const char* key) const { return integerOf(present(key), key); }

std::optional<int> JsonReader::optionalInteger(const char* key) const {
  if (!find(key)) return std::nullopt;
  return integer(key);
}

int JsonReader::integerOr(const char* key, int fallback) const { return optionalInteger(key).value_or(fallback); }

int JsonReader::integer(const char* key, IntRange range) const { return range.clamp(integer(key)); }

std::optional<int> JsonReader::optionalInteger(const char* key, IntRange range) const {
  const std::optional<int> n = optionalInteger(key);
  if (!n) return std::nullopt;
  return range.clamp(*n);
}

int JsonReader::integerOr(const char* key, int fallback, IntRange range) const {
  // The fallback is clamped too, so one outside the range is not returned as given.
  return range.clamp(integerOr(key, fallback));
}

int JsonReader::truncated(const char* key) const {
  const Json& value = present(key);
  // Integers skip the double path and get the same range check as integer.
  if (value.is_number_integer()) return integerOf(value, key);
  if (!value.is_number()) fail(key, "expected a number");
  // The bounds lie one outside the int range because truncation comes afterwards: 2147483647.9
  // passes and becomes 2147483647. The negated test also refuses NaN, for which both comparisons
  // are false.
  const double n = value.get<double>();
  // Converting a double outside the int range is undefined, so refuse it first.
  if (!(n > double(std::numeric_limits<int>::min()) - 1.0 && n < double(std::numeric_limits<int>::max()) + 1.0))
    fail(key, "out of range");
  return int(n);
}

std::optional<int> JsonReader::optionalTruncated(const char* key) const {
  if (!find(key)) return std::nullopt;
  return truncated(key);
}

bool JsonReader::boolean(const char* key) const {
  const Json& value = present(key);
  if (!value.is_boolean()) fail(key, "expected true or false");
  return value.get<bool>();
}

bool JsonReader::booleanOr(const char* key, bool fallback) const {
  if (!find(key)) return fallback;
  return boolean(key);
}

std::optional<QDateTime> JsonReader::parseTimestamp(const QString& text) {
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) {
    // A local wall time that the clock skips when it springs forward still names a moment: read
    // with the offset in force before the gap, it lies as far after the gap as it lies into it.
    // A day before the wall time is before the gap and, in every zone, after the change before.
    const QDateTime wall = QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODateWithMs);
    // With "Z" added the text is read as UTC, which has no skipped hours; if that fails too, the
    // text is no date.
    if (!wall.isValid()) return std::nullopt;
    // Where clocks jump from 02:00 at UTC+1 to 03:00 at UTC+2, the text 02:30 gets the offset of
    // one hour, becomes 01:30 UTC and shows as 03:30 local time.
    const qint64 asIfUtc = wall.toMSecsSinceEpoch();
    const int offsetBefore =
        QDateTime::fromMSecsSinceEpoch(asIfUtc - qint64(24) * 3600 * 1000, Qt::LocalTime).offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(asIfUtc - qint64(offsetBefore) * 1000, Qt::LocalTime);
  }
  // An offset names an instant like "Z" does; hold it in UTC.
  if (parsed.timeSpec() != Qt::LocalTime) parsed = parsed.toUTC();
  return parsed;
}

QDateTime JsonReader::timestamp(const char* key) const {
  // A missing, null or non-text value already throws inside text, with its own message.
  const std::optional<QDateTime> parsed = parseTimestamp(text(key));
  if (!parsed) fail(key, "expected an ISO 8601 date");
  return *parsed;
}

std::optional<QDateTime> JsonReader::optionalTimestamp(const char* key) const {
  if (!find(key)) return std::nullopt;
  return timestamp(key);
}

const JsonReader::Json* JsonReader::list(const char* key, bool required) const {
  // Null comes back only for an optional list that is missing or null; the list readers turn it
  // into an empty result.
  const Json* value = required ? &present(key) : find(key);
  if (value && !value->is_array()) fail(key, "expected a list");
  return value;
}

QStringList JsonReader::textList(const char* key, bool required) const {
  QStringList result;
  const Json* values = list(key, required);
  if (!values) return result;
  for (qsizetype i = 0; i < qsizetype(values->size()); ++i) {
    const Json& value = (*values)[size_t(i)];
    // One bad element fails the whole list; its position, counted from 0, goes into the key.
    if (!value.is_string()) throw inElement(JsonReadError(QString(), QStringLiteral("expected text")), key, i);
    result.append(textOf(value));
  }
  return result;
}

QList<int> JsonReader::integerList(const char* key, bool required) const {
  QList<int> result;
  const Json* values = list(key, required);
  if (!values) return result;
  for (qsizetype i = 0; i < qsizetype(values->size()); ++i) {
    try {
      // The empty key lets inElement set the path alone; passing key here would make it appear
      // twice.
      result.append(integerOf((*values)[size_t(i)], ""));
    } catch (const JsonReadError& error) {
      throw inElement(error, key, i);
    }
  }
  return result;
}

}  // namespace quorvel
