/*
 * Feeds raw reply bytes to parseJsonReply and checks the value, or the problem text of the
 * JsonReadError, that comes back. Small builders make nested and large texts, replyCases pairs
 * them with their outcomes, and one test runs the whole table. Nesting past the depth limit is no
 * failure: the value there is replaced by a discarded one, which discardedLevel looks for. The
 * remaining tests cover number kinds, repeated keys and error messages that must not repeat the
 * reply.
 */
#include "app/models/json_reply.h"
#include "app/models/json_read_error.h"
#include "tests/support/qstring_printer.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using Json = nlohmann::json;

// A reply's bytes as the server sends them, read by the reply reader.
Json readReply(const std::string& bytes) {
  // The size is passed along because some cases hold zero bytes, at which a plain C string would
  // end.
  return parseJsonReply(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string arrays(int levels) { return std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']'); }

// The innermost object holds the number 1, so objects(2) is {"a":{"a":1}}. A number opens no
// level: with 256 objects it sits at level 257 and is still read.
std::string objects(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"a":)";
  text += "1";
  for (int i = 0; i < levels; ++i) text += "}";
  return text;
}

// Levels alternating between objects and arrays, the innermost an empty array.
std::string mixed(int levels) {
  // Closers go in at the front so that they mirror the openers: mixed(3) gives {"k":[[]]}.
  std::string open;
  std::string close;
  for (int i = 0; i < levels - 1; ++i) {
    open += i % 2 == 0 ? R"({"k":)" : "[";
    close.insert(0, i % 2 == 0 ? "}" : "]");
  }
  return open + "[]" + close;
}

std::string cardsArray(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ",";
    text += R"({"id":"c)" + std::to_string(i) + R"(","list_id":"l1","title":"Kaart )" + std::to_string(i) +
            R"(","position":)" + std::to_string(i) + R"(.5,"completed":false,"due_date":null})";
  }
  return text + "]";
}

// The explicit size keeps zero bytes inside a literal, which the one-argument string constructor
// would cut off.
std::string bytes(const char* text, std::size_t size) { return std::string(text, size); }

// One reply's bytes and what reading them gives: the value, or the failure's problem.
struct ReplyCase {
  const char* name;
  std::string bytes;
  // Without a value the result is not compared with one given by hand. If the reply is read with
  // nothing left out, the test still compares it with a direct parse.
  std::optional<Json> value;
  // Empty when the reading must succeed.
  QString problem;
  int leftOutAt = 0;  // the level of the first value left out for its depth, if any
};

Json valueOf(const char* text) { return Json::parse(text); }

// The level of the first discarded value down the first member of each level, 0 if none; walked
// without recursion, since a value can be too deep to compare.
int discardedLevel(const Json& value) {
  // For arrays(257) the walk passes 256 real arrays and finds the discarded value at level 257. A
  // scalar or an empty container ends it with 0.
  const Json* at = &value;
  for (int level = 1;; ++level) {
    if (at->is_discarded()) return level;
    if (!at->is_structured() || at->empty()) return 0;
    at = at->is_array() ? &(*at)[0] : &at->begin().value();
  }
}

// Bytes count from 1, and text that ends too early is reported one past its end: "tru" gives 4 and
// empty text gives 1. A leading UTF-8 byte-order mark is not counted, so the x in {x} after one is
// at byte 2.
QString noJsonAt(int byte) { return QStringLiteral("no JSON at byte %1").arg(byte); }

const QString beyondRange = QStringLiteral("a number beyond range");

std::vector<ReplyCase> replyCases() {
  Json deepest = Json::array();
  // Starts at 1 because deepest is already one array. Comparing the result with arrays(256) also
  // ties kMaxReplyDepth to 256.
  for (int i = 1; i < kMaxReplyDepth; ++i) deepest = Json::array({deepest});
  Json cards = Json::array();
  // Must build the same cards as cardsArray, whose text i.5 is i + 0.5 here.
  for (int i = 0; i < 10000; ++i) {
    cards.push_back({{"id", "c" + std::to_string(i)},
                     {"list_id", "l1"},
                     {"title", "Kaart " + std::to_string(i)},
                     {"position", i + 0.5},
                     {"completed", false},
                     {"due_date", nullptr}});
  }
  // Where a reply has several faults, the first in the text is reported: [x,1e999] fails at byte
  // 2, [1e999,x] for its range. Too much depth does not stop the reading, so a later fault still
  // counts: 3 bytes, 514 brackets and a comma put the x at byte 519. Bytes that are no UTF-8
  // become U+FFFD, three bytes long, before positions are counted, which moves the x after a lone
  // \xFF from byte 6 to 8.
  return {
      // Depth: 256 levels read; a 257th is left out, a discarded value in its place, whatever kind
      // the levels are.
      {"255 arrays", arrays(255), std::nullopt, {}},
      {"256 arrays", arrays(256), deepest, {}},
      {"257 arrays", arrays(257), std::nullopt, {}, 257},
      {"255 objects", objects(255), std::nullopt, {}},
      {"256 objects", objects(256), std::nullopt, {}},
      {"257 objects", objects(257), std::nullopt, {}, 257},
      {"256 mixed levels", mixed(256), std::nullopt, {}},
      {"257 mixed levels", mixed(257), std::nullopt, {}, 257},
      {"257 levels, never closed", std::string(257, '['), std::nullopt, noJsonAt(258)},
      {"256 levels, never closed", std::string(256, '['), std::nullopt, noJsonAt(257)},
      {"deep enough to overflow the stack", arrays(150000), std::nullopt, {}, 257},
      {"257 levels before a broken value", "[1," + arrays(257) + ",x]", std::nullopt, noJsonAt(519)},
      {"a broken value before 257 levels", "[x," + arrays(257) + "]", std::nullopt, noJsonAt(2)},
      // Numbers at and past a double's range.
      {"the largest double", "1.7976931348623157e308", valueOf("1.7976931348623157e308"), {}},
      {"the most negative double", "-1.7976931348623157e308", valueOf("-1.7976931348623157e308"), {}},
      {"past the largest double", "1.8e308", std::nullopt, beyondRange},
      {"past the most negative double", "-1.8e308", std::nullopt, beyondRange},
      {"far past it", "7e888", std::nullopt, beyondRange},
      {"past it inside an object", R"({"id":"c1","position":1e400})", std::nullopt, beyondRange},
      {"past it deep in a list", R"([[1,2],[3,[4,1e999]]])", std::nullopt, beyondRange},
      {"an integer of 400 digits", std::string(400, '9'), std::nullopt, beyondRange},
      {"the smallest double", "4.9e-324", Json(4.9e-324), {}},
      {"below the smallest double", "1e-400", Json(0.0), {}},
      {"the largest unsigned integer", "18446744073709551615", Json(18446744073709551615ULL), {}},
      {"one past it, a double", "18446744073709551616", Json(18446744073709551616.0), {}},
      {"the most negative integer", "-9223372036854775808", Json(std::int64_t(-9223372036854775807LL - 1)), {}},
      {"one below it, a double", "-9223372036854775809", Json(-9223372036854775809.0), {}},
      {"a number past range after a broken value", "[x,1e999]", std::nullopt, noJsonAt(2)},
      {"a broken value after a number past range", "[1e999,x]", std::nullopt, beyondRange},
      // Empty and truncated text.
      {"empty", "", std::nullopt, noJsonAt(1)},
      {"only white space", " \n\t ", std::nullopt, noJsonAt(5)},
      {"an object cut short", R"({"id":"c1","title":"Ka)", std::nullopt, noJsonAt(23)},
      {"an object cut after a key", R"({"id":)", std::nullopt, noJsonAt(7)},
      {"a list cut after a comma", "[1,2,", std::nullopt, noJsonAt(6)},
      {"a literal cut short", "tru", std::nullopt, noJsonAt(4)},
      {"a number cut after its exponent", "1e", std::nullopt, noJsonAt(3)},
      {"an escape cut short", R"(["\u00)", std::nullopt, noJsonAt(7)},
      {"a value and more", "{} x", std::nullopt, noJsonAt(4)},
      {"two values", "{}{}", std::nullopt, noJsonAt(3)},
      {"trailing white space", "{}\r\n ", valueOf("{}"), {}},
      {"a comment", "/* c */ {}", std::nullopt, noJsonAt(1)},
      {"NaN", "NaN", std::nullopt, noJsonAt(1)},
      {"a trailing comma", "[1,]", std::nullopt, noJsonAt(4)},
      // Byte-order marks.
      {"a UTF-8 BOM", "\xEF\xBB\xBF{\"a\":1}", valueOf(R"({"a":1})"), {}},
      {"only a UTF-8 BOM", "\xEF\xBB\xBF", std::nullopt, noJsonAt(1)},
      {"a UTF-8 BOM and a broken value", "\xEF\xBB\xBF{x}", std::nullopt, noJsonAt(2)},
      {"a UTF-8 BOM after white space", " \xEF\xBB\xBF{}", std::nullopt, noJsonAt(2)},
      {"a UTF-8 BOM inside a list",
       "[\xEF\xBB\xBF"
       "1]",
       std::nullopt, noJsonAt(2)},
      {"a UTF-8 BOM inside text", "[\"\xEF\xBB\xBF\"]", Json::array({"\xEF\xBB\xBF"}), {}},
      {"half a UTF-8 BOM", "\xEF\xBB{}", std::nullopt, noJsonAt(2)},
      {"a UTF-16 BOM", "\xFF\xFE{}", std::nullopt, noJsonAt(2)},
      // Control characters and bytes that are no UTF-8.
      {"a control character in text",
       "[\"a\x01"
       "b\"]",
       std::nullopt, noJsonAt(4)},
      {"a tab in text", "[\"a\tb\"]", std::nullopt, noJsonAt(4)},
      {"a line break in text", "[\"a\nb\"]", std::nullopt, noJsonAt(4)},
      {"an escaped control character",
       R"(["a\u0001b\tc"])",
       Json::array({"a\x01"
                    "b\tc"}),
       {}},
      {"a control character between values",
       "[1,\x01"
       "2]",
       std::nullopt, noJsonAt(4)},
      {"DEL in text", "[\"a\x7F\"]", Json::array({"a\x7F"}), {}},
      {"a zero byte after the value", bytes("[1]\0xyz", 7), valueOf("[1]"), {}},
      {"a zero byte inside the value",
       bytes("[1,\0"
             "2]",
             6),
       std::nullopt, noJsonAt(4)},
      {"a zero byte in text", bytes("[\"a\0\"]", 6), std::nullopt, noJsonAt(4)},
      {"only a zero byte", bytes("\0", 1), std::nullopt, noJsonAt(1)},
      {"a lone surrogate escape", R"(["\ud800"])", std::nullopt, noJsonAt(9)},
      {"a surrogate pair escape", R"(["\ud83d\ude00"])", Json::array({"\xF0\x9F\x98\x80"}), {}},
      {"a byte that is no UTF-8 in text",
       "[\"a\xFF"
       "b\"]",
       Json::array({"a\xEF\xBF\xBD"
                    "b"}),
       {}},
      {"an overlong slash in text", "[\"\xC0\xAF\"]", Json::array({"\xEF\xBF\xBD\xEF\xBF\xBD"}), {}},
      {"an encoded surrogate in text", "[\"\xED\xA0\x80\"]", Json::array({"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}), {}},
      {"a cut sequence at the end of text", "[\"a\xC3\"]", Json::array({"a\xEF\xBF\xBD"}), {}},
      {"a byte that is no UTF-8 between values",
       "[1,\xFF"
       "2]",
       std::nullopt, noJsonAt(4)},
      {"a byte that is no UTF-8 and a broken value after it", "[\"\xFF\",x]", std::nullopt, noJsonAt(8)},
      {"UTF-8 text",
       "{\"naam\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}",
       Json({{"naam", "caf\xC3\xA9 \xF0\x9F\x98\x80"}}),
       {}},
      // Size.
      {"10,000 objects", cardsArray(10000), cards, {}},
  };
}

TEST(JsonReplyReading, GivesTheValueOrTheFailureOfEachReply) {
  for (const ReplyCase& c : replyCases()) {
    SCOPED_TRACE(c.name);
    try {
      const Json read = readReply(c.bytes);
      EXPECT_TRUE(c.problem.isEmpty()) << "read, expected: " << c.problem.toStdString();
      // The comparison recurses through both values, so cases nested past the limit give no value
      // and rely on discardedLevel instead.
      if (c.value) EXPECT_EQ(read, *c.value);
      EXPECT_EQ(discardedLevel(read), c.leftOutAt);
      // Whatever is read is the value of the bytes as a UTF-8 text.
      if (c.problem.isEmpty() && c.leftOutAt == 0)
        EXPECT_EQ(read, Json::parse(QString::fromUtf8(c.bytes).toStdString()));
    } catch (const JsonReadError& error) {
      // A reply expected to be read has an empty problem, so an unexpected failure shows up here
      // as a mismatch.
      EXPECT_EQ(error.problem(), c.problem);
      // The text as a whole could not be read, so there is no key to name.
      EXPECT_EQ(error.key(), QString());
    }
  }
}

TEST(JsonReplyReading, NumbersKeepTheirKinds) {
  const Json read = readReply(R"([1, -1, 18446744073709551615, 1.0, 1e2, -0.0, 0])");
  EXPECT_TRUE(read[0].is_number_unsigned());
  // is_number_integer() is also true for unsigned numbers, so the second half is needed to show
  // that -1 is held as signed.
  EXPECT_TRUE(read[1].is_number_integer() && !read[1].is_number_unsigned());
  EXPECT_TRUE(read[2].is_number_unsigned());
  EXPECT_TRUE(read[3].is_number_float());
  EXPECT_TRUE(read[4].is_number_float());
  EXPECT_TRUE(read[5].is_number_float());
  // -0.0 equals 0.0, so the sign bit has to be looked at directly.
  EXPECT_TRUE(std::signbit(read[5].get<double>()));
  EXPECT_TRUE(read[6].is_number_unsigned());
}

TEST(JsonReplyReading, KeepsTheLastOfKeysGivenTwice) {
  EXPECT_EQ(readReply(R"({"a":1,"b":2,"a":3})"), valueOf(R"({"a":3,"b":2})"));
}

TEST(JsonReplyReading, AFailureNeverQuotesTheText) {
  // The token sits in a string cut short, before a trailing comma, without quotes, before a number
  // out of range, and next to a control character. The JSON library's own messages quote the last
  // text read, so passing one on would repeat part of the token.
  const char* secrets[] = {
      R"({"accessToken":"s3cr3t-t0ken)",        R"({"accessToken":"s3cr3t-t0ken",})",
      R"({"accessToken":s3cr3t-t0ken})",        R"({"accessToken":"s3cr3t-t0ken","n":1e999})",
      "{\"accessToken\":\"s3cr3t-t0ken\x01\"}",
  };
  for (const char* text : secrets) {
    SCOPED_TRACE(text);
    try {
      readReply(text);
      ADD_FAILURE() << "read without error";
    } catch (const JsonReadError& error) {
      // Searching for the token's first part also finds a message that quotes it incompletely.
      EXPECT_EQ(std::string(error.what()).find("s3cr3t"), std::string::npos) << error.what();
      EXPECT_FALSE(error.problem().contains(QStringLiteral("s3cr3t")));
    }
  }
}

}  // namespace
}  // namespace quorvel
