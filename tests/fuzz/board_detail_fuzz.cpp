// The full board. Only a reading error may fail it. Every card of the reply is read or counted as
// left out, every card's checklist counts are its own items, and the signature is the one it was
// read with (the reply's mark), or background refreshes would replace the board on every fetch.

#include "tests/fuzz/fuzz_support.h"

#include "app/data/board_detail.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) {
    const BoardDetail detail = BoardDetail::fromJson(reply, 7);
    for (const QuorvelCard& card : detail.cards())
      expect(0 <= card.checklistDone() && card.checklistDone() <= card.checklistTotal(), "0 <= done <= total items");
    expect(qsizetype(reply.at("cards").size()) == detail.cards().size() + detail.unreadableCards(),
           "every card of the reply read or left out");
    expect(detail.signature() == 7, "the signature it was read with");
  });
  return 0;
}
