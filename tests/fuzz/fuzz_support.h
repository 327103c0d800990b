#pragma once

// What the fuzz targets share: the input read as a server reply, and expectations whose failure
// ends the run with the input kept as a crash.

#include "app/models/json_read_error.h"
#include "app/models/json_reply.h"
#include "platform/reply_text.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace quorvel::fuzz {

inline void expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: expected %s\n", what);
  std::abort();
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The body of a JSON reply as the data client reads it: as UTF-8 bytes, then parsed; none when empty.
inline std::optional<nlohmann::json> replyJson(const uint8_t* data, size_t size) {
  const QByteArray utf8 = replyUtf8(QByteArrayLiteral("application/json"), bytesOf(data, size));
  if (utf8.isEmpty()) return std::nullopt;
  return parseJsonReply(utf8);
}

// Runs read on the reply. An unreadable reply may fail only with a reading error, the failure
// every caller handles; anything else escapes and ends the run.
template <typename Read>
void readReply(const uint8_t* data, size_t size, Read read) {
  try {
    const std::optional<nlohmann::json> reply = replyJson(data, size);
    if (reply) read(*reply);
  } catch (const JsonReadError&) {
  }
}

}  // namespace quorvel::fuzz
