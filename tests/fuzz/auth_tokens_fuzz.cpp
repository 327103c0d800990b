// The token reply of sign-in, registration and renewal. Only a reading error may fail it, and the
// failure names what was wrong in its own words, never text it read: that could be a new refresh
// token. (A check for pieces of the reply in the message would teach the fuzzer to put the
// message's own words into the reply, so the message is held to the reader's vocabulary.)

#include "tests/fuzz/fuzz_support.h"

#include "app/auth/auth_tokens.h"

#include <QRegularExpression>

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Unlike data replies, an empty one is parsed too.
  const QByteArray utf8 = replyUtf8(QByteArrayLiteral("application/json"), bytesOf(data, size));
  try {
    AuthTokens::fromJson(parseJsonReply(utf8));
  } catch (const JsonReadError& error) {
    static const QStringList keys{QString(), QStringLiteral("accessToken"), QStringLiteral("refreshToken"),
                                  QStringLiteral("email")};
    static const QRegularExpression ownWords(QStringLiteral("^[A-Za-z0-9 ]{1,60}$"));
    expect(keys.contains(error.key()), "a failure naming one of the reply's keys");
    expect(ownWords.match(error.problem()).hasMatch(), "a failure in the reader's own words");
  }
  return 0;
}
