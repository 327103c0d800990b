/*
 * Walks the login screen through a refused sign-in, a refused registration and a narrow window,
 * saving a picture of each, once per theme mode. The test server answers the sign-in with 401,
 * while the registration is stopped by its four-letter password. Each pass calls restart() after
 * setting the theme, so the screen is opened afresh in that mode.
 */
#include "tests/screens/login/login_fixture.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::LoginFixture;
using test::ScriptedReply;

// Pictures of both modes with an error, in light and dark, written to build/tests/screenshots for a
// person to look at.
class LoginScreenshots : public LoginFixture {};

TEST_F(LoginScreenshots, BothModesWithAnErrorInLightAndDark) {
  server.on("POST", "/api/auth/login", ScriptedReply::json(401, "{}"));
  window.resize(720, 860);
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    const QString name = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    theme.setThemeMode(mode);
    restart();
    openLogin();
    type("login-email", QStringLiteral("ann@example.org"));
    type("login-password", QStringLiteral("geheim-wachtwoord"));
    click("login-server-toggle");
    type("login-server", server.baseUrl());
    pressEnter("login-password");
    // Both conditions matter: the error must be there and the button no longer busy, or the
    // picture could catch the request still under way.
    test::waitUntil([&] { return !errorLine().isEmpty() && !button("login-submit")->isBusy(); });
    QCoreApplication::processEvents();
    QImage picture = window.grab().toImage();
    ASSERT_TRUE(picture.save(test::screenshotDir() + QStringLiteral("/login-signin-%1.png").arg(name)));
    EXPECT_EQ(picture.pixelColor(4, 4), theme.palette().background);

    click("login-server-toggle");
    click("login-mode-switch");
    type("login-name", QStringLiteral("Ann de Vries"));
    type("login-password", QStringLiteral("kort"));
    pressEnter("login-password");
    ASSERT_EQ(errorLine(), QStringLiteral("Kies een wachtwoord van minstens 10 tekens."));
    QCoreApplication::processEvents();
    picture = window.grab().toImage();
    ASSERT_TRUE(picture.save(test::screenshotDir() + QStringLiteral("/login-register-%1.png").arg(name)));

    // Narrow and low: the mode switch wraps and the column scrolls.
    window.resize(340, 560);
    QCoreApplication::processEvents();
    picture = window.grab().toImage();
    ASSERT_TRUE(picture.save(test::screenshotDir() + QStringLiteral("/login-narrow-%1.png").arg(name)));
    // Both buttons would be equally high on one line of text, so a higher mode switch shows that
    // it wrapped.
    EXPECT_GT(button("login-mode-switch")->height(), button("login-server-toggle")->height());
    // The size is set once before the loop, so the dark pass needs it put back here.
    window.resize(720, 860);
  }
}

}  // namespace
}  // namespace quorvel
