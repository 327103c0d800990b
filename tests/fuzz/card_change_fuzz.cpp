// The reply to a card update. The server has applied the change whatever it answers, so reading
// the answer never fails: an unreadable one gives no card. A card it gives has the reply's id.

#include "tests/fuzz/fuzz_support.h"

#include "app/data/card_change.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<nlohmann::json> reply;
  try {
    reply = replyJson(data, size);
  } catch (const JsonReadError&) {
    // Read as no reply: a change without a card.
  }
  const CardChange change = CardChange::fromReply(reply);
  if (change.card())
    expect(change.card()->id().toStdString() == reply->at("id").get<std::string>(), "the reply's id");
  else
    expect(!change.recurred(), "no recurrence without a card");
  return 0;
}
