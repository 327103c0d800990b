// The error code in the body of a failed calendar call. Reading it never fails; a code it finds
// is the text under "error" of the body's object.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/api_exception.h"
#include "app/models/calendar_error_code.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString body = decodeReplyText(QByteArrayLiteral("application/json"), bytesOf(data, size));
  const std::optional<QString> code = calendarErrorCode(std::make_exception_ptr(ApiException(400, body)));
  if (code) expect(body.contains(QStringLiteral("\"error\"")), "a code only from an \"error\" key");
  return 0;
}
