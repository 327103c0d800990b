// The strict reading helpers every record reader is made of, on every key of any object. Only a
// reading error may fail them, and they agree with one another: a value read as an integer reads
// as the same number, truncated or not, and an optional read gives what the required one gives.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/json_reader.h"

#include <functional>

using namespace quorvel;
using namespace quorvel::fuzz;

namespace {

// The helper's value, or none when it fails with a reading error.
template <typename T>
std::optional<T> attempt(const std::function<T()>& read) {
  try {
    return read();
  } catch (const JsonReadError&) {
    return std::nullopt;
  }
}

void readKey(const JsonReader& reader, const char* key) {
  const bool present = reader.find(key) != nullptr;
  const auto text = attempt<QString>([&] { return reader.text(key); });
  const auto number = attempt<double>([&] { return reader.number(key); });
  const auto integer = attempt<int>([&] { return reader.integer(key); });
  const auto truncated = attempt<int>([&] { return reader.truncated(key); });
  const auto boolean = attempt<bool>([&] { return reader.boolean(key); });
  const auto timestamp = attempt<QDateTime>([&] { return reader.timestamp(key); });
  attempt<QStringList>([&] { return reader.textList(key, false); });
  attempt<QList<int>>([&] { return reader.integerList(key, false); });

  expect(!integer || (number && *number == *integer), "an integer to read as that number");
  expect(!integer || truncated == integer, "an integer to truncate to itself");
  expect(!timestamp || (text && timestamp->isValid()), "a timestamp only from text, and valid");
  expect(!(text && number) && !(number && boolean) && !(text && boolean), "one kind per value");
  expect(present || (!text && !number && !boolean), "nothing read from a missing or null key");
  if (present) {
    expect(attempt<std::optional<QString>>([&] { return reader.optionalText(key); }) ==
               (text ? std::optional(std::optional(*text)) : std::nullopt),
           "optionalText to agree with text");
    expect(attempt<std::optional<int>>([&] { return reader.optionalInteger(key); }) ==
               (integer ? std::optional(std::optional(*integer)) : std::nullopt),
           "optionalInteger to agree with integer");
  } else {
    expect(reader.textOr(key, QStringLiteral("x")) == QStringLiteral("x") && reader.integerOr(key, 7) == 7 &&
               reader.booleanOr(key, true) && !reader.optionalTimestamp(key) && !reader.optionalTruncated(key) &&
               reader.textList(key, false).isEmpty(),
           "the fallbacks for a missing or null key");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) {
    const JsonReader reader(reply);
    for (const auto& [key, value] : reply.items()) readKey(reader, key.c_str());
    readKey(reader, "missing");
  });
  return 0;
}
