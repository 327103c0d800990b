// What the user types as a server address. A normalised address is empty or has a scheme, never
// ends in "/", and keeps the typed address whole.

#include "tests/fuzz/fuzz_support.h"

#include "app/auth/normalize_server_url.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString typed = QString::fromUtf8(bytesOf(data, size));
  const QString url = normalizeServerUrl(typed);
  if (url.isEmpty()) return 0;
  expect(url.contains(QLatin1String("://")), "a scheme");
  expect(!url.endsWith(QLatin1Char('/')), "no trailing /");
  QString bare = typed.trimmed();
  while (bare.endsWith(QLatin1Char('/'))) bare.chop(1);
  expect(url.endsWith(bare), "the typed address kept whole");
  return 0;
}
