#pragma once

// A session on the test server and a shown window for the login screen and the gate.

#include "app/screens/login/login_screen.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/text/text_field.h"
#include "tests/auth/session_fixture.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/screen_context.h"
#include "tests/support/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <memory>

namespace quorvel::test {

class LoginFixture : public SessionFixture {
protected:
  LoginFixture() {
    loadTestFonts();
    motion::setDurationScale(0.0);
    window.resize(720, 820);
    new QVBoxLayout(&window);
    window.layout()->setContentsMargins(0, 0, 0, 0);
  }
  ~LoginFixture() override { closeScreen(); }

  // Opens the login screen on the session as it stands after its restore.
  LoginScreen* openLogin() {
    restored();
    closeScreen();
    screen = new LoginScreen(context());
    window.layout()->addWidget(screen);
    showActive(&window);
    return static_cast<LoginScreen*>(screen.data());
  }
  void closeScreen() {
    delete screen.data();
    flushDeletes();
  }
  // A new run on a device with nothing stored; the screen goes with the old one.
  void restart() {
    closeScreen();
    container.reset();
    QFile::remove(preferencePath());
    secure = std::make_shared<MemorySecureStore>();
    start();
  }

  TextField* field(const char* key) { return byKey<TextField>(screen, QString::fromLatin1(key)); }
  Button* button(const char* key) { return byKey<Button>(screen, QString::fromLatin1(key)); }
  QLabel* label(const char* key) { return byKey<QLabel>(screen, QString::fromLatin1(key)); }
  // The error line, or "" when it is hidden.
  QString errorLine() {
    QLabel* error = label("login-error");
    return error->isVisibleTo(screen) ? error->text() : QString();
  }
  void type(const char* key, const QString& text) { field(key)->setText(text); }
  void pressEnter(const char* key) { QTest::keyClick(field(key)->lineEdit(), Qt::Key_Return); }
  void click(const char* key) { QTest::mouseClick(button(key), Qt::LeftButton); }
  // The screens' context: the session's container, a frame that is never shown for the navigator and
  // the message bar.
  ScreenContext context() { return screenContext(*container, parts, theme, timers, lifecycle, pickers); }
  nlohmann::json lastBody() {
    const auto all = server.requests();
    return all.empty() ? nlohmann::json() : nlohmann::json::parse(all.back().body);
  }

  ThemeManager theme;
  ManualTimers timers;
  AppLifecycle lifecycle;
  // The container is made anew at a restart.
  Pickers pickers = Pickers::real([this] { return container->read(clockProvider)(); });
  RootFrame parts{nullptr, timers};
  QWidget window;
  QPointer<QWidget> screen;
};

}  // namespace quorvel::test
