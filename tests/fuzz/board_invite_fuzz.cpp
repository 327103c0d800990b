// An open invitation. Only a reading error may fail it; the expiry is held in local time.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/board_invite.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) {
    const BoardInvite invite = BoardInvite::fromJson(reply);
    expect(invite.expiresAt().isValid() && invite.expiresAt().timeSpec() == Qt::LocalTime,
           "a valid expiry in local time");
  });
  return 0;
}
