// A reply's body as text, by its "Content-Type" (the input's first line; the body follows). Any
// header and body decode; the header's case does not matter; JSON without a charset is UTF-8 and
// anything else without one is Latin-1, one character per byte.

#include "tests/fuzz/fuzz_support.h"

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input = bytesOf(data, size);
  const qsizetype newline = input.indexOf('\n');
  const QByteArray contentType = newline < 0 ? input : input.left(newline);
  const QByteArray body = newline < 0 ? QByteArray() : input.mid(newline + 1);

  const QString text = decodeReplyText(contentType, body);
  expect(decodeReplyText(contentType.toUpper(), body) == text, "the header's case not to matter");
  if (contentType.toLower().contains("charset")) return 0;
  const QByteArray mimeType = contentType.split(';').value(0).trimmed().toLower();
  const qsizetype slash = mimeType.indexOf('/');
  const QByteArray subtype = mimeType.mid(slash + 1);
  if (slash > 0 && (subtype == "json" || subtype.endsWith("+json"))) {
    expect(text == QString::fromUtf8(body), "JSON to be UTF-8");
  } else {
    expect(text.size() == body.size(), "Latin-1, one character per byte");
  }
  return 0;
}
