// The focus session stored on the device. Reading it never fails; a session it gives writes
// back as itself, and its running time is never negative, whatever the stored numbers and the
// clock say, also after pausing.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/focus_session.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Read like the session holder reads its preference text.
  const auto json = nlohmann::json::parse(QString::fromUtf8(bytesOf(data, size)).toStdString(), nullptr, false);
  if (json.is_discarded()) return 0;
  const std::optional<FocusSession> session = FocusSession::fromJson(json);
  if (!session) return 0;
  const std::optional<FocusSession> again = FocusSession::fromJson(nlohmann::json::parse(session->toJson().dump()));
  expect(again && *again == *session, "the written session to read back the same");
  const QDateTime since = session->runningSince().value_or(session->startedAt());
  for (const QDateTime& now : {since, since.addSecs(-3600), since.addDays(2), QDateTime()}) {
    expect(session->elapsed(now).count() >= 0, "a running time of at least 0");
    const FocusSession paused = session->pause(now);
    expect(paused.elapsed(now).count() >= session->accumulatedMs(), "pausing to keep the time run so far");
    paused.resume(now);
  }
  return 0;
}
