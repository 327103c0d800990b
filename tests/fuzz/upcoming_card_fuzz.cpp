// A card with its list and board, from the date-based lists, agendas and reminders. Only a
// reading error may fail it.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/upcoming_card.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) { UpcomingCard::fromJson(reply); });
  return 0;
}
