// An event of a linked calendar. Only a reading error may fail it; start and end are
// valid and held in local time.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/cal_event.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readReply(data, size, [](const nlohmann::json& reply) {
    const CalEvent event = CalEvent::fromJson(reply);
    for (const QDateTime& t : {event.start(), event.end()})
      expect(t.isValid() && t.timeSpec() == Qt::LocalTime, "start and end valid, in local time");
  });
  return 0;
}
