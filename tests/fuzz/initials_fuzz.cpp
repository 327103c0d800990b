// A member's initials from any display name: "?" or one or two letters upper-cased, each a whole
// character, never a separator and never half of one.

#include "tests/fuzz/fuzz_support.h"

#include "app/models/board_member.h"

#include <QList>

using namespace quorvel;
using namespace quorvel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString name = QString::fromUtf8(bytesOf(data, size));
  const QString initials = BoardMember({.displayName = name}).initials();
  expect(!initials.isEmpty(), "initials");
  if (initials == QStringLiteral("?")) return 0;
  const QList<uint> characters = initials.toUcs4();
  // Upper-casing may make up to three characters of one ("ß" gives "SS", "ﬃ" gives "FFI").
  expect(characters.size() <= 6, "at most two letters, upper-cased");
  for (const uint c : characters) expect(!QChar::isSpace(c) && c != '.' && c != '_' && c != '-', "no separator");
  expect(!initials.back().isHighSurrogate(), "no half character");
  return 0;
}
