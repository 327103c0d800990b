/*
 * Checks that parseProductVersion splits "2.3.4+56" into version "2.3.4" and build number "56",
 * and that text without a plus becomes the version with an empty build number.
 */
#include "platform/version_info.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(VersionInfo, SplitsTheProductVersionAtThePlus) {
  struct Case {
    QString product, version, build;
  } cases[] = {
      {"1.0.0+1", "1.0.0", "1"},
      {"2.3.4+56", "2.3.4", "56"},
      {"1.0.0", "1.0.0", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const AppVersionInfo info = parseProductVersion(c.product);
    EXPECT_EQ(info.version, c.version) << c.product.toStdString();
    EXPECT_EQ(info.buildNumber, c.build) << c.product.toStdString();
  }
}

}  // namespace
}  // namespace quorvel
