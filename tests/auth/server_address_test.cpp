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
