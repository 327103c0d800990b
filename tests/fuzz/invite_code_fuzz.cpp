// What the user pastes into the join dialog. The code found is the first run of letters, digits
// and "-" after a "?join=" or "&join=", else the trimmed input; reading the code again gives it
// back.

#include "tests/fuzz/fuzz_support.h"

#include "app/services/invite_code.h"

using namespace quorvel;
using namespace quorvel::fuzz;

namespace {

bool isCodeCharacter(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
}

// The first code after "?join=" or "&join=", or none.
std::optional<QString> firstCode(const QString& text) {
  const QLatin1String parameter("join=");
  for (qsizetype at = text.indexOf(parameter); at >= 0; at = text.indexOf(parameter, at + 1)) {
    if (at == 0 || (text[at - 1] != u'?' && text[at - 1] != u'&')) continue;
    const qsizetype from = at + parameter.size();
    qsizetype to = from;
    while (to < text.size() && isCodeCharacter(text[to])) ++to;
    if (to > from) return text.mid(from, to - from);
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = QString::fromUtf8(bytesOf(data, size));
  const QString code = extractInviteCode(input);
  expect(code == firstCode(input).value_or(input.trimmed()), "the first code, else the trimmed input");
  expect(extractInviteCode(code) == code, "a code to read as itself");
  return 0;
}
