#include "app/auth/auth_tokens.h"

#include "app/models/json_reader.h"

namespace quorvel {

AuthTokens AuthTokens::fromJson(const nlohmann::json& object) {
  const JsonReader read(object);
  return AuthTokens(read.text("accessToken"), read.text("refreshToken"), read.optionalText("email"));
}

}  // namespace quorvel
