// The timestamp texts of replies. A text gives a valid instant or none; an instant the client
// writes into a request reads back as itself; a text without a zone names its own wall time, or,
// where the clock skips that time, a later moment of the same day, never the evening before.

#include "tests/fuzz/fuzz_support.h"

#include "app/data/wire_format.h"
#include "app/models/json_reader.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(bytesOf(data, size));
  const std::optional<QDateTime> read = JsonReader::parseTimestamp(text);
  if (!read) return 0;
  expect(read->isValid(), "a valid instant");
  expect(read->timeSpec() == Qt::UTC || read->timeSpec() == Qt::LocalTime, "UTC or local time");

  // Within the years that ISO 8601 text holds.
  const int year = read->toUTC().date().year();
  if (year >= 1 && year <= 9999) {
    const std::optional<QDateTime> back = JsonReader::parseTimestamp(instantText(*read));
    expect(back && back->toMSecsSinceEpoch() == read->toMSecsSinceEpoch(), "the written instant to read back");
  }

  if (read->timeSpec() == Qt::LocalTime) {
    // The same text read as a UTC wall clock gives the wall time it names.
    const QDateTime wall = QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODateWithMs);
    if (!wall.isValid()) return 0;
    const QDateTime shown(read->date(), read->time(), Qt::UTC);
    expect(shown.date() == wall.date() && shown >= wall, "the wall time named, or later that day");
  }
  return 0;
}
