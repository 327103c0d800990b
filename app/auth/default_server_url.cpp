/*
 * Gives the server address compiled in; without one the build stops.
 */
#include "app/auth/default_server_url.h"

#ifndef QUORVEL_DEFAULT_SERVER_URL
#error "QUORVEL_DEFAULT_SERVER_URL is set by the build"
#endif

namespace quorvel {

QString defaultServerUrl() { return QStringLiteral(QUORVEL_DEFAULT_SERVER_URL); }

}  // namespace quorvel
