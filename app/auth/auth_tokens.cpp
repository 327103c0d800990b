#include "app/auth/auth_tokens.h"

namespace quorvel {

namespace {

QString text(const nlohmann::json& object, const char* key) {
  return QString::fromStdString(object.at(key).get<std::string>());
}

}  // namespace

AuthTokens AuthTokens::fromJson(const nlohmann::json& object) {
  // at() on anything but an object is a type error too.
  std::optional<QString> email;
  if (object.is_object()) {
    const auto it = object.find("email");
    if (it != object.end() && !it->is_null()) email = QString::fromStdString(it->get<std::string>());
  }
  return AuthTokens(text(object, "accessToken"), text(object, "refreshToken"), std::move(email));
}

}  // namespace quorvel
