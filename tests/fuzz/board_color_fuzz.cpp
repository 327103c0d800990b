// A colour text of boards, labels, covers and calendars. Without the "#"s it is hexadecimal or
// gives a transparent colour; hexadecimal, its last eight digits after "FF" give alpha, red,
// green and blue. A colour written as text reads back as itself, opaque.

#include "tests/fuzz/fuzz_support.h"

#include "app/theme/board_color.h"

#include <algorithm>

using namespace quorvel;
using namespace quorvel::fuzz;

namespace {

bool isHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(bytesOf(data, size));
  const QColor color = boardColorOf(text);
  expect(color.isValid(), "a valid colour");

  QString digits = QStringLiteral("FF") + QString(text).remove(QLatin1Char('#'));
  if (!std::all_of(digits.cbegin(), digits.cend(), isHexDigit)) {
    expect(color.rgba() == 0, "a transparent colour for a text that is not hexadecimal");
    return 0;
  }
  bool ok = false;
  const uint value = digits.right(8).toUInt(&ok, 16);
  expect(ok && color.rgba() == value, "the last eight digits as alpha, red, green and blue");

  const QString written = colorText(color);
  expect(written.size() == 7 && written.startsWith(QLatin1Char('#')) && written == written.toLower(),
         "\"#\" and six lower-case digits");
  expect(boardColorOf(written).rgba() == (color.rgba() | 0xff000000u), "the written colour to read back, opaque");
  return 0;
}
