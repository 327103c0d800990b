/*
 * Checks how calendar sources and their events are read from JSON, and which Dutch sentence
 * belongs to an error code. Times are the delicate part. A source keeps its fetch time in UTC as
 * sent, a timed event is converted to local time, and an all-day event takes bare dates that
 * become local midnight without any shift.
 */
#include "app/models/cal_event.h"
#include "app/models/calendar_error_text.h"
#include "app/models/calendar_source.h"
#include "tests/models/json_cases.h"

namespace quorvel {
namespace {

using test::expectKeyCases;
using test::expectReadError;
using test::Json;
using test::parse;
using test::with;

TEST(CalendarSourceReading, DefaultsAndTimesAsSent) {
  // Only id and name are required. The color falls back to a fixed grey, the same one events use,
  // the host to an empty string, and enabled to true.
  const CalendarSource bare = CalendarSource::fromJson(parse(R"({"id": "k1", "name": "Werk"})"));
  EXPECT_EQ(bare.id(), "k1");
  EXPECT_EQ(bare.name(), "Werk");
  EXPECT_EQ(bare.color(), "#8a8178");
  EXPECT_EQ(bare.host(), "");
  EXPECT_TRUE(bare.enabled());
  EXPECT_FALSE(bare.fetchedAt());
  EXPECT_FALSE(bare.error());

  const Json full = parse(R"({"id": "k1", "name": "Werk", "host": "cal.example.nl",
                              "color": "#123456", "enabled": false,
                              "fetched_at": "2025-06-02T08:00:00Z", "error": "timeout"})");
  const CalendarSource read = CalendarSource::fromJson(full);
  EXPECT_EQ(read.host(), "cal.example.nl");
  EXPECT_EQ(read.color(), "#123456");
  EXPECT_FALSE(read.enabled());
  // Kept in UTC, unlike the start and end of an event.
  EXPECT_EQ(read.fetchedAt()->timeSpec(), Qt::UTC);
  EXPECT_EQ(read.fetchedAt()->time(), QTime(8, 0));
  EXPECT_EQ(read.error(), "timeout");
  // A null color is accepted, but a value of the wrong kind is refused: "ja" is not a boolean, and
  // 404 must come as a string to be an error code.
  expectKeyCases(full,
                 {
                     {"id", "<missing>", true},
                     {"name", nullptr, true},
                     {"color", nullptr, false},
                     {"enabled", "ja", true},
                     {"fetched_at", "ooit", true},
                     {"error", 404, true},
                     {"host", 1, true},
                 },
                 [](const Json& j) { CalendarSource::fromJson(j); });
}

// A timed event with the required keys only; all_day is absent, which counts as false.
const Json timed = parse(R"({"calendar_id": "k1", "start": "2025-06-02T08:00:00Z",
                             "end": "2025-06-02T09:30:00Z"})");

TEST(CalEventReading, TimedEventsAreHeldInLocalTime) {
  const CalEvent read = CalEvent::fromJson(timed);
  EXPECT_EQ(read.calendarId(), "k1");
  EXPECT_EQ(read.calendarName(), "");
  EXPECT_EQ(read.color(), "#8a8178");
  EXPECT_EQ(read.uid(), "");
  EXPECT_EQ(read.title(), "");
  EXPECT_FALSE(read.location());
  EXPECT_FALSE(read.allDay());
  EXPECT_EQ(read.start().timeSpec(), Qt::LocalTime);
  EXPECT_EQ(read.end().timeSpec(), Qt::LocalTime);
  // QDateTime compares moments, so this holds whatever the machine's zone. The local clock reading
  // is checked apart below: two hours ahead of UTC it would be 10:00.
  EXPECT_EQ(read.start(), QDateTime(QDate(2025, 6, 2), QTime(8, 0), Qt::UTC));
  EXPECT_EQ(read.end(), QDateTime(QDate(2025, 6, 2), QTime(9, 30), Qt::UTC));
  EXPECT_EQ(read.start().time(), QDateTime(QDate(2025, 6, 2), QTime(8, 0), Qt::UTC).toLocalTime().time());

  // Without a zone suffix the time is taken as local already, so 8:00 stays 8:00 on any machine.
  const CalEvent plain = CalEvent::fromJson(with(timed, "start", "2025-06-02T08:00:00"));
  EXPECT_EQ(plain.start().time(), QTime(8, 0));
  EXPECT_EQ(plain.start().timeSpec(), Qt::LocalTime);
}

TEST(CalEventReading, AllDayDatesGiveLocalMidnightOnAnyMachine) {
  // All three keys change together, because an all-day event refuses a start or end that carries a
  // time.
  Json json = with(with(with(timed, "all_day", true), "start", "2025-06-02"), "end", "2025-06-03");
  json["title"] = "Pinksteren";
  json["location"] = "Thuis";
  json["uid"] = "u-1";
  json["calendar_name"] = "Feestdagen";
  json["color"] = "#00aa00";
  const CalEvent read = CalEvent::fromJson(json);
  EXPECT_TRUE(read.allDay());
  EXPECT_EQ(read.start().timeSpec(), Qt::LocalTime);
  EXPECT_EQ(read.start().date(), QDate(2025, 6, 2));
  EXPECT_EQ(read.start().time(), QTime(0, 0));
  // An event on 2 June alone is sent with 3 June as its end, and no day is taken off in reading.
  EXPECT_EQ(read.end().date(), QDate(2025, 6, 3)) << "the end as sent";
  EXPECT_EQ(read.end().time(), QTime(0, 0));
  EXPECT_EQ(read.title(), "Pinksteren");
  EXPECT_EQ(read.location(), "Thuis");
  EXPECT_EQ(read.uid(), "u-1");
  EXPECT_EQ(read.calendarName(), "Feestdagen");
  EXPECT_EQ(read.color(), "#00aa00");

  // The text is split at hyphens into numbers, which explains the odd ones that pass: single
  // digits, a leading plus sign, and a fourth part that is ignored. It fails with fewer than three
  // parts, an empty or non-numeric part, a leading space, or a day that does not exist, such as 30
  // February or month 13.
  const struct {
    const char* text;
    bool fails;
  } dates[] = {
      {"2025-6-2", false},  {"2025-06-02-01", false}, {"+2025-06-02", false}, {"2025-06-02T10:00:00", true},
      {"2025-06", true},    {"2025/06/02", true},     {"2025-06-xx", true},   {"2025--06-02", true},
      {"2025-13-01", true}, {"2025-02-30", true},     {" 2025-06-02", true},  {"", true},
  };
  for (const auto& c : dates) {
    SCOPED_TRACE(c.text);
    const Json event = with(json, "start", c.text);
    if (c.fails)
      expectReadError([&] { CalEvent::fromJson(event); }, "start");
    else
      EXPECT_EQ(CalEvent::fromJson(event).start().time(), QTime(0, 0));
  }
}

TEST(CalEventReading, RequiredKeysAndKinds) {
  // The base event is timed, so a bare date as start is accepted here, while "straks" is no time
  // at all. A null all_day counts as absent, but "ja" is refused.
  expectKeyCases(timed,
                 {
                     {"calendar_id", "<missing>", true},
                     {"start", "<missing>", true},
                     {"end", nullptr, true},
                     {"end", "straks", true},
                     {"start", "2025-06-02", false},
                     {"all_day", "ja", true},
                     {"all_day", nullptr, false},
                     {"title", 3, true},
                     {"location", nullptr, false},
                 },
                 [](const Json& j) { CalEvent::fromJson(j); });
  // A timed "end" that is a bare date stays readable; an all-day "end" must be one.
  expectReadError([] { CalEvent::fromJson(with(with(timed, "all_day", true), "start", "2025-06-02")); }, "end");
}

TEST(CalendarErrorText, DutchSentencesPerCode) {
  // Codes match exactly, so "Timeout" and "HTTP-404" get the general sentence, as do unknown and
  // empty codes. Whatever follows "http-" goes into the sentence as it stands: "http-404" gives
  // "fout 404", and a bare "http-" leaves that place empty.
  const struct {
    const char* code;
    const char* text;
  } cases[] = {
      {"invalid-url", "Dit is geen geldige agenda-link. Hij begint met https:// of webcal://."},
      {"blocked", "Dit adres kan niet worden gebruikt."},
      {"not-calendar", "Op dit adres staat geen agenda. Heb je de iCal-link gekopieerd?"},
      {"timeout", "De agenda reageerde niet op tijd."},
      {"network", "De agenda is niet te bereiken."},
      {"too-large", "Deze agenda is te groot."},
      {"too-many-redirects", "De link verwijst steeds door. Controleer hem."},
      {"too-many-calendars", "Je hebt al vijf agenda's gekoppeld."},
      {"http-404", "De agenda gaf fout 404. Is de link nog goed?"},
      {"http-", "De agenda gaf fout . Is de link nog goed?"},
      {"http-5xx <b>", "De agenda gaf fout 5xx <b>. Is de link nog goed?"},
      {"HTTP-404", "Het koppelen is niet gelukt."},
      {"Timeout", "Het koppelen is niet gelukt."},
      {"", "Het koppelen is niet gelukt."},
      {"iets-anders", "Het koppelen is niet gelukt."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(calendarErrorText(QString::fromUtf8(c.code)), QString::fromUtf8(c.text));
  }
}

}  // namespace
}  // namespace quorvel
