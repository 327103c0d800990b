#pragma once

// Small pieces the peer's request handlers share: failures with a status, reading request bodies
// strictly, instants, secrets.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::peer {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Ends a request with this status and {"error": message}.
struct HttpError {
  int status;
  std::string message;
};

[[noreturn]] inline void fail(int status, std::string message) { throw HttpError{status, std::move(message)}; }

// Fields of a request body. Missing and null are "absent"; a value of another kind is a 400.
const json* field(const json& body, const char* key);
std::string requiredText(const json& body, const char* key);
std::optional<std::string> optionalText(const json& body, const char* key);
double requiredNumber(const json& body, const char* key);
std::optional<double> optionalNumber(const json& body, const char* key);
std::optional<std::int64_t> optionalInteger(const json& body, const char* key, std::int64_t lo, std::int64_t hi);
std::int64_t requiredInteger(const json& body, const char* key, std::int64_t lo, std::int64_t hi);
std::optional<bool> optionalBool(const json& body, const char* key);
bool requiredBool(const json& body, const char* key);
std::string requiredColor(const json& body, const char* key);
bool isColor(const std::string& text);

// Instants: ISO 8601 text in, UTC text with milliseconds out.
std::optional<std::int64_t> parseInstant(const std::string& text);
std::string isoOf(std::int64_t ms);
std::string requiredInstant(const json& body, const char* key);
std::optional<std::string> optionalInstant(const json& body, const char* key);
std::int64_t instantOf(const json& stored);  // a stored ISO text

// Secrets.
std::string randomToken(int bytes);
std::string inviteCode();
std::string sha256Hex(const std::string& text);
json hashPassword(const std::string& password);
bool checkPassword(const json& stored, const std::string& password);

// The longest text any field may hold, and the longest feed link.
inline constexpr std::size_t maxTextBytes = 20000;
inline constexpr std::size_t maxUrlBytes = 2048;

// A feed link's host, or "" when the link is not https (webcal counts as https) or too long.
std::string calendarHost(const std::string& url);
bool isPrivateHost(const std::string& host);

// The demo's cover pictures by name ("keuken", "tegels") as PNG; "" for any other name.
std::string demoCoverPng(const std::string& name);

}  // namespace quorvel::peer
