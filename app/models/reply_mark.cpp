#include "app/models/reply_mark.h"

#include <QByteArray>
#include <QHash>
#include <QTimeZone>

namespace quorvel {

ReplyMark replyMark(QByteArrayView bytes) {
  // The zone's name as the C library and Qt take it (TZ first, then the system's setting).
  const QByteArray zone = QTimeZone::systemTimeZoneId();
  const size_t zoneSeed = qHashBits(zone.constData(), size_t(zone.size()), size_t(0x6d61726b5a6f6e65ULL));
  // Never 0, which would pick the unkeyed hash.
  return ReplyMark(qHashBits(bytes.data(), size_t(bytes.size()), zoneSeed | 1));
}

}  // namespace quorvel
