// The user's inbox: its board, list and number of cards. Only a reading error may fail it.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/inbox_info.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) { InboxInfo::fromJson(reply); });
  return 0;
}
