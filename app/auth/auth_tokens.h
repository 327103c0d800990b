#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvel {

// The answer of a successful sign-in, registration or renewal.
class AuthTokens {
public:
  // Anything but an object holding both tokens as texts fails with JsonReadError.
  static AuthTokens fromJson(const nlohmann::json& object);

  const QString& accessToken() const { return _accessToken; }
  const QString& refreshToken() const { return _refreshToken; }
  // The account's address as the server knows it.
  const std::optional<QString>& email() const { return _email; }

private:
  AuthTokens(QString accessToken, QString refreshToken, std::optional<QString> email)
      : _accessToken(std::move(accessToken)), _refreshToken(std::move(refreshToken)), _email(std::move(email)) {}

  QString _accessToken;
  QString _refreshToken;
  std::optional<QString> _email;
};

}  // namespace quorvel
