// The token reply of sign-in, registration and renewal. Only a reading error may fail it,
// and the failure's text never repeats the reply: it could hold a new refresh token.

#include "tests/fuzz/fuzz_support.h"

#include "app/auth/auth_tokens.h"

#include <string>
#include <string_view>

using namespace quorvel;
using namespace quorvel::fuzz;

namespace {

// Long enough that the failure's own words do not match the reply by chance.
constexpr size_t kQuoted = 8;

// The failure may name the key that was wrong, which is no text of the reply's own.
std::string withoutKeys(std::string message) {
  for (const std::string_view key : {"accessToken", "refreshToken", "email"}) {
    for (size_t at = message.find(key); at != std::string::npos; at = message.find(key)) message.erase(at, key.size());
  }
  return message;
}

bool quotes(std::string_view message, std::string_view reply) {
  for (size_t i = 0; i + kQuoted <= reply.size(); ++i)
    if (message.find(reply.substr(i, kQuoted)) != std::string_view::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Unlike data replies, an empty one is parsed too.
  const QString text = decodeReplyText(QByteArrayLiteral("application/json"), bytesOf(data, size));
  std::string message;
  try {
    AuthTokens::fromJson(parseJsonReply(text));
  } catch (const JsonReadError& error) {
    message = error.what();
  }
  const QByteArray read = text.toUtf8();
  expect(!quotes(withoutKeys(message), std::string_view(read.constData(), size_t(read.size()))),
         "a failure that does not quote the reply");
  return 0;
}
