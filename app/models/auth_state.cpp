/*
 * Spells a sign-in status as text; the switch covers the three named values, and anything else
 * gives an empty string.
 */
#include "app/models/auth_state.h"

namespace quorvel {

QString toString(AuthStatus status) {
  switch (status) {
    case AuthStatus::loading:
      return QStringLiteral("AuthStatus.loading");
    case AuthStatus::signedOut:
      return QStringLiteral("AuthStatus.signedOut");
    case AuthStatus::signedIn:
      return QStringLiteral("AuthStatus.signedIn");
  }
  return {};
}

}  // namespace quorvel
