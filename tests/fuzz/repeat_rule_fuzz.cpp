// A card's repeat rule. Only a reading error may fail it; what it writes back reads as
// the same rule, so an edit never changes a rule it did not touch.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/repeat_rule.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) {
    const RepeatRule rule = RepeatRule::fromJson(reply);
    const RepeatRule again = RepeatRule::fromJson(nlohmann::json::parse(rule.toJson().dump()));
    expect(again == rule && again.tz() == rule.tz(), "the written rule to read back the same");
    rule.describe();
  });
  return 0;
}
