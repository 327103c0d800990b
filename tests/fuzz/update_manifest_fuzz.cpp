// The update manifest fetched from the server. Only UpdateCheckError may escape; an offer is for a
// newer build and a download link that stays on the server, with notes trimmed and never blank.

#include "tests/fuzz/fuzz_support.h"

#include "app/services/update_manifest.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QUrl base(QStringLiteral("https://quorvel.example/"));
  std::optional<UpdateInfo> offer;
  try {
    offer = readUpdateManifest(bytesOf(data, size), base, 1, QStringLiteral("windows"));
  } catch (const UpdateCheckError&) {
    return 0;
  }
  if (!offer) return 0;
  expect(offer->build > 1, "a newer build");
  const QUrl& link = offer->downloadUrl;
  expect(link.scheme() == base.scheme(), "the server's scheme");
  expect(link.host().compare(base.host(), Qt::CaseInsensitive) == 0, "the server's host");
  expect(link.port(443) == base.port(443), "the server's port");
  expect(link.userInfo().isEmpty(), "no user information");
  if (offer->notes) {
    expect(!offer->notes->isEmpty(), "notes never blank");
    expect(*offer->notes == offer->notes->trimmed(), "notes trimmed");
  }
  return 0;
}
