/*
 * Closes the window while a request is still waiting for its answer, then lets that answer fail.
 * Each row opens a page or dialog, presses a button that sends a request, and waits until the
 * server holds it. The frame is then destroyed before the reply is released. The failure must
 * still be logged once, without the server's text.
 */
#include "tests/screens/settings/settings_fixture.h"

#include "app/screens/availability/availability_dialog.h"
#include "app/screens/linked_calendars/calendars_dialog.h"
#include "app/screens/settings/settings_screen.h"
#include "app/state/availability_provider.h"
#include "tests/support/warning_lines.h"

#include <functional>

namespace quorvel {
namespace {

using test::calendarJson;

// Each action starts a request the server holds, then the window closes under i
class ClosingWindow : public test::SettingsTest {
protected:
  // These answers fill the pages and dialogs with the calendar, template and hours whose buttons
  // the rows press.
  ClosingWindow() {
    answer("GET", "/api/calendars", "[" + calendarJson("c1", "Werk") + "]");
    answer("GET", "/api/preferences/feed", R"({"url":null})");
    answer("GET", "/api/templates", R"([{"id":"t1","name":"Sport","title":"Hardlopen","checklist":[]}])");
    answer("GET", "/api/preferences",
           R"({"availability":{"1":[480,960],"2":null,"3":null,"4":null,"5":null,)"
           R"("6":null,"7":null}})");
  }
  void openSettings() {
    openFrame();
    detach(frame->navigator().pushPage(new SettingsScreen(*context)));
  }
  // The button may appear only after its data has loaded, so the press waits for it.
  void press(const QString& name) {
    test::waitUntil([&] { return shown(name); });
    click(name);
  }
};

TEST_F(ClosingWindow, AFailureThatArrivesAfterTheWindowClosedTouchesNothingThatWent) {
  struct Row {
    // This text is also matched against the log: "deleting a template" must give the line
    // "deleting a template failed".
    const char* what;
    std::string method;
    std::string path;
    std::function<void()> start;
  };
  const Row rows[] = {
      {"making the feed link", "POST", "/api/preferences/feed",
       [this] {
         openSettings();
         press(QStringLiteral("feed-create"));
       }},
      {"deleting a template", "DELETE", "/api/templates/t1",
       [this] {
         openSettings();
         press(QStringLiteral("template-delete-t1"));
       }},
      {"switching a calendar", "PATCH", "/api/calendars/c1",
       [this] {
         openFrame();
         detach(showCalendarsDialog(*context));
         press(QStringLiteral("calendar-switch-c1"));
       }},
      {"saving the availability", "PATCH", "/api/preferences",
       [this] {
         openFrame();
         // This first read starts the loading. The dialog takes a finished value, and reading the
         // optional below needs one to be there.
         container.read(availabilityProvider);
         test::waitUntil([&] { return container.read(availabilityProvider).isData(); });
         detach(showAvailabilityDialog(*context, *container.read(availabilityProvider).currentValueOrNone()));
         press(QStringLiteral("save-availability"));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new collector for each row keeps an earlier row's warning out of the count.
    test::WarningLines warnings;
    answer(row.method, row.path, R"({"error":"kapot"})", 500);
    auto gate = hold(row.method, row.path);
    row.start();
    test::waitUntil([&] { return gate->reached(); });
    frame.reset();
    // The deletions must be finished before the gate opens, so that the answer finds the widgets
    // really gone.
    test::flushDeletes();
    gate->release();
    const QString failed = QString::fromUtf8(row.what) + QStringLiteral(" failed");
    test::waitUntil([&] { return !warnings.containing(failed).isEmpty(); });
    // Leaves room for a second warning to turn up before the lines are counted.
    waitForIdle();
    EXPECT_EQ(warnings.containing(failed).size(), 1);
    // The line names the kind of failure, never what the server said.
    EXPECT_TRUE(warnings.containing(QStringLiteral("kapot")).isEmpty());
  }
}

}  // namespace
}  // namespace quorvel
