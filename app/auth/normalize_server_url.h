#pragma once

#include <QString>

namespace quorvel {

// What the user typed as a server address, made into one: trimmed, without trailing "/", and
// with "http://" for a local or private-network host and "https://" for any other when no
// scheme was typed. May give the empty text.
QString normalizeServerUrl(const QString& typed);

}  // namespace quorvel
