#include "tests/peer/peer_support.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <stdexcept>

namespace quorvel::peer {

namespace {

std::string hex(const unsigned char* data, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

void randomBytes(unsigned char* out, int size) {
  if (RAND_bytes(out, size) != 1) throw std::runtime_error("no random bytes");
}

constexpr int passwordIterations = 20000;

std::string derive(const std::string& password, const std::string& salt, int iterations) {
  unsigned char key[32];
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                    EVP_sha256(), sizeof key, key);
  return hex(key, sizeof key);
}

std::string kindError(const char* key, const char* kind) { return std::string(key) + " must be " + kind; }

}  // namespace

const json* field(const json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<std::string> optionalText(const json& body, const char* key) {
  const json* value = field(body, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) fail(400, kindError(key, "a text"));
  return value->get<std::string>();
}

std::string requiredText(const json& body, const char* key) {
  auto value = optionalText(body, key);
  if (!value) fail(400, std::string(key) + " is required");
  return *value;
}

std::optional<double> optionalNumber(const json& body, const char* key) {
  const json* value = field(body, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) fail(400, kindError(key, "a number"));
  return value->get<double>();
}

double requiredNumber(const json& body, const char* key) {
  auto value = optionalNumber(body, key);
  if (!value) fail(400, std::string(key) + " is required");
  return *value;
}

std::optional<std::int64_t> optionalInteger(const json& body, const char* key, std::int64_t lo, std::int64_t hi) {
  const json* value = field(body, key);
  if (!value) return std::nullopt;
  if (!value->is_number_integer()) fail(400, kindError(key, "an integer"));
  const auto n = value->get<std::int64_t>();
  if (n < lo || n > hi) fail(400, std::string(key) + " is out of range");
  return n;
}

std::int64_t requiredInteger(const json& body, const char* key, std::int64_t lo, std::int64_t hi) {
  auto value = optionalInteger(body, key, lo, hi);
  if (!value) fail(400, std::string(key) + " is required");
  return *value;
}

std::optional<bool> optionalBool(const json& body, const char* key) {
  const json* value = field(body, key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) fail(400, kindError(key, "true or false"));
  return value->get<bool>();
}

bool requiredBool(const json& body, const char* key) {
  auto value = optionalBool(body, key);
  if (!value) fail(400, std::string(key) + " is required");
  return *value;
}

bool isColor(const std::string& text) {
  static const std::regex pattern("^#[0-9A-Fa-f]{6}$");
  return std::regex_match(text, pattern);
}

std::string requiredColor(const json& body, const char* key) {
  std::string color = requiredText(body, key);
  if (!isColor(color)) fail(400, std::string(key) + " must be # and six hexadecimal digits");
  return color;
}

std::optional<std::int64_t> parseInstant(const std::string& text) {
  const QDateTime parsed = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return parsed.toMSecsSinceEpoch();
}

std::string isoOf(std::int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

std::string requiredInstant(const json& body, const char* key) {
  auto value = optionalInstant(body, key);
  if (!value) fail(400, std::string(key) + " is required");
  return *value;
}

std::optional<std::string> optionalInstant(const json& body, const char* key) {
  auto text = optionalText(body, key);
  if (!text) return std::nullopt;
  const auto ms = parseInstant(*text);
  if (!ms) fail(400, std::string(key) + " must be an ISO 8601 instant");
  return isoOf(*ms);
}

std::int64_t instantOf(const json& stored) { return parseInstant(stored.get<std::string>()).value_or(0); }

std::string randomToken(int bytes) {
  unsigned char buffer[64];
  bytes = std::min(bytes, 64);
  randomBytes(buffer, bytes);
  return hex(buffer, static_cast<std::size_t>(bytes));
}

std::string inviteCode() {
  // No 0/O or 1/I: codes are read aloud and typed.
  static const char* alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  unsigned char buffer[8];
  randomBytes(buffer, sizeof buffer);
  std::string code;
  for (int i = 0; i < 8; ++i) {
    if (i == 4) code += '-';
    code += alphabet[buffer[i] % 32];
  }
  return code;
}

std::string sha256Hex(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return hex(digest, sizeof digest);
}

json hashPassword(const std::string& password) {
  const std::string salt = randomToken(16);
  return {{"salt", salt}, {"iterations", passwordIterations}, {"hash", derive(password, salt, passwordIterations)}};
}

bool checkPassword(const json& stored, const std::string& password) {
  const std::string expected = stored.at("hash").get<std::string>();
  const std::string actual = derive(password, stored.at("salt").get<std::string>(), stored.at("iterations").get<int>());
  return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

std::string calendarHost(const std::string& url) {
  static const std::regex pattern(R"(^(?:https|webcal)://([A-Za-z0-9.-]+)(?::[0-9]{1,5})?(?:[/?#][^\s]*)?$)",
                                  std::regex::icase);
  std::smatch match;
  if (!std::regex_match(url, match, pattern)) return {};
  std::string host = match[1].str();
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  if (host.find('.') == std::string::npos && host != "localhost") return {};
  if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string::npos) return {};
  return host;
}

bool isPrivateHost(const std::string& host) {
  static const std::regex privateAddress(R"(^(127\.|10\.|0\.|169\.254\.|192\.168\.|172\.(1[6-9]|2[0-9]|3[01])\.).*)");
  return host == "localhost" || host.ends_with(".localhost") || host.ends_with(".local") ||
         host.ends_with(".internal") || std::regex_match(host, privateAddress);
}

}  // namespace quorvel::peer
