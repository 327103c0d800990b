#pragma once

#include <QString>

namespace quorvel {

// What the user typed as a server address, made into one: trimmed, without trailing "/", and
// with "http://" for localhost or a private-network IP literal (IPv4 dotted, or IPv6 in brackets)
// and "https://" for any other host when no scheme was typed. May give the empty text.
QString normalizeServerUrl(const QString& typed);

}  // namespace quorvel
