/*
 * Tests the login screen from the outside: a test types into the fields, presses Enter or clicks,
 * and reads the error line, the session's state and the requests the test server recorded. Replies
 * come from a table by path that a test changes before it submits. A submission runs on through
 * the event loop, so a test waits for the signed-in state or for the submit button to stop being
 * busy before it reads the outcome. Where one test submits case after case, restart() comes first
 * in each, so that no session, stored address or screen carries over.
 */
#include "tests/screens/login/login_fixture.h"
#include "tests/support/tls_server.h"

#include "app/widgets/frame/message_bar.h"
#include "platform/secure_store_provider.h"
#include "tests/support/await.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QHash>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::LoginFixture;
using test::ScriptedReply;
using test::tokenReply;

class LoginScreenTest : public LoginFixture {
protected:
  // The sign-in routes answer with tokens until a case sets another answer.
  void SetUp() override {
    answer("/api/auth/login", tokenReply("a-1", "r-1"));
    answer("/api/auth/register", tokenReply("a-1", "r-1", 201));
    // The table is read anew at each request, so a reply set later counts from the next request
    // on. Only the path is compared, not the method, and a path without an entry gets a 404.
    server.setFallback([this](const test::RecordedRequest& request) {
      std::lock_guard lock(_mutex);
      const auto found = _answers.find(request.path);
      return found == _answers.end() ? ScriptedReply::json(404, "{}") : found->second;
    });
  }
  void answer(const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(_mutex);
    _answers[path] = std::move(reply);
  }
  // Fills the form on a fresh screen, in sign-in or register mode, aimed at the test server.
  void fill(bool registering, const QString& email, const QString& password) {
    openLogin();
    // openLogin() builds a new screen and a new screen starts in sign-in mode, so one click is
    // enough to reach the register mode.
    if (registering) click("login-mode-switch");
    type("login-email", email);
    type("login-password", password);
    type("login-server", server.baseUrl());
  }

private:
  // Guards _answers, which the test writes and the server's callback reads. The callback copies
  // the reply out while it still has the lock.
  std::mutex _mutex;
  std::map<std::string, ScriptedReply> _answers;
};

TEST_F(LoginScreenTest, TheFormChecksWhatWasTypedBeforeAnythingIsSent) {
  struct Case {
    bool registering;
    QString email;
    QString password;
    std::optional<QString> refusal;  // none: sent
  };
  const QString tooShort = QStringLiteral("Kies een wachtwoord van minstens 10 tekens.");
  // The length rule is for new passwords only: "x" is sent at a sign-in, while at a registration
  // nine characters are refused and ten are sent. Ten spaces pass as well, because a password is
  // not trimmed; an address is, so one of only spaces counts as empty. An empty password has its
  // own text at a sign-in and falls under the length rule at a registration.
  const Case cases[] = {
      {false, QStringLiteral("  ann@example.org \t"), QStringLiteral("x"), std::nullopt},
      {false, QStringLiteral("ann.example.org"), QStringLiteral("password-1"),
       QStringLiteral("Vul een geldig e-mailadres in.")},
      {true, QStringLiteral("   "), QStringLiteral("password-1"), QStringLiteral("Vul een geldig e-mailadres in.")},
      {true, QStringLiteral("ann@example.org"), QStringLiteral("123456789"), tooShort},
      {true, QStringLiteral("ann@example.org"), QStringLiteral("1234567890"), std::nullopt},
      {true, QStringLiteral("ann@example.org"), QStringLiteral("          "), std::nullopt},
      // Counted in UTF-16 units: five faces are ten.
      {true, QStringLiteral("ann@example.org"), QString::fromUtf8("😀😀😀😀😀"), std::nullopt},
      {false, QStringLiteral("ann@example.org"), QString(), QStringLiteral("Vul je wachtwoord in.")},
      {true, QStringLiteral("ann@example.org"), QString(), tooShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email.toStdString() + " / " + c.password.toStdString() + (c.registering ? " (register)" : ""));
    // A case before this one may have ended signed in. The new container, the removed preferences
    // and the empty secure store make every case start signed out.
    restart();
    server.clearRequests();
    fill(c.registering, c.email, c.password);
    pressEnter("login-password");
    if (c.refusal) {
      // A refusal has no answer to wait for. One turn of the loop lets a request sent by mistake
      // get under way before the count is read.
      QCoreApplication::processEvents();
      EXPECT_EQ(errorLine(), *c.refusal);
      EXPECT_EQ(server.requestCount(), 0u);
      EXPECT_FALSE(button("login-submit")->isBusy());
      continue;
    }
    test::waitUntil([&] { return state().status == AuthStatus::signedIn; });
    // An assertion, because front() below needs a request to be there.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests().front().path, c.registering ? "/api/auth/register" : "/api/auth/login");
    EXPECT_EQ(lastBody()["email"], "ann@example.org");
    // Compared whole and as a QString, so the ten spaces and the five faces have to survive the
    // way to JSON and back.
    EXPECT_EQ(QString::fromStdString(lastBody()["password"].get<std::string>()), c.password);
    EXPECT_EQ(errorLine(), QString());
  }
}

TEST_F(LoginScreenTest, WhileBusyASecondEnterSendsNothingAndOnlyTheSubmitAndModeSwitchAreDisabled) {
  // The gate holds back the reply and not the request. Once reached() is true the server has the
  // request, so the sign-in is certainly running during the checks that follow.
  auto held = std::make_shared<test::ReplyGate>();
  auto reply = tokenReply("a-1", "r-1");
  reply.gate = held;
  // A route of its own with the gated reply, in place of the one from the table.
  server.on("POST", "/api/auth/login", reply);
  fill(false, QStringLiteral("ann@example.org"), QStringLiteral("password-1"));
  pressEnter("login-password");
  test::waitUntil([&] { return held->reached(); });

  EXPECT_TRUE(button("login-submit")->isBusy());
  EXPECT_FALSE(button("login-mode-switch")->isEnabled());
  EXPECT_TRUE(button("login-server-toggle")->isEnabled());
  EXPECT_TRUE(field("login-password")->isEnabled());
  // The fields stay enabled and still take Enter, so the screen itself has to drop these
  // submissions; a disabled button alone would not stop them.
  pressEnter("login-password");
  pressEnter("login-server");
  click("login-submit");
  // An edit made meanwhile does not change the request already sent.
  type("login-email", QStringLiteral("other@example.org"));
  // A second request would start here, while the first is still held, and would show in the count
  // at the end.
  QCoreApplication::processEvents();

  held->release();
  test::waitUntil([&] { return state().status == AuthStatus::signedIn; });
  EXPECT_EQ(requestsTo("/api/auth/login"), 1u);
  EXPECT_EQ(lastBody()["email"], "ann@example.org");
  EXPECT_EQ(state().email, QStringLiteral("ann@example.org"));
}

TEST_F(LoginScreenTest, StartsFromTheStoredAddressesAndSendsTheServerFieldAlsoWhileHidden) {
  restart();
  // Stored before openLogin(), which lets the session restore itself first and builds the screen
  // on the result.
  storeSession(server.baseUrl(), QStringLiteral("bo@example.org"), std::nullopt);
  openLogin();
  EXPECT_EQ(field("login-email")->text(), QStringLiteral("bo@example.org"));
  EXPECT_FALSE(field("login-server")->isVisibleTo(screen));
  EXPECT_EQ(button("login-server-toggle")->text(), QStringLiteral("Server"));

  click("login-server-toggle");
  EXPECT_TRUE(field("login-server")->isVisibleTo(screen));
  EXPECT_EQ(field("login-server")->text(), server.baseUrl());
  EXPECT_EQ(button("login-server-toggle")->text(), QStringLiteral("Server verbergen"));
  // Hidden again before the submission: the sign-in below succeeds only when the address comes out
  // of a field that cannot be seen.
  click("login-server-toggle");
  EXPECT_FALSE(field("login-server")->isVisibleTo(screen));

  type("login-password", QStringLiteral("password-1"));
  pressEnter("login-password");
  test::waitUntil([&] { return state().status == AuthStatus::signedIn; });
  EXPECT_EQ(requestsTo("/api/auth/login"), 1u);
  EXPECT_EQ(lastBody()["email"], "bo@example.org");
  EXPECT_EQ(state().serverUrl, server.baseUrl());
}

TEST_F(LoginScreenTest, TheModeSwitchKeepsEveryFieldAndClearsTheError) {
  openLogin();
  EXPECT_EQ(label("login-subtitle")->text(), QStringLiteral("Log in om je borden te zien."));
  EXPECT_EQ(button("login-submit")->text(), QStringLiteral("Inloggen"));
  EXPECT_EQ(button("login-mode-switch")->text(), QStringLiteral("Nog geen account? Maak er een"));
  EXPECT_FALSE(field("login-name")->isVisibleTo(screen));

  click("login-mode-switch");
  EXPECT_EQ(label("login-subtitle")->text(), QStringLiteral("Maak een account om te beginnen."));
  EXPECT_EQ(button("login-submit")->text(), QStringLiteral("Account maken"));
  EXPECT_EQ(button("login-mode-switch")->text(), QStringLiteral("Heb je al een account? Inloggen"));
  ASSERT_TRUE(field("login-name")->isVisibleTo(screen));
  type("login-name", QStringLiteral("Ann de Vries"));
  type("login-email", QStringLiteral("ann@example.org"));
  // Five characters are refused in register mode without a request, which gives the mode switch an
  // error to clear.
  type("login-password", QStringLiteral("short"));
  pressEnter("login-password");
  EXPECT_EQ(errorLine(), QStringLiteral("Kies een wachtwoord van minstens 10 tekens."));

  click("login-mode-switch");
  EXPECT_EQ(errorLine(), QString());
  EXPECT_FALSE(field("login-name")->isVisibleTo(screen));
  // Back in register mode the name has to be there still: the switch hides the field but does not
  // empty it.
  click("login-mode-switch");
  EXPECT_EQ(field("login-name")->text(), QStringLiteral("Ann de Vries"));
  EXPECT_EQ(field("login-email")->text(), QStringLiteral("ann@example.org"));
  EXPECT_EQ(field("login-password")->text(), QStringLiteral("short"));

  // Eleven characters, enough for the length rule that refused the earlier text.
  type("login-password", QStringLiteral("password-10"));
  type("login-server", server.baseUrl());
  pressEnter("login-password");
  test::waitUntil([&] { return state().status == AuthStatus::signedIn; });
  EXPECT_EQ(lastBody()["displayName"], "Ann de Vries");
}

TEST_F(LoginScreenTest, EverySignInFailureShowsItsMessageUnchangedAndKeepsTheTexts) {
  struct Case {
    const char* path;
    int status;
    QString server;  // empty: the test server
    QString message;
  };
  // A status of 0 scripts no answer, as these cases never get one: the address of spaces is
  // refused by the app itself, and on port 1 of the own machine normally nothing listens, so the
  // connection is refused.
  const Case cases[] = {
      {"/api/auth/login", 401, {}, QStringLiteral("Onjuist e-mailadres of wachtwoord.")},
      {"/api/auth/register", 409, {}, QStringLiteral("Er bestaat al een account met dit e-mailadres.")},
      {"/api/auth/login", 429, {}, QStringLiteral("Te veel pogingen. Probeer het over een kwartier opnieuw.")},
      {"/api/auth/login", 500, {}, QStringLiteral("De server gaf een onverwachte fout (500).")},
      {"/api/auth/login", 0, QStringLiteral("   "), QStringLiteral("Vul het adres van je server in.")},
      {"/api/auth/login", 0, QStringLiteral("http://127.0.0.1:1"),
       QStringLiteral("Kan de server niet bereiken. Controleer het adres en je verbinding.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    restart();
    if (c.status) answer(c.path, ScriptedReply::json(c.status, R"({"error":"nee"})"));
    const bool registering = std::string(c.path) == "/api/auth/register";
    fill(registering, QStringLiteral("ann@example.org"), QStringLiteral("password-10"));
    // After fill(), which puts the test server's address into the same field.
    if (!c.server.isEmpty()) type("login-server", c.server);
    pressEnter("login-password");
    // This holds only because the button turns busy within the key press itself. If it did so a
    // turn later, the wait would end at once and the error line would be read too early.
    test::waitUntil([&] { return !button("login-submit")->isBusy(); });
    EXPECT_EQ(errorLine(), c.message);
    EXPECT_EQ(state().status, AuthStatus::signedOut);
    EXPECT_EQ(field("login-email")->text(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(field("login-password")->text(), QStringLiteral("password-10"));
    EXPECT_TRUE(button("login-mode-switch")->isEnabled());
  }
}

// A server whose certificate the system does not trust is named as such, not as one out of reach.
TEST_F(LoginScreenTest, AnUntrustedCertificateSaysSoAndSendsNothing) {
  test::UntrustedTlsServer tls;
  fill(false, QStringLiteral("ann@example.org"), QStringLiteral("password-10"));
  type("login-server", tls.baseUrl());
  pressEnter("login-password");
  test::waitUntil([&] { return !button("login-submit")->isBusy(); });
  EXPECT_EQ(errorLine(), QStringLiteral("De server gebruikt een certificaat dat niet vertrouwd wordt."));
  EXPECT_EQ(state().status, AuthStatus::signedOut);
  // The connection breaks off in the TLS handshake, before any HTTP is written, so the address and
  // the password have not left the app.
  EXPECT_EQ(tls.requestCount(), 0);
}

TEST_F(LoginScreenTest, AnUnreadableTokenReplyShowsThatItFailed) {
  // The status says success, but the body has an access token and no refresh token. Such a reply
  // must not count as a sign-in.
  answer("/api/auth/login", ScriptedReply::json(200, R"({"accessToken":"a-1"})"));
  fill(false, QStringLiteral("ann@example.org"), QStringLiteral("password-1"));
  click("login-submit");
  test::waitUntil([&] { return !button("login-submit")->isBusy(); });
  EXPECT_EQ(errorLine(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_EQ(state().status, AuthStatus::signedOut);
}

TEST_F(LoginScreenTest, TheKeyboardWalksTheFormAndThePasswordCanBeShown) {
  openLogin();
  QLineEdit* email = field("login-email")->lineEdit();
  EXPECT_TRUE(email->hasFocus());
  // Enter goes to the next visible field: from the address to the password here, and to the name
  // first once the register mode shows it.
  pressEnter("login-email");
  EXPECT_TRUE(field("login-password")->lineEdit()->hasFocus());
  click("login-mode-switch");
  email->setFocus();
  pressEnter("login-email");
  EXPECT_TRUE(field("login-name")->lineEdit()->hasFocus());
  pressEnter("login-name");
  EXPECT_TRUE(field("login-password")->lineEdit()->hasFocus());
  // The name stops at 60 UTF-16 units, never between the halves of a pair, typed or pasted.
  for (const auto& [typed, kept] :
       {std::pair{QString(70, u'a'), QString(60, u'a')},
        std::pair{QString(59, u'a') + QString::fromUtf8("😀b"), QString(59, u'a')},
        std::pair{QString::fromUtf8("😀").repeated(31), QString::fromUtf8("😀").repeated(30)}}) {
    // insert() hands the text over at once, as a paste does. After 59 letters the face would need
    // units 60 and 61, so it is dropped whole, and the b behind it goes too. The 31 faces are 62
    // units, of which 30 faces, or 60 units, stay.
    field("login-name")->lineEdit()->clear();
    field("login-name")->lineEdit()->insert(typed);
    EXPECT_EQ(field("login-name")->text(), kept);
  }
  field("login-name")->lineEdit()->clear();
  QTest::keyClicks(field("login-name")->lineEdit(), QString(59, u'a'));
  // keyClicks() sends a text one unit at a time, so the face gets a key event of its own that
  // carries both halves. With 59 letters in the field there is room for one half only, and neither
  // may be kept.
  QKeyEvent face(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("😀"));
  QCoreApplication::sendEvent(field("login-name")->lineEdit(), &face);
  EXPECT_EQ(field("login-name")->text(), QString(59, u'a'));

  TextField* password = field("login-password");
  EXPECT_EQ(password->lineEdit()->echoMode(), QLineEdit::Password);
  ASSERT_NE(password->trailingButton(), nullptr);
  EXPECT_EQ(password->trailingButton()->toolTip(), QStringLiteral("Toon wachtwoord"));
  QTest::mouseClick(password->trailingButton(), Qt::LeftButton);
  EXPECT_EQ(password->lineEdit()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(password->trailingButton()->toolTip(), QStringLiteral("Verberg wachtwoord"));
  // The click on the button must not leave the user outside the field: typing goes on where it
  // was.
  EXPECT_TRUE(password->lineEdit()->hasFocus());

  // Tab walks the form top to bottom, then the two buttons under it.
  click("login-mode-switch");
  email->setFocus();
  // The stops that follow the address. The name and the server field are hidden at this point and
  // must be passed over.
  const std::vector<QWidget*> order = {password->lineEdit(), password->trailingButton(), button("login-submit"),
                                       button("login-mode-switch"), button("login-server-toggle")};
  for (QWidget* next : order) {
    // Sent to whatever has the focus now and not to the expected widget, so the walk is the real
    // one and a wrong stop also shows in those after it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

TEST_F(LoginScreenTest, WithAStoredAddressTheFocusStartsInThePassword) {
  restart();
  storeSession(server.baseUrl(), QStringLiteral("bo@example.org"), std::nullopt);
  openLogin();
  EXPECT_TRUE(field("login-password")->lineEdit()->hasFocus());
  // The counterpart: with nothing stored there is no address to skip, so the focus starts there.
  restart();
  openLogin();
  // In a window already shown, the new screen shows at the next turn.
  test::waitUntil([&] { return screen->isVisible(); });
  EXPECT_TRUE(field("login-email")->lineEdit()->hasFocus());
}

// An error stays until the next submission or mode switch, whatever is typed meanwhile; it moves
// no focus and opens no hidden server field.
TEST_F(LoginScreenTest, AnErrorStaysUntilTheNextTryAndLeavesTheFocusAndTheServerFieldAsTheyWere) {
  struct Case {
    const char* email;
    const char* password;
    QString server;  // empty: the test server
    int status;      // of the sign-in; 0: refused before sending or never answered
  };
  // Two refusals before sending, two answers of the server and one server out of reach, as each
  // kind of failure takes its own way to the error line.
  const Case cases[] = {
      {"ann.example.org", "password-1", {}, 0},
      {"ann@example.org", "", {}, 0},
      {"ann@example.org", "password-1", {}, 401},
      {"ann@example.org", "password-1", {}, 500},
      {"ann@example.org", "password-1", QStringLiteral("http://127.0.0.1:1"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.email) + " " + std::to_string(c.status) + " " + c.server.toStdString());
    restart();
    if (c.status) answer("/api/auth/login", ScriptedReply::json(c.status, R"({"error":"nee"})"));
    fill(false, QString::fromUtf8(c.email), QString::fromUtf8(c.password));
    if (!c.server.isEmpty()) type("login-server", c.server);
    ASSERT_FALSE(field("login-server")->isVisibleTo(screen));
    QLineEdit* password = field("login-password")->lineEdit();
    password->setFocus();
    pressEnter("login-password");
    test::waitUntil([&] { return !button("login-submit")->isBusy() && !errorLine().isEmpty(); });
    EXPECT_TRUE(password->hasFocus());
    // A selection would make the next key replace the whole password.
    EXPECT_TRUE(password->selectedText().isEmpty());
    EXPECT_FALSE(field("login-server")->isVisibleTo(screen));
    const QString shown = errorLine();
    // Typing goes to each field in turn, and the text must be the very same one after both.
    for (const char* name : {"login-email", "login-password"}) {
      QTest::keyClicks(field(name)->lineEdit(), QStringLiteral("x"));
      EXPECT_EQ(errorLine(), shown) << name;
    }
    click("login-mode-switch");
    EXPECT_EQ(errorLine(), QString());
  }
}

// In a window that is not the active one (no window manager gave it the keys yet) the error leaves
// the window's focus in the password too, so the next keys still go there.
TEST_F(LoginScreenTest, AnErrorInAWindowThatIsNotActiveLeavesItsFocusInThePassword) {
  answer("/api/auth/login", ScriptedReply::json(401, R"({"error":"nee"})"));
  fill(false, QStringLiteral("ann@example.org"), QStringLiteral("password-1"));
  QLineEdit* password = field("login-password")->lineEdit();
  password->setFocus();
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  // The premise of the test: if the login window were still the active one, the check at the end
  // would show nothing new.
  ASSERT_NE(QApplication::activeWindow(), screen->window());
  pressEnter("login-password");
  test::waitUntil([&] { return !button("login-submit")->isBusy() && !errorLine().isEmpty(); });
  // hasFocus() is false for every widget of an inactive window, so the window is asked which of
  // its widgets would get the keys.
  EXPECT_EQ(screen->window()->focusWidget(), password);
}

// An error line that comes or goes moves nothing above it, and a one-line error nothing at all.
TEST_F(LoginScreenTest, AnErrorLineMovesNoPartOfTheForm) {
  // Places are read once every layout the last change asked for has run: on a busy machine one turn
  // of the loop can end between two of them.
  const auto settle = [] {
    // A layout that has run can ask its parent for another, so one round may not be enough; ten
    // rounds bound the loop.
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QCoreApplication::processEvents();
    }
  };
  fill(false, QStringLiteral("ann@example.org"), QString());
  // Opened before the places are read, because showing the field changes the form by itself.
  click("login-server-toggle");
  settle();
  // Measured from the screen and not from each part's own parent, so that a container that moves
  // is noticed too.
  const auto top = [&](const char* key) { return screen->findChild<QWidget*>(key)->mapTo(screen, QPoint(0, 0)).y(); };
  // The order counts: the first three stand above the error line, and the last loop of this test
  // checks only those.
  const std::vector<const char*> parts = {"login-subtitle", "login-email", "login-password", "login-submit",
                                          "login-mode-switch"};
  std::vector<int> before;
  for (const char* part : parts) before.push_back(top(part));
  pressEnter("login-password");
  settle();
  ASSERT_EQ(errorLine(), QStringLiteral("Vul je wachtwoord in."));
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(top(parts[i]), before[i]) << parts[i];

  // Two lines: what stands above the error stays where it was.
  type("login-password", QStringLiteral("password-1"));
  type("login-server", QStringLiteral("http://127.0.0.1:1"));
  pressEnter("login-password");
  test::waitUntil([&] { return !button("login-submit")->isBusy(); });
  settle();
  // Makes sure that the message really needed more than the height kept free for one line;
  // otherwise the check below would prove nothing.
  ASSERT_GT(label("login-error")->height(), label("login-error")->minimumHeight());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(top(parts[i]), before[i]) << parts[i];
}

// Narrow and low: the mode switch wraps onto two lines and the page keeps its own background.
TEST_F(LoginScreenTest, ANarrowWindowWrapsTheModeSwitch) {
  window.resize(340, 560);
  openLogin();
  QCoreApplication::processEvents();
  // The server toggle's short text stays on one line and serves as the measure for the wrapped
  // one.
  EXPECT_GT(button("login-mode-switch")->height(), button("login-server-toggle")->height());
  EXPECT_EQ(window.grab().toImage().pixelColor(4, 4), theme.palette().background);
  // The name's helper wraps whole inside its field.
  click("login-mode-switch");
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
  TextField* name = field("login-name");
  QLabel* helper = nullptr;
  // The helper label is found by its text among the labels inside the field.
  for (QLabel* l : name->findChildren<QLabel*>())
    if (l->text() == QStringLiteral("Zo zien anderen je op gedeelde borden")) helper = l;
  ASSERT_NE(helper, nullptr);
  // Taller than one line of its font means it wrapped; at least the height its width asks for
  // means no line is cut off.
  EXPECT_GT(helper->height(), helper->fontMetrics().height());
  EXPECT_GE(helper->height(), helper->heightForWidth(helper->width()));
  EXPECT_TRUE(name->rect().contains(helper->geometry()));
}

// A keyring that answers only when the test lets it, as one that first asks the user for its password.
class AskingKeyring : public SecureStore {
public:
  // The buffer has to be open from the start: closing a device that is not open emits no
  // aboutToClose, and a write would wait for ever.
  AskingKeyring() { _answer.open(QIODevice::ReadOnly); }
  QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
  QCoro::Task<void> write(QString key, QString value) override {
    // Set before the wait, so that a test can see the question while it is unanswered. The value
    // is stored only after the answer. The buffer is not opened again, so one keyring can answer
    // once.
    _asked = true;
    co_await qCoro(&_answer, &QIODevice::aboutToClose);
    _values.insert(key, value);
  }
  QCoro::Task<void> remove(QString key) override {
    _values.remove(key);
    co_return;
  }
  bool asked() const { return _asked; }
  // On the next turn, as a keyring's answer comes.
  void answer() {
    // The buffer is the timer's context, so the call is dropped when the keyring no longer exists
    // by then.
    QTimer::singleShot(0, &_answer, [this] { _answer.close(); });
  }
  std::optional<QString> value(const QString& key) const {
    return _values.contains(key) ? std::optional(_values.value(key)) : std::nullopt;
  }

private:
  // Its closing stands for the user's answer: a public signal, which QCoro can await soundly.
  QBuffer _answer;
  bool _asked = false;
  QHash<QString, QString> _values;
};

// While the keyring keeps the sign-in waiting for more than a second, the screen says so; the text
// goes once it answered.
TEST_F(LoginScreenTest, AKeyringThatKeepsTheSignInWaitingIsNamed) {
  const auto keyring = std::make_shared<AskingKeyring>();
  // Put in place before fill() opens the screen, so that the sign-in writes its token to this
  // keyring.
  container->overrideWith(secureStoreProvider, [keyring](Ref&) -> std::shared_ptr<SecureStore> { return keyring; });
  fill(false, QStringLiteral("ann@example.org"), QStringLiteral("password-1"));
  const auto notice = [&] {
    return label("login-notice-text")->isVisibleTo(screen) ? label("login-notice-text")->text() : QString();
  };
  pressEnter("login-password");
  test::waitUntil([&] { return keyring->asked(); });
  // The timers move only by hand, so no real second passes: at 999 ms there is nothing yet, and
  // one more brings the text at exactly 1000.
  timers.advance(std::chrono::milliseconds(999));
  EXPECT_EQ(notice(), QString());
  timers.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(notice(), kKeyringWait);
  // The server has long answered, but the sign-in is not finished until the token is written.
  EXPECT_TRUE(button("login-submit")->isBusy());

  keyring->answer();
  test::waitUntil([&] { return state().status == AuthStatus::signedIn; });
  EXPECT_EQ(keyring->value(QStringLiteral("auth_refresh_token")), QStringLiteral("r-1"));
  EXPECT_EQ(notice(), QString());
  EXPECT_EQ(parts.messages().currentText(), QString());
}

// Without a keyring the sign-in still works, for this run only, and says so once.
TEST_F(LoginScreenTest, WithoutAKeyringTheSignInWorksAndSaysItIsNotKept) {
  secure->setFailing(true);
  fill(false, QStringLiteral("ann@example.org"), QStringLiteral("password-1"));
  pressEnter("login-password");
  test::waitUntil([&] { return state().status == AuthStatus::signedIn; });
  EXPECT_EQ(parts.messages().currentText(), kNoKeyring);
  // The sign-in lives in memory alone: nothing is left for a next run to restore.
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_EQ(errorLine(), QString());
  // A renewal that cannot store its token either says nothing more.
  parts.messages().clearMessages();
  // A renewal brings a new refresh token that has to be written as well, so the store fails a
  // second time. The bar was emptied just before, so a repeated message would be seen.
  answer("/api/auth/refresh", tokenReply("a-2", "r-2"));
  // The renewal itself counts as done although its token could not be stored.
  EXPECT_TRUE(test::await(auth()->refreshTokens()));
  QCoreApplication::processEvents();
  EXPECT_EQ(parts.messages().currentText(), QString());
}

}  // namespace
}  // namespace quorvel
