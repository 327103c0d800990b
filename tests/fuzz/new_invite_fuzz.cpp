// The reply of a new invitation. Only a reading error may fail it.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/new_invite.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) {
    const NewInvite read = NewInvite::fromJson(reply);
    expect(read.invite().expiresAt().timeSpec() == Qt::LocalTime, "the expiry in local time");
  });
  return 0;
}
