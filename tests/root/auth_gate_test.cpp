/*
 * Follows AuthGate as the auth status changes: a loading page while the stored session is read,
 * the home once signed in, and the login screen once signed out. The fixture puts a secure store
 * in the container whose reads hang until release(), which makes the loading page observable. A
 * test stores a session if it needs one, opens the gate, releases the store and waits for the
 * status, and only then looks at the page. Renewal and sign-in go to the scripted server.
 */
#include "app/root/auth_gate.h"
#include "app/root/root_frame.h"
#include "app/widgets/controls/quorvel_spinner.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "tests/screens/login/login_fixture.h"

#include <QAction>
#include <QCoro/QCoroSignal>

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

using test::LoginFixture;
using test::ScriptedReply;
using test::tokenReply;

// The in-memory store answers at once; this one holds its reads until the test releases them, as a
// keyring that is slow to answer does.
class HeldSecureStore final : public SecureStore {
public:
  explicit HeldSecureStore(std::shared_ptr<MemorySecureStore> inner) : _inner(std::move(inner)) {}
  QCoro::Task<std::optional<QString>> read(QString key) override {
    // A release is not remembered: it resumes the reads waiting at that moment, and a read started
    // later waits for another one. So release() must come after the gate has begun its read.
    co_await qCoro(&_release, &QAction::triggered);
    co_return co_await _inner->read(key);
  }
  // Writes and removals go straight to the inner store; only reads are held.
  QCoro::Task<void> write(QString key, QString value) override { return _inner->write(key, value); }
  QCoro::Task<void> remove(QString key) override { return _inner->remove(key); }
  void release() { _release.trigger(); }

private:
  std::shared_ptr<MemorySecureStore> _inner;
  QAction _release;
};

// The home as the gate sees it: a page with the home's key.
QWidget* homeStub() {
  auto* home = new QWidget;
  home->setObjectName(QStringLiteral("boards-screen"));
  return home;
}

class AuthGateTest : public LoginFixture {
protected:
  // The override is in place before a test body opens the gate. The lambda keeps its own shared
  // pointer, so the store lives as long as the container can ask for it.
  AuthGateTest() {
    container->overrideWith(secureStoreProvider,
                            [store = held](Ref&) -> std::shared_ptr<SecureStore> { return store; });
  }

  // Opens the gate on a fresh run and notes the page it shows after every status change.
  AuthGate* openGate() {
    closeScreen();
    auto* gate = new AuthGate(context(), homeStub);
    screen = gate;
    // The first page is noted by hand, since the listener below only reports later changes.
    pages.push_back(gate->page()->objectName());
    // Registered after the gate is built; the recorded name is right only if the gate has already
    // switched its page when this callback runs.
    watch = container->listen(authProvider, &AuthState::status,
                              [this, gate](AuthStatus) { pages.push_back(gate->page()->objectName()); });
    window.layout()->addWidget(gate);
    test::showActive(&window);
    return gate;
  }

  std::shared_ptr<HeldSecureStore> held = std::make_shared<HeldSecureStore>(secure);
  std::vector<QString> pages;
  // Declared after pages, so it is destroyed before the vector its callback writes to.
  Subscription watch;
};

TEST_F(AuthGateTest, AStoredSessionGoesFromTheSpinnerToTheHomeWithoutTheLoginScreen) {
  storeSession(server.baseUrl(), QStringLiteral("ann@example.org"), QStringLiteral("r-1"));
  AuthGate* gate = openGate();
  // Events run while the read is still held, so the status cannot move on and the spinner page
  // must still be showing.
  QCoreApplication::processEvents();
  EXPECT_EQ(gate->page()->objectName(), QStringLiteral("auth-loading"));
  ASSERT_NE(gate->page()->findChild<QuorvelSpinner*>(), nullptr);
  EXPECT_EQ(gate->page()->findChild<QuorvelSpinner*>()->sizeHint(), QSize(40, 40));
  held->release();
  test::waitUntil([&] { return state().status == AuthStatus::signedIn; });
  // A replaced page may linger until its deferred deletion runs; without this flush the key checks
  // below could still find it.
  test::flushDeletes();
  // The whole list is compared, so a login screen shown even briefly would appear as an extra
  // entry between the two.
  EXPECT_EQ(pages, (std::vector<QString>{QStringLiteral("auth-loading"), QStringLiteral("boards-screen")}));
  EXPECT_FALSE(test::hasKey(gate, QStringLiteral("login-screen")));
  EXPECT_FALSE(test::hasKey(gate, QStringLiteral("auth-loading")));
}

// With no stored address the restore ends before the first frame, so the spinner is not seen.
TEST_F(AuthGateTest, NothingStoredGoesToTheLoginScreen) {
  AuthGate* gate = openGate();
  // The store is never released here, so this wait ends only because the restore finishes without
  // a held read.
  test::waitUntil([&] { return state().status == AuthStatus::signedOut; });
  test::flushDeletes();
  EXPECT_EQ(pages.back(), QStringLiteral("login-screen"));
  EXPECT_EQ(gate->page()->objectName(), QStringLiteral("login-screen"));
  EXPECT_FALSE(test::hasKey(gate, QStringLiteral("boards-screen")));
  // isVisibleTo() looks at the hidden flags between the notice and the gate, whether or not the
  // window itself is on screen.
  EXPECT_FALSE(test::byKey<QWidget>(gate, QStringLiteral("login-notice"))->isVisibleTo(gate));
}

TEST_F(AuthGateTest, ARefusedRenewalShowsTheLoginScreenWithTheNoticeUntilTheNextSignIn) {
  storeSession(server.baseUrl(), QStringLiteral("ann@example.org"), QStringLiteral("r-1"));
  // The stored session still signs in at first; this refusal takes effect when the test asks for a
  // renewal below.
  server.on("POST", "/api/auth/refresh", ScriptedReply::json(401, "{}"));
  server.on("POST", "/api/auth/login", tokenReply("a-2", "r-2"));
  AuthGate* gate = openGate();
  held->release();
  test::waitUntil([&] { return state().status == AuthStatus::signedIn; });
  // The task is detached because its outcome is observed through the auth status, which falls back
  // to signedOut after the 401.
  detach(auth()->refreshTokens());
  test::waitUntil([&] { return state().status == AuthStatus::signedOut; });
  test::flushDeletes();

  EXPECT_EQ(gate->page()->objectName(), QStringLiteral("login-screen"));
  EXPECT_TRUE(button("login-submit")->isVisible());
  EXPECT_TRUE(test::byKey<QWidget>(gate, QStringLiteral("login-notice"))->isVisibleTo(gate));
  EXPECT_EQ(label("login-notice-text")->text(), QStringLiteral("Je sessie is verlopen. Log opnieuw in."));
  // The address and server survive the refused renewal, so only the password has to be typed
  // again.
  EXPECT_EQ(field("login-email")->text(), QStringLiteral("ann@example.org"));
  EXPECT_EQ(field("login-server")->text(), server.baseUrl());

  // A mode switch clears the form's error, not the notice.
  pressEnter("login-password");
  EXPECT_EQ(errorLine(), QStringLiteral("Vul je wachtwoord in."));
  click("login-mode-switch");
  EXPECT_EQ(errorLine(), QString());
  EXPECT_TRUE(test::byKey<QWidget>(gate, QStringLiteral("login-notice"))->isVisibleTo(gate));
  // The second switch returns the form to sign-in mode, which the password entry below needs.
  click("login-mode-switch");

  type("login-password", QStringLiteral("password-1"));
  pressEnter("login-password");
  test::waitUntil([&] { return state().status == AuthStatus::signedIn; });
  test::flushDeletes();
  EXPECT_EQ(gate->page()->objectName(), QStringLiteral("boards-screen"));
  // The message must be cleared along with the sign-in, or the old notice could return at the next
  // sign-out.
  EXPECT_EQ(state().message, std::nullopt);
}

TEST_F(AuthGateTest, AsTheRootsFirstPageTheLoginScreenOpensWithTheEmailFieldFocused) {
  RootFrame frame;
  frame.resize(720, 820);
  // Here the gate is a page of a real navigator instead of a child of the fixture's window, so the
  // focus has to survive being pushed and then having the loading page replaced.
  detach(frame.navigator().pushPage(
      new AuthGate(test::screenContext(*container, frame, theme, timers, lifecycle, pickers), homeStub)));
  // A widget reports focus only in an active window, so the frame is activated before the check.
  test::showActive(&frame);
  test::waitUntil([&] { return state().status == AuthStatus::signedOut; });
  test::waitUntil([&] { return test::hasKey(&frame, QStringLiteral("login-email")); });
  // Gives queued focus changes a chance to run once the email field exists.
  QCoreApplication::processEvents();
  EXPECT_TRUE(test::byKey<TextField>(&frame, QStringLiteral("login-email"))->lineEdit()->hasFocus());
}

}  // namespace
}  // namespace quorvel
