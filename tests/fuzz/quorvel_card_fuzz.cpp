// A card object. Only a reading error may fail it; a card read alone carries no labels,
// and every timestamp it holds is a valid one.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/quorvel_card.h"

using namespace quorvel;
using namespace quorvel::fuzz;

namespace {

bool validOrNone(const std::optional<QDateTime>& t) { return !t || t->isValid(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) {
    const QuorvelCard card = QuorvelCard::fromJson(reply);
    expect(card.labelIds().isEmpty(), "no label ids on a card read alone");
    expect(validOrNone(card.dueDate()) && validOrNone(card.startAt()) && validOrNone(card.completedAt()),
           "valid timestamps");
  });
  return 0;
}
