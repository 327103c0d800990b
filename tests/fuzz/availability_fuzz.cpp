// The weekly time for tasks. Only a reading error may fail it; what it writes back reads
// as the same week.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/availability.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) {
    const Availability week = Availability::fromJson(reply);
    const Availability again = Availability::fromJson(nlohmann::json::parse(week.toJson().dump()));
    expect(again == week, "the written week to read back the same");
  });
  return 0;
}
