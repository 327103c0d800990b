#include "app/auth/default_server_url.h"
#include "app/auth/normalize_server_url.h"
#include "app/auth/server_request_url.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct Typed {
  const char* typed;
  const char* address;
};

TEST(NormalizeServerUrl, MakesAnAddressOfWhatWasTyped) {
  const Typed cases[] = {
      {"  192.168.1.20:80//  ", "http://192.168.1.20:80"},
      {"localhost:80/api/", "http://localhost:80/api"},
      {"localhost", "http://localhost"},
      {"LOCALHOST", "https://LOCALHOST"},
      {"10.0.2.2:3000", "http://10.0.2.2:3000"},
      {"10.1.2.3", "http://10.1.2.3"},
      {"172.16.0.9", "http://172.16.0.9"},
      {"172.31.255.1", "http://172.31.255.1"},
      {"172.15.0.9", "https://172.15.0.9"},
      {"172.32.0.1", "https://172.32.0.1"},
      {"127.0.0.1", "http://127.0.0.1"},
      {"11.0.0.1", "https://11.0.0.1"},
      {"192.169.0.1", "https://192.169.0.1"},
      {"plan.example/quorvel/", "https://plan.example/quorvel"},
      {"plan.example:8443", "https://plan.example:8443"},
      // A typed scheme stays as typed, also a wrong one: the request refuses it later.
      {"http://plan.example/", "http://plan.example"},
      {"HTTPS://plan.example", "HTTPS://plan.example"},
      {"ftp://plan.example//", "ftp://plan.example"},
      {" \t ", ""},
      {"///", ""},
      {"", ""},
  };
  for (const Typed& c : cases)
    EXPECT_EQ(normalizeServerUrl(QString::fromUtf8(c.typed)), QString::fromUtf8(c.address)) << c.typed;
}

TEST(NormalizeServerUrl, GivesHttpOnlyToLocalhostAndPrivateIpLiterals) {
  const Typed cases[] = {
      // Names that only begin like a private address are names.
      {"10.evil.example.com", "https://10.evil.example.com"},
      {"127.attacker.net", "https://127.attacker.net"},
      {"192.168.1.evil.example", "https://192.168.1.evil.example"},
      {"172.16.0.9.example.org:8080", "https://172.16.0.9.example.org:8080"},
      {"localhost.example.com", "https://localhost.example.com"},
      // Not the one dotted spelling of an address: octal to some resolvers, shorthand to others.
      {"010.0.0.1", "https://010.0.0.1"},
      {"127.1", "https://127.1"},
      {"10.0.0.256", "https://10.0.0.256"},
      {"10.0.0.1.", "https://10.0.0.1."},
      {"user@10.0.0.1", "https://user@10.0.0.1"},
      // IPv6 literals keep their brackets and port.
      {"[::1]:8080", "http://[::1]:8080"},
      {"[::1]", "http://[::1]"},
      {"[fd12:3456::1]:3000/api/", "http://[fd12:3456::1]:3000/api"},
      {"[2001:db8::1]:8080", "https://[2001:db8::1]:8080"},
      {"[::ffff:8.8.8.8]", "https://[::ffff:8.8.8.8]"},
      {"10.0.0.1:8080/api", "http://10.0.0.1:8080/api"},
      {"192.168.0.1", "http://192.168.0.1"},
  };
  for (const Typed& c : cases)
    EXPECT_EQ(normalizeServerUrl(QString::fromUtf8(c.typed)), QString::fromUtf8(c.address)) << c.typed;
}

TEST(ServerRequestUrl, RefusesAddressesWithUserInformation) {
  for (const char* wrong : {"http://user:secret@plan.example", "https://user@plan.example", "https://@plan.example",
                            "http://a%40b:c@127.0.0.1:8080", "https://:secret@plan.example"})
    EXPECT_THROW(serverRequestUrl(QString::fromUtf8(wrong), "/api/auth/login"), ServerAddressException) << wrong;
  EXPECT_EQ(serverRequestUrl("http://[::1]:8080", "/a@b").port(), 8080);
  EXPECT_EQ(serverRequestUrl(normalizeServerUrl("[::1]:8080"), "/api").toString(), "http://[::1]:8080/api");
}

TEST(ServerRequestUrl, AcceptsOnlyParseableWebAddresses) {
  EXPECT_EQ(serverRequestUrl("http://127.0.0.1:8080", "/api/boards?x=1").toString(),
            "http://127.0.0.1:8080/api/boards?x=1");
  EXPECT_EQ(serverRequestUrl("HTTPS://plan.example", "/a").scheme(), "https");
  for (const char* wrong : {"file:///etc", "ftp://plan.example", "data://x", "https://plan.example:port",
                            "https://exa mple.org", "https://[::1", "plan.example"})
    EXPECT_THROW(serverRequestUrl(QString::fromUtf8(wrong), "/api/auth/login"), ServerAddressException) << wrong;
}

TEST(DefaultServerUrl, IsAnHttpsAddressWithoutTrailingSlash) {
  const QString address = defaultServerUrl();
  EXPECT_TRUE(address.startsWith("https://")) << address.toStdString();
  EXPECT_FALSE(address.endsWith('/'));
  EXPECT_EQ(normalizeServerUrl(address), address);
}

}  // namespace
}  // namespace quorvel
