/*
 * Drives the login screen into a refused sign-in and then a refused registration, and takes a
 * picture of each error in each look.
 */
#include "tests/screens/login/login_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

using LoginPictures = LoginFixture;

// Both modes with an error.
TEST_F(LoginPictures, BothModesWithAnError) {
  server.on("POST", "/api/auth/login", ScriptedReply::json(401, "{}"));
  for (const Look& look : looks({340, 640}, {1000, 860})) {
    theme.setThemeMode(look.mode);
    window.resize(look.size);
    // The round before this one ended in register mode, so each look starts over from sign-in.
    restart();
    openLogin();
    type("login-email", QStringLiteral("ann@example.org"));
    type("login-password", QStringLiteral("geheim-wachtwoord"));
    click("login-server-toggle");
    type("login-server", server.baseUrl());
    pressEnter("login-password");
    // An error line alone is not enough: the picture also waits until the submit button is no
    // longer busy.
    waitUntil([&] { return !errorLine().isEmpty() && !button("login-submit")->isBusy(); });
    shoot(&window, QStringLiteral("login-signin"), look);

    click("login-server-toggle");
    click("login-mode-switch");
    type("login-name", QStringLiteral("Ann de Vries"));
    type("login-password", QStringLiteral("kort"));
    pressEnter("login-password");
    waitUntil([&] { return !errorLine().isEmpty(); });
    shoot(&window, QStringLiteral("login-register"), look);
  }
}

}  // namespace
}  // namespace quorvel::test
