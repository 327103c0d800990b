// A reply's body as text, by its "Content-Type" (the input's first line; the body follows). Any
// header and body decode; the header's case does not matter; JSON without a charset is UTF-8 and
// anything else without one is Latin-1, one character per byte. The body as UTF-8 holds the same
// text, and is the body itself when that is UTF-8 by its type.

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
  const QByteArray utf8 = replyUtf8(contentType, body);
  expect(replyUtf8(contentType.toUpper(), body) == utf8, "the header's case not to matter for the UTF-8 either");
  // A decoder can give a lone surrogate, which UTF-8 cannot hold.
  bool wellFormed = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    else if (text[i].isSurrogate())
      wellFormed = false;
  }
  if (wellFormed) expect(QString::fromUtf8(utf8) == text, "the UTF-8 to hold the text");
  if (contentType.toLower().contains("charset")) return 0;
  const QByteArray mimeType = contentType.split(';').value(0).trimmed().toLower();
  const qsizetype slash = mimeType.indexOf('/');
  const QByteArray subtype = mimeType.mid(slash + 1);
  if (slash > 0 && (subtype == "json" || subtype.endsWith("+json"))) {
    expect(text == QString::fromUtf8(body), "JSON to be UTF-8");
    expect(utf8 == body, "JSON's UTF-8 to be its bytes");
  } else {
    expect(text.size() == body.size(), "Latin-1, one character per byte");
  }
  return 0;
}
