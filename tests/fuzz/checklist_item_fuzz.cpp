// A checklist line of a card. Only a reading error may fail it.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/checklist_item.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) { ChecklistItem::fromJson(reply); });
  return 0;
}
