/*
 * Checks the line at the foot of a page that shows the program's version and looks for an update
 * when clicked. The tests script the version and the server's manifest, click the line, wait until
 * the check is over and read the line and the message bar. A gate in the reply keeps a check under
 * way for as long as a test needs it.
 */
#include "tests/screens/update/update_fixture.h"

namespace quorvel {
namespace {

using test::ReplyGate;
using test::ScriptedReply;
// Waiting for the gate to be reached means the request is at the server when this returns, so the
// caller acts in the middle of a check. The caller must release the gate to let the check finish.
class VersionFooterTest : public test::UpdateScreensTest {
protected:
  // Opens the line and clicks it; the server holds the answer "nothing newer" until released.
  std::shared_ptr<ReplyGate> startHeldCheck() {
    setVersion(QStringLiteral("1.0.0+1"));
    auto gate = std::make_shared<ReplyGate>();
    ScriptedReply held = ScriptedReply::json(200, R"({"build":1,"linux":"q.zip"})");
    held.gate = gate;
    server.on("GET", "/downloads/version.json", held);
    open();
    click(QStringLiteral("check-update"));
    test::waitUntil([&] { return gate->reached(); });
    return gate;
  }
};

TEST_F(VersionFooterTest, ShowsTheVersionAndBuildOfTheProgram) {
  struct Row {
    const char* productVersion;
    const char* line;
  };
  for (const Row& row : {Row{"1.0.0+1", "Quorvel 1.0.0 (1) · controleren op updates"},
                         Row{"1.0.0", "Quorvel 1.0.0 · controleren op updates"}}) {
    SCOPED_TRACE(row.productVersion);
    // A scope for each row keeps its version apart from the other row and from the fixture's
    // container. It is declared before the frame, so the frame and the footer in it are destroyed
    // first.
    ProviderContainer scope;
    scope.overrideWith(appVersionInfoProvider, [version = QString::fromUtf8(row.productVersion)](Ref&) {
      return parseProductVersion(version);
    });
    RootFrame holder(nullptr, timers);
    auto* footer = new VersionFooter(test::screenContext(scope, holder, theme, timers, lifecycle, pickers), &holder);
    // The footer stays hidden until the version is read. isHidden looks at the widget's own flag,
    // so it works although the holding frame is not shown here.
    test::waitUntil([&] { return !footer->isHidden(); });
    EXPECT_EQ(test::byKey<QLabel>(footer, QStringLiteral("app-version"))->text(), QString::fromUtf8(row.line));
  }
}

TEST_F(VersionFooterTest, WithoutVersionInformationShowsNothingAndTakesNoRoom) {
  container.overrideWith(appVersionInfoProvider, [](Ref&) -> AppVersionInfo { throw std::runtime_error("weg"); });
  open();
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->footer->isHidden());
  EXPECT_EQ(page->footer->height() > 0 && page->footer->isVisible(), false);
}

TEST_F(VersionFooterTest, SaysWhatTheCheckFound) {
  struct Row {
    const char* name;
    int status;
    std::string body;
    std::optional<QString> said;  // none: the earlier message stays alone
    bool clearsFirst;
  };
  // Build 5 is newer than the running build 1, but its link points to another host, so it counts
  // as nothing newer.
  const Row rows[] = {
      {"nothing newer", 200, R"({"build":1,"linux":"q.zip"})", QStringLiteral("Je hebt de nieuwste versie."), true},
      {"a link elsewhere", 200, R"({"build":5,"linux":"http://elders.example/q.zip"})",
       QStringLiteral("Je hebt de nieuwste versie."), true},
      {"a server error", 500, "{}", QStringLiteral("Controleren is niet gelukt."), false},
      {"no manifest", 200, "<html></html>", QStringLiteral("Controleren is niet gelukt."), false},
      {"a newer build", 200, R"({"build":2,"linux":"q.zip"})", std::nullopt, false},
  };
  setVersion(QStringLiteral("1.0.0+1"));
  open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    manifest(row.status, row.body);
    // All rows share one page, so messages left by the row before must go first.
    frame->messages().clearMessages();
    frame->messages().showMessage({.text = QStringLiteral("Eerder")});
    click(QStringLiteral("check-update"));
    test::waitUntil([&] { return !page->footer->isChecking(); });
    // Good news replaces the earlier message. A failure waits behind it, with a count of 1, and a
    // newer build adds no message at all.
    if (row.clearsFirst) {
      EXPECT_EQ(frame->messages().currentText(), *row.said);
      EXPECT_EQ(frame->messages().waitingCount(), 0);
    } else {
      EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Eerder"));
      EXPECT_EQ(frame->messages().waitingCount(), row.said ? 1 : 0);
      if (row.said) {
        // Dismissing the earlier message brings the waiting one forward, where its text can be
        // read.
        frame->messages().dismissCurrent();
        EXPECT_EQ(frame->messages().currentText(), *row.said);
      }
    }
    EXPECT_EQ(line(), QStringLiteral("Quorvel 1.0.0 (1) · controleren op updates"));
  }
}

TEST_F(VersionFooterTest, RefusesASecondClickWhileItChecks) {
  const auto gate = startHeldCheck();
  EXPECT_EQ(line(), QStringLiteral("Quorvel 1.0.0 (1) · controleren…"));
  EXPECT_FALSE(key(QStringLiteral("check-update"))->isEnabled());
  // The gate is still closed here, so this click falls within the first check; the count of one
  // request below shows that it sent nothing.
  click(QStringLiteral("check-update"));
  gate->release();
  test::waitUntil([&] { return !page->footer->isChecking(); });
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(key(QStringLiteral("check-update"))->isEnabled());
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Je hebt de nieuwste versie."));
}

TEST_F(VersionFooterTest, AFooterClosedDuringItsCheckIsLeftAlone) {
  const auto gate = startHeldCheck();
  // The check outlives the footer: its result must reach the message bar without touching the
  // deleted widget. The wait below therefore watches the frame and not the footer.
  delete page->footer;
  gate->release();
  test::waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Je hebt de nieuwste versie."));
}

}  // namespace
}  // namespace quorvel
