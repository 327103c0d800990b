// A member of a shared board. Only a reading error may fail it; its initials are never
// empty.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/board_member.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) {
    const BoardMember member = BoardMember::fromJson(reply);
    expect(!member.initials().isEmpty(), "initials");
  });
  return 0;
}
