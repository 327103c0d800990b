/*
 * Reads typed fields from JSON request bodies, converts instants, makes and checks secrets, and
 * picks the host out of feed links. The body readers go through field(); the optional ones then
 * check kind and limits, and the required ones build on them, adding a 400 for an absent value. A
 * rejected field leaves as the HttpError that fail() throws, so a caller continues only with a
 * usable value. calendarHost instead answers "" for a link it rejects, and its lower-case result
 * is the form isPrivateHost compares with. No call leaves state behind for the next.
 */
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
#include <stdexcept>

namespace quorvel::peer {

namespace {

// Two digits per byte, high half first, so 0x0f gives "0f" and the text is exactly twice as long
// as the data.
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
  // RAND_bytes returns 1 only on success; the buffer must not be used otherwise. This is a
  // runtime_error, not an HttpError, because the request is not at fault.
  if (RAND_bytes(out, size) != 1) throw std::runtime_error("no random bytes");
}

// Applies to new hashes only. Each stored hash carries its own count, so changing this leaves
// existing passwords checkable.
constexpr int passwordIterations = 20000;

// The salt goes in as the text it is stored as, not decoded to bytes; hashing and checking must
// both pass that same text. The 32-byte key becomes 64 digits.
std::string derive(const std::string& password, const std::string& salt, int iterations) {
  unsigned char key[32];
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                    EVP_sha256(), sizeof key, key);
  return hex(key, sizeof key);
}

std::string kindError(const char* key, const char* kind) { return std::string(key) + " must be " + kind; }

}  // namespace

// The pointer refers into body, so it is valid only while body lives unchanged. A body that is not
// an object has no fields here, since find() then returns end().
const json* field(const json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<std::string> optionalText(const json& body, const char* key) {
  const json* value = field(body, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) fail(400, kindError(key, "a text"));
  // Every text the peer keeps has a bound; fields with a tighter one check it themselves.
  if (value->get_ref<const std::string&>().size() > maxTextBytes) fail(400, std::string(key) + " is too long");
  return value->get<std::string>();
}

// Only absence fails: an empty text counts as given and is returned.
std::string requiredText(const json& body, const char* key) {
  auto value = optionalText(body, key);
  if (!value) fail(400, std::string(key) + " is required");
  return *value;
}

std::optional<double> optionalNumber(const json& body, const char* key) {
  const json* value = field(body, key);
  if (!value) return std::nullopt;
  // Whole numbers pass too, so 3 is read as 3.0, but the text "3" is refused.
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
  // The JSON spelling decides: 5 is an integer, 5.0 is not.
  if (!value->is_number_integer()) fail(400, kindError(key, "an integer"));
  const auto n = value->get<std::int64_t>();
  // Both bounds are allowed values: with lo 0 and hi 2, 2 passes and 3 fails.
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

// The size test comes first, so "#fff" fails before its digits are looked at. Both cases of
// letters pass, as in "#1a2B3c".
bool isColor(const std::string& text) {
  return text.size() == 7 && text[0] == '#' &&
         std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string requiredColor(const json& body, const char* key) {
  std::string color = requiredText(body, key);
  if (!isColor(color)) fail(400, std::string(key) + " must be # and six hexadecimal digits");
  return color;
}

// Milliseconds since the epoch, or nothing for unreadable text. An offset in the text is applied;
// without one Qt reads the text as local time.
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

// Returns a rewritten text, not the one sent: "2025-03-07T14:00:00+01:00" becomes
// "2025-03-07T13:00:00.000Z". Equal instants therefore get equal texts.
std::optional<std::string> optionalInstant(const json& body, const char* key) {
  auto text = optionalText(body, key);
  if (!text) return std::nullopt;
  const auto ms = parseInstant(*text);
  if (!ms) fail(400, std::string(key) + " must be an ISO 8601 instant");
  return isoOf(*ms);
}

// Unreadable text counts as 0, the epoch, while a stored value that is not a text makes get()
// throw.
std::int64_t instantOf(const json& stored) { return parseInstant(stored.get<std::string>()).value_or(0); }

// The argument counts random bytes, not characters: 16 gives 32 digits. The buffer caps it at 64
// bytes, so 128 digits.
std::string randomToken(int bytes) {
  unsigned char buffer[64];
  bytes = std::min(bytes, 64);
  randomBytes(buffer, bytes);
  return hex(buffer, static_cast<std::size_t>(bytes));
}

std::string inviteCode() {
  // No 0/O or 1/I: codes are read aloud and typed.
  static const char* alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  unsigned char buffer[10];
  randomBytes(buffer, sizeof buffer);
  std::string code;
  for (int i = 0; i < 10; ++i) {
    if (i == 5) code += '-';
    // The alphabet has 32 characters and 256 is a multiple of 32, so each is equally likely. An
    // alphabet of another length needs this divisor changed, and one that does not divide 256
    // would favour its first characters.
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
  // A fresh salt per call gives equal passwords different hashes, so hashes can only be compared
  // through checkPassword.
  const std::string salt = randomToken(16);
  return {{"salt", salt}, {"iterations", passwordIterations}, {"hash", derive(password, salt, passwordIterations)}};
}

bool checkPassword(const json& stored, const std::string& password) {
  const std::string expected = stored.at("hash").get<std::string>();
  const std::string actual = derive(password, stored.at("salt").get<std::string>(), stored.at("iterations").get<int>());
  // The sizes must match first, because CRYPTO_memcmp reads that many bytes from both. Its running
  // time does not depend on where the texts differ.
  return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

// Read by hand, not by a regular expression: a link may be as long as a request allows.
std::string calendarHost(const std::string& url) {
  if (url.size() > maxUrlBytes) return {};
  // Only the link's characters are lowered, so the prefix must be given in lower case.
  auto startsWithNoCase = [&](const char* prefix) {
    const std::size_t n = std::char_traits<char>::length(prefix);
    return url.size() >= n && std::equal(url.begin(), url.begin() + std::ptrdiff_t(n), prefix, [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  };
  std::size_t at = 0;
  if (startsWithNoCase("https://")) {
    at = 8;
  } else if (startsWithNoCase("webcal://")) {
    at = 9;
  } else {
    return {};
  }
  const std::size_t hostStart = at;
  auto hostChar = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; };
  while (at < url.size() && hostChar(static_cast<unsigned char>(url[at]))) ++at;
  std::string host = url.substr(hostStart, at - hostStart);
  if (host.empty()) return {};
  if (at < url.size() && url[at] == ':') {
    const std::size_t portStart = ++at;
    while (at < url.size() && std::isdigit(static_cast<unsigned char>(url[at]))) ++at;
    // A colon needs one to five digits after it: "a.nl:8443" passes, "a.nl:" does not.
    if (at == portStart || at - portStart > 5) return {};
  }
  if (at < url.size()) {
    if (url[at] != '/' && url[at] != '?' && url[at] != '#') return {};
    if (std::any_of(url.begin() + std::ptrdiff_t(at), url.end(), [](unsigned char c) { return std::isspace(c); }))
      return {};
  }
  // Lowered before the comparison with "localhost" below, so "LOCALHOST" is accepted as well.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  if (host.find('.') == std::string::npos && host != "localhost") return {};
  // Refuses empty name parts, as in ".a.nl", "a.nl." and "a..nl".
  if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string::npos) return {};
  return host;
}

bool isPrivateHost(const std::string& host) {
  bool privateRange = false;
  for (const char* prefix : {"127.", "10.", "0.", "169.254.", "192.168."}) privateRange |= host.starts_with(prefix);
  if (host.starts_with("172.") && host.size() > 7 && host[6] == '.') {
    const int second = (host[4] - '0') * 10 + (host[5] - '0');
    privateRange |= std::isdigit(static_cast<unsigned char>(host[4])) &&
                    std::isdigit(static_cast<unsigned char>(host[5])) && second >= 16 && second <= 31;
  }
  return privateRange || host == "localhost" || host.ends_with(".localhost") || host.ends_with(".local") ||
         host.ends_with(".internal");
}

}  // namespace quorvel::peer
