#pragma once

#include <QString>

namespace quorvel {

// The built-in server address, an "https" address chosen when the program is built.
QString defaultServerUrl();

}  // namespace quorvel
