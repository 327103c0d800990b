#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

enum class AuthStatus { loading, signedOut, signedIn };

// "AuthStatus." followed by the value's name.
QString toString(AuthStatus status);

// Where the session stands; replaced whole on every change.
struct AuthState {
  AuthStatus status = AuthStatus::loading;
  // The address in use or offered on the login screen.
  QString serverUrl;
  std::optional<QString> email;
  // Shown on the login screen after a session ended because its renewal was refused.
  std::optional<QString> message;

  bool operator==(const AuthState&) const = default;
};

// What a sign-in tells its screen on the way: `storing` when the secure store is asked to keep the
// session (a desktop keyring may first ask the user for its password), `notRemembered` when no
// keyring could keep it, so the session lasts for this run only.
struct SignInSteps {
  std::function<void()> storing;
  std::function<void()> notRemembered;
};

}  // namespace quorvel
