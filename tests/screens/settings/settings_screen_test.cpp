/*
 * Drives the settings page through a scripted server, stored preferences and a scripted time
 * picker, and checks what the widgets show and what gets sent or saved. A test first scripts its
 * replies or preferences, then calls open, which puts the page on a fresh frame, and from there
 * works by widget name: click, wait for a state, compare. Network results arrive later, so checks
 * on them sit behind waitUntil, while gates hold a reply back to make the loading and busy states
 * observable. Checks that something did not happen come after waitForIdle or a later event.
 */
#include "tests/screens/settings/settings_fixture.h"

#include "app/screens/settings/settings_screen.h"
#include "app/state/availability_provider.h"
#include "app/state/calendars_provider.h"
#include "app/state/notification_prefs_provider.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/switch.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/text_field.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

namespace quorvel {
namespace {

using test::calendarsJson;

// Reading, making or renewing, and removing the link all use this one path; only the method (GET,
// POST, DELETE) tells them apart, so each is scripted and counted separately.
constexpr const char* kFeed = "/api/preferences/feed";
constexpr const char* kLink = R"({"url":"https://quorvel.example/feed/abc123.ics"})";

// The values are pasted into the JSON as they are, so an id, name or title must hold no quote or
// backslash. The checklist is raw JSON, an array with its own brackets; the default "[]" gives a
// template without points.
std::string templateJson(const std::string& id, const std::string& name, const std::string& title,
                         const std::string& checklist = "[]") {
  return R"({"id":")" + id + R"(","name":")" + name + R"(","title":")" + title + R"(","checklist":)" + checklist + "}";
}

// Every test starts from the replies set in the constructor: no calendars, no feed link, no
// templates and a stored working week. A test that needs something else answers the same route
// again before it calls open.
class Settings : public test::SettingsTest {
protected:
  // The week is in minutes since midnight: 480 is 8 × 60, so 08:00, and 960 is 16:00. Days 6 and 7
  // are null, meaning no time at all on those days, which the availability test sees back as the
  // "none-6" widget. A null url is what makes the feed section offer its create button.
  Settings() {
    answer("GET", "/api/calendars", "[]");
    answer("GET", kFeed, R"({"url":null})");
    answer("GET", "/api/templates", "[]");
    answer("GET", "/api/preferences",
           R"({"availability":{"1":[480,960],"2":[480,960],"3":[480,960],"4":[480,960],"5":[480,960],)"
           R"("6":null,"7":null}})");
  }
  // The order is fixed: openFrame comes first because the page is built from the context and
  // pushed on the frame. The page lands on top of one other route, so the route count is 2 after
  // open and 1 once the page is left. Tests with a gate rely on open returning while a reply is
  // still held.
  void open(ThemeMode mode = ThemeMode::light, QSize size = {900, 1400}) {
    openFrame(mode, size);
    screen = new SettingsScreen(*context);
    detach(frame->navigator().pushPage(screen));
    waitForIdle();
  }
  // Answers the confirmation on top: true for the confirm button, false for "Annuleren", none for a
  // tap outside.
  void answerConfirm(std::optional<bool> yes) {
    // An ASSERT in a helper ends only the helper, not the test that called it. When no
    // confirmation is on top the failure is recorded, nothing is clicked, and the test goes on
    // with its next line.
    ASSERT_TRUE(topIs(QStringLiteral("confirm-dialog")));
    if (!yes) {
      tapOutside();
      return;
    }
    click(*yes ? QStringLiteral("confirm-ok") : QStringLiteral("confirm-cancel"));
    // The closed dialog is deleted later by Qt, so the pending deletes run here; otherwise the
    // next lookup of a "confirm-…" name could still find the widgets of the old dialog.
    test::flushDeletes();
  }
  bool enabled(const QString& name) { return key(name)->isEnabled(); }

  // Set by each open and not deleted by the tests. It is valid only while the page is on the
  // navigator, so do not use it after a test has left the page.
  SettingsScreen* screen = nullptr;
};

// Checks the order by position on screen instead of by child order, so a change in the layout that
// moves a section is noticed even when the widgets are still created in the same sequence.
TEST_F(Settings, TheSectionsStandInOrderUnderTheTitle) {
  open();
  EXPECT_EQ(text(QStringLiteral("settings-title")), QStringLiteral("Instellingen"));
  EXPECT_EQ(key(QStringLiteral("settings-back"))->toolTip(), QStringLiteral("Terug"));
  const QStringList order = {"settings-time",          "settings-calendars-section", "settings-feed",
                             "settings-notifications", "settings-templates",         "settings-help"};
  const QStringList titles = {"Tijd voor taken", "Agenda's", "Quorvel in je agenda", "Meldingen", "Sjablonen", "Hulp"};
  // One less than the smallest expected top, so that a first section standing at exactly 0 still
  // passes the strict comparison.
  int y = -1;
  for (int i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i].toStdString());
    EXPECT_EQ(text(order[i] + QStringLiteral("-title")), titles[i]);
    // Sections may sit at different depths, so each top is mapped to the page before comparing; a
    // plain y() would be relative to the section's own parent.
    const int top = key(order[i])->mapTo(screen, QPoint(0, 0)).y();
    EXPECT_GT(top, y);
    y = top;
  }
  EXPECT_FALSE(has(QStringLiteral("settings-help-description")));
  // The version line closes the column.
  const int footer = key(QStringLiteral("version-footer"))->mapTo(screen, QPoint(0, 0)).y();
  // After the loop y holds the top of the last section, the help section, so this puts the footer
  // below all six.
  EXPECT_GT(footer, y);
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("settings-availability"))->text(), QStringLiteral("Aanpassen"));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("settings-calendars"))->text(), QStringLiteral("Beheren"));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("settings-shortcuts"))->text(), QStringLiteral("Sneltoetsen (?)"));

  click(QStringLiteral("settings-back"));
  test::flushDeletes();
  EXPECT_EQ(routeCount(), 1);
}

// Escape closes a pop-up over the page first, then leaves the page, also from a text field.
TEST_F(Settings, EscapeClosesThePopUpThenLeavesThePage) {
  open();
  click(QStringLiteral("settings-shortcuts"));
  waitForIdle();
  // Three routes are the one underneath, the settings page and the pop-up. This is an ASSERT
  // because the two Escape presses below only mean something from that starting point: 3 goes to
  // 2, then 2 goes to 1.
  ASSERT_EQ(routeCount(), 3);
  QTest::keyClick(window(), Qt::Key_Escape);
  test::flushDeletes();
  EXPECT_EQ(routeCount(), 2);
  QTest::keyClick(window(), Qt::Key_Escape);
  test::flushDeletes();
  EXPECT_EQ(routeCount(), 1);
}

// With no calendars the description is the bare sentence; with three it gets " Gekoppeld: 3."
// appended. The second half changes the server's answer while the calendars dialog is open, so it
// also shows that the page under a dialog keeps following the provider.
TEST_F(Settings, TheCalendarsDescriptionCountsTheLinkedCalendarsOnceThereAreAny) {
  const QString base =
      QStringLiteral("Je afspraken uit Google, Outlook of Apple op je tijdlijn, zodat Quorvel er rekening mee houdt.");
  open();
  // The bare sentence could also stand there before the list has loaded. Waiting for the request
  // first makes the check below about an empty list instead of about a page that has not asked
  // yet.
  test::waitUntil([&] { return !requestsOf("GET", "/api/calendars").empty(); });
  waitForIdle();
  EXPECT_EQ(text(QStringLiteral("settings-calendars-section-description")), base);

  answer("GET", "/api/calendars", calendarsJson(3));
  click(QStringLiteral("settings-calendars"));
  ASSERT_TRUE(topIs(QStringLiteral("calendars-dialog")));
  // The provider already holds the empty list, so the new answer is seen only after it is told to
  // load again. The answer must be scripted before this line, or the reload could fetch the old
  // list.
  container.invalidate(calendarsProvider);
  test::waitUntil([&] {
    return text(QStringLiteral("settings-calendars-section-description")) == base + QStringLiteral(" Gekoppeld: 3.");
  });
  EXPECT_TRUE(shown(QStringLiteral("calendar-c3")));
}

// The feed section shows one state at a time: loading, failure, create button or address. The gate
// keeps the failing reply back so the loading state can be looked at, and after the release the
// three other states are checked to be gone.
TEST_F(Settings, TheFeedSectionShowsLoadingThenTheFailureText) {
  auto gate = hold("GET", kFeed);
  answer("GET", kFeed, R"({"error":"kapot"})", 500);
  open();
  test::waitUntil([&] { return gate->reached(); });
  EXPECT_TRUE(shown(QStringLiteral("feed-loading")));
  EXPECT_EQ(text(QStringLiteral("feed-loading")), QStringLiteral("Even laden…"));
  EXPECT_FALSE(shown(QStringLiteral("feed-create")));
  gate->release();
  test::waitUntil([&] { return shown(QStringLiteral("feed-error")); });
  EXPECT_EQ(text(QStringLiteral("feed-error")), QStringLiteral("Kon de link niet ophalen."));
  EXPECT_FALSE(shown(QStringLiteral("feed-loading")));
  EXPECT_FALSE(shown(QStringLiteral("feed-create")));
  EXPECT_FALSE(shown(QStringLiteral("feed-url")));
}

// Follows a first link from the create button to the address. The POST is held so the time between
// click and answer can be inspected; without the gate the button might be enabled again before the
// check runs.
TEST_F(Settings, MakingTheLinkIsBusyUntilTheServerAnswersThenShowsTheAddress) {
  open();
  test::waitUntil([&] { return shown(QStringLiteral("feed-create")); });
  EXPECT_FALSE(shown(QStringLiteral("feed-url")));
  answer("POST", kFeed, kLink);
  auto gate = hold("POST", kFeed);
  click(QStringLiteral("feed-create"));
  // No question for a first link.
  EXPECT_FALSE(topIs(QStringLiteral("confirm-dialog")));
  // The disabled state is checked only once the request has arrived at the server, so the button
  // is known to be busy with this very request.
  test::waitUntil([&] { return gate->reached(); });
  EXPECT_FALSE(enabled(QStringLiteral("feed-create")));
  gate->release();
  test::waitUntil([&] { return shown(QStringLiteral("feed-url")); });
  EXPECT_EQ(key<TextField>(QStringLiteral("feed-url"))->text(),
            QStringLiteral("https://quorvel.example/feed/abc123.ics"));
  EXPECT_FALSE(shown(QStringLiteral("feed-create")));
  for (const char* name : {"feed-copy", "feed-renew", "feed-remove"}) EXPECT_TRUE(enabled(QString::fromUtf8(name)));
  // A link that was made shows itself by its address, so success brings no message; messages are
  // left for copying and for failures.
  EXPECT_FALSE(frame->messages().hasMessage());
}

// The clipboard belongs to the whole application, not to the page, so the copied text is read back
// through QGuiApplication. The message is checked as well, since a copy leaves no other trace on
// the page.
TEST_F(Settings, CopyingPutsTheAddressOnTheClipboardAndSaysSo) {
  answer("GET", kFeed, kLink);
  open();
  test::waitUntil([&] { return shown(QStringLiteral("feed-url")); });
  click(QStringLiteral("feed-copy"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://quorvel.example/feed/abc123.ics"));
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Link gekopieerd"));
}

// The link's box is as tall as the link: the wheel over it scrolls the page, not the box.
TEST_F(Settings, TheWheelOverTheLinkScrollsThePage) {
  // An address of more than 300 characters has to wrap over several lines in a window 700 px wide,
  // which gives the box a height of its own. The window is only 500 px high so that the page has
  // something to scroll.
  answer("GET", kFeed, R"({"url":"https://quorvel.example/feed/)" + std::string(300, 'a') + R"(.ics"})");
  open(ThemeMode::light, {700, 500});
  test::waitUntil([&] { return shown(QStringLiteral("feed-url")); });
  auto* viewer = key(QStringLiteral("feed-url"))->findChild<QPlainTextEdit*>();
  ASSERT_NE(viewer, nullptr);
  QScrollBar* page = nullptr;
  // The search starts at the parent because the text box is itself a scroll area and would be
  // found first. It stops at the nearest enclosing area, whose bar is the page's.
  for (QWidget* w = viewer->parentWidget(); w && !page; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) page = area->verticalScrollBar();
  }
  ASSERT_NE(page, nullptr);
  // Without room to scroll the value could not grow, and the test would fail for a reason that has
  // nothing to do with the wheel.
  ASSERT_GT(page->maximum(), 0);
  const int before = page->value();
  const QPoint at = viewer->viewport()->rect().center();
  // An angle delta of -120 is one notch of an ordinary mouse wheel towards the user, which scrolls
  // down and so raises the bar's value. The event goes to the viewport, since that is the widget
  // under a real pointer.
  QWheelEvent wheel(at, viewer->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // As from the mouse (sendEvent would make it the application's own): only such a wheel event
  // goes on to the parents the target leaves it to.
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  qApp->notify(viewer->viewport(), &wheel);
  EXPECT_GT(page->value(), before);
  EXPECT_EQ(viewer->verticalScrollBar()->value(), 0);
}

// Goes from refusal to consent: first four questions that are not confirmed and must send nothing,
// then one confirmed renewal and one confirmed removal. The counts at the end, one POST and one
// DELETE, cover the whole test and so include the refused rounds.
TEST_F(Settings, RenewingAndRemovingRunOnlyWhenConfirmed) {
  answer("GET", kFeed, kLink);
  answer("POST", kFeed, R"({"url":"https://quorvel.example/feed/new.ics"})");
  answer("DELETE", kFeed, "{}");
  open();
  test::waitUntil([&] { return shown(QStringLiteral("feed-url")); });

  // The false stands for the cancel button and the empty value for a tap outside. Both must count
  // as a no, and each is tried on both questions.
  for (const std::optional<bool> answerGiven : {std::optional<bool>(false), std::optional<bool>()}) {
    click(QStringLiteral("feed-renew"));
    EXPECT_EQ(text(QStringLiteral("confirm-title")), QStringLiteral("Nieuwe link maken?"));
    answerConfirm(answerGiven);
    click(QStringLiteral("feed-remove"));
    EXPECT_EQ(text(QStringLiteral("confirm-title")), QStringLiteral("Link verwijderen?"));
    answerConfirm(answerGiven);
  }
  // A request that was wrongly started could still be on its way, so the page comes to rest before
  // the log is checked to be empty.
  waitForIdle();
  EXPECT_TRUE(requestsOf("POST", kFeed).empty());
  EXPECT_TRUE(requestsOf("DELETE", kFeed).empty());
  EXPECT_EQ(key<TextField>(QStringLiteral("feed-url"))->text(),
            QStringLiteral("https://quorvel.example/feed/abc123.ics"));

  auto gate = hold("POST", kFeed);
  click(QStringLiteral("feed-renew"));
  EXPECT_EQ(text(QStringLiteral("confirm-body")),
            QStringLiteral("De oude link werkt dan niet meer. Plak de nieuwe in Google Agenda."));
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("confirm-ok"))->text(), QStringLiteral("Nieuwe link"));
  answerConfirm(true);
  test::waitUntil([&] { return gate->reached(); });
  // One busy flag for the section; copying stays possible.
  EXPECT_FALSE(enabled(QStringLiteral("feed-renew")));
  EXPECT_FALSE(enabled(QStringLiteral("feed-remove")));
  EXPECT_TRUE(enabled(QStringLiteral("feed-copy")));
  gate->release();
  test::waitUntil([&] {
    return key<TextField>(QStringLiteral("feed-url"))->text() == QStringLiteral("https://quorvel.example/feed/new.ics");
  });
  // The new address and the end of the busy state are separate changes. The remove button is
  // pressed next and would ignore the click while still disabled, so the test waits for both.
  test::waitUntil([&] { return enabled(QStringLiteral("feed-renew")); });

  click(QStringLiteral("feed-remove"));
  EXPECT_EQ(text(QStringLiteral("confirm-body")),
            QStringLiteral("Je geplande taken verdwijnen dan uit Google Agenda."));
  answerConfirm(true);
  // The removal answers with an empty object, without a url, and the section falls back to the
  // state of someone who has no link yet.
  test::waitUntil([&] { return shown(QStringLiteral("feed-create")); });
  EXPECT_FALSE(shown(QStringLiteral("feed-url")));
  EXPECT_EQ(requestsOf("POST", kFeed).size(), 1u);
  EXPECT_EQ(requestsOf("DELETE", kFeed).size(), 1u);
}

// A removal the server refuses must not take the link off the page, because it still exists there.
// The message and the freed buttons are awaited separately, since neither implies the other has
// happened.
TEST_F(Settings, AFailedFeedActionSaysSoAndKeepsWhatTheHolderHas) {
  answer("GET", kFeed, kLink);
  answer("DELETE", kFeed, R"({"error":"kapot"})", 500);
  open();
  test::waitUntil([&] { return shown(QStringLiteral("feed-url")); });
  click(QStringLiteral("feed-remove"));
  answerConfirm(true);
  test::waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  test::waitUntil([&] { return enabled(QStringLiteral("feed-remove")); });
  EXPECT_TRUE(shown(QStringLiteral("feed-url")));
}

TEST_F(Settings, TheNotificationRowsShowTheStoredSettingsWithTheirTimesOnlyWhileOn) {
  // Minutes since midnight: 7 × 60 + 15 = 435, shown as "07:15". It is stored before open so that
  // the page's first reading of the preferences already finds it.
  prefs->setInt(QStringLiteral("notify_briefing_at"), 435);
  open();
  EXPECT_EQ(text(QStringLiteral("settings-notifications-title")), QStringLiteral("Meldingen"));
  EXPECT_EQ(text(QStringLiteral("notify-briefing-label")), QStringLiteral("Dagoverzicht"));
  EXPECT_EQ(text(QStringLiteral("notify-lead-label")), QStringLiteral("Begint over …"));
  EXPECT_EQ(text(QStringLiteral("notify-close-label")), QStringLiteral("Dag afsluiten"));
  EXPECT_TRUE(key<Switch>(QStringLiteral("notify-briefing"))->isChecked());
  EXPECT_TRUE(shown(QStringLiteral("notify-briefing-time")));
  EXPECT_EQ(key<OptionChip>(QStringLiteral("notify-briefing-time"))->text(), QStringLiteral("07:15"));
  EXPECT_TRUE(key<Switch>(QStringLiteral("notify-lead"))->isChecked());
  for (const int minutes : {5, 10, 15, 30}) {
    auto* chip = key<OptionChip>(QStringLiteral("notify-lead-%1").arg(minutes));
    EXPECT_EQ(chip->text(), QStringLiteral("%1 min").arg(minutes));
    // Exactly one chip is selected, the one for 10 minutes; for 5, 15 and 30 the right side is
    // false and the chip must be plain.
    EXPECT_EQ(chip->isSelected(), minutes == 10);
  }
  EXPECT_FALSE(key<Switch>(QStringLiteral("notify-close"))->isChecked());
  EXPECT_FALSE(shown(QStringLiteral("notify-close-time")));

  // Switched on, the stored minute comes back.
  click(QStringLiteral("notify-close"));
  EXPECT_TRUE(shown(QStringLiteral("notify-close-time")));
  EXPECT_EQ(key<OptionChip>(QStringLiteral("notify-close-time"))->text(), QStringLiteral("21:30"));
  EXPECT_EQ(prefs->getBool(QStringLiteral("notify_close_day")), true);
  click(QStringLiteral("notify-briefing"));
  EXPECT_FALSE(shown(QStringLiteral("notify-briefing-time")));
  // Switching a row off hides its time but keeps the stored minute, so 435 is there again when the
  // row is switched on.
  EXPECT_EQ(container.read(notificationPrefsProvider).briefingMinute(), 435);
}

// Off is stored as a lead of 0 and read back as no value. That overwrites the earlier choice, so
// unlike the times, a lead of 30 does not come back: switching on again starts at 10.
TEST_F(Settings, TheLeadSwitchedOnAgainGivesTenAndAnOddLeadSelectsNoChip) {
  // 20 is a valid stored lead for which there is no chip. The switch must be on and the chips
  // visible, but none of them may claim to be the choice.
  prefs->setInt(QStringLiteral("notify_start_lead"), 20);
  open();
  EXPECT_TRUE(key<Switch>(QStringLiteral("notify-lead"))->isChecked());
  EXPECT_TRUE(shown(QStringLiteral("notify-lead-5")));
  for (const int minutes : {5, 10, 15, 30})
    EXPECT_FALSE(key<OptionChip>(QStringLiteral("notify-lead-%1").arg(minutes))->isSelected()) << minutes;

  click(QStringLiteral("notify-lead-30"));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("notify-lead-30"))->isSelected());
  EXPECT_EQ(container.read(notificationPrefsProvider).startLead(), 30);
  click(QStringLiteral("notify-lead"));
  EXPECT_FALSE(shown(QStringLiteral("notify-lead-5")));
  EXPECT_EQ(container.read(notificationPrefsProvider).startLead(), std::nullopt);
  EXPECT_EQ(prefs->getInt(QStringLiteral("notify_start_lead")), 0);
  click(QStringLiteral("notify-lead"));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("notify-lead-10"))->isSelected());
  EXPECT_EQ(container.read(notificationPrefsProvider).startLead(), 10);
}

// The nextTime field is what the scripted picker returns, with an empty value for a cancelled one,
// and pickerStarts records the time each picker opened on. Both chips are tried, so that a time
// picked for one row cannot end up in the other.
TEST_F(Settings, ATimeChipPicksFromItsValueAndACancelledPickerChangesNothing) {
  open();
  const NotificationPrefs before = container.read(notificationPrefsProvider);
  nextTime = std::nullopt;
  click(QStringLiteral("notify-briefing-time"));
  // Gives the event loop a turn after the click, so that a change caused by the picker, wanted or
  // not, has landed before the preferences are compared.
  QCoreApplication::processEvents();
  ASSERT_EQ(pickerStarts.size(), 1u);
  EXPECT_EQ(pickerStarts[0], QTime(8, 30));
  EXPECT_EQ(container.read(notificationPrefsProvider), before);

  nextTime = QTime(6, 45);
  click(QStringLiteral("notify-briefing-time"));
  QCoreApplication::processEvents();
  EXPECT_EQ(key<OptionChip>(QStringLiteral("notify-briefing-time"))->text(), QStringLiteral("06:45"));
  // 06:45 is stored as 6 × 60 + 45 = 405 minutes.
  EXPECT_EQ(prefs->getInt(QStringLiteral("notify_briefing_at")), 405);

  // The closing row starts switched off and hides its time, so it is switched on before its chip
  // can be clicked.
  click(QStringLiteral("notify-close"));
  nextTime = QTime(22, 5);
  click(QStringLiteral("notify-close-time"));
  QCoreApplication::processEvents();
  EXPECT_EQ(pickerStarts.back(), QTime(21, 30));
  // 22 × 60 + 5 = 1325. The briefing must still be at the 405 picked before.
  EXPECT_EQ(container.read(notificationPrefsProvider).closeMinute(), 1325);
  EXPECT_EQ(container.read(notificationPrefsProvider).briefingMinute(), 405);
}

// Template t1 has three checklist items and t2 none, which covers both forms of the details line:
// "Boodschappen doen · 3 punten" and just the title. One delete is scripted to work and the other
// to fail.
TEST_F(Settings, TemplatesAreListedAndDeletedWithoutAQuestion) {
  answer("GET", "/api/templates",
         "[" + templateJson("t1", "Weekboodschappen", "Boodschappen doen", R"(["melk","brood","kaas"])") + "," +
             templateJson("t2", "<b>Sport</b>", "Hardlopen") + "]");
  answer("DELETE", "/api/templates/t1", "{}");
  answer("DELETE", "/api/templates/t2", R"({"error":"kapot"})", 500);
  open();
  test::waitUntil([&] { return shown(QStringLiteral("template-t2")); });
  EXPECT_FALSE(shown(QStringLiteral("templates-empty")));
  EXPECT_EQ(text(QStringLiteral("template-name-t1")), QStringLiteral("Weekboodschappen"));
  EXPECT_EQ(text(QStringLiteral("template-details-t1")), QStringLiteral("Boodschappen doen · 3 punten"));
  EXPECT_EQ(text(QStringLiteral("template-name-t2")), QStringLiteral("<b>Sport</b>"));
  // The text alone proves nothing here, because a label returns the same string whether or not it
  // renders the tags. The format shows that a name typed by a user is displayed literally.
  EXPECT_EQ(key<QLabel>(QStringLiteral("template-name-t2"))->textFormat(), Qt::PlainText);
  EXPECT_EQ(text(QStringLiteral("template-details-t2")), QStringLiteral("Hardlopen"));
  EXPECT_EQ(key(QStringLiteral("template-delete-t1"))->toolTip(), QStringLiteral("Verwijderen"));

  // The failing delete goes first while both rows are there: its row has to stay, with a message,
  // and the other row must still be deletable afterwards.
  click(QStringLiteral("template-delete-t2"));
  test::waitUntil([&] { return frame->messages().hasMessage(); });
  EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Dat is niet gelukt."));
  EXPECT_TRUE(shown(QStringLiteral("template-t2")));

  click(QStringLiteral("template-delete-t1"));
  // The test does not change the scripted list, which still contains t1, so the row's going does
  // not come from a different answer to the list request.
  test::waitUntil([&] { return !shown(QStringLiteral("template-t1")); });
  EXPECT_EQ(requestsOf("DELETE", "/api/templates/t1").size(), 1u);
  EXPECT_FALSE(topIs(QStringLiteral("confirm-dialog")));
}

// A failed load reads the same as having no templates: the empty text, without an error of its
// own. While the reply is held only the loading text may show, or the page would claim there are
// none before it knows.
TEST_F(Settings, TemplatesReadEmptyWhileNoneAreThereOrTheLoadFailed) {
  auto gate = hold("GET", "/api/templates");
  answer("GET", "/api/templates", R"({"error":"kapot"})", 500);
  open();
  test::waitUntil([&] { return gate->reached(); });
  EXPECT_TRUE(shown(QStringLiteral("templates-loading")));
  EXPECT_FALSE(shown(QStringLiteral("templates-empty")));
  gate->release();
  test::waitUntil([&] { return shown(QStringLiteral("templates-empty")); });
  EXPECT_EQ(text(QStringLiteral("templates-empty")), QStringLiteral("Nog geen sjablonen."));
  EXPECT_FALSE(shown(QStringLiteral("templates-loading")));
}

// With the stored week held back the dialog opens on 09:00 to 21:00 for all seven days. After the
// release it shows the stored week: day 1 from 480, so 08:00, and day 6 without hours.
TEST_F(Settings, AanpassenOpensTheWeekAsHeldOrTheDefaultWhileItLoads) {
  auto gate = hold("GET", "/api/preferences");
  open();
  click(QStringLiteral("settings-availability"));
  ASSERT_TRUE(topIs(QStringLiteral("availability-dialog")));
  for (int day = 1; day <= 7; ++day) {
    EXPECT_EQ(key<OptionChip>(QStringLiteral("from-%1").arg(day))->text(), QStringLiteral("09:00"));
    EXPECT_EQ(key<OptionChip>(QStringLiteral("to-%1").arg(day))->text(), QStringLiteral("21:00"));
  }
  click(QStringLiteral("cancel-availability"));
  // The first dialog is closed and its widgets deleted before the second one opens. Both use the
  // same names, so a leftover "from-1" could be read in place of the new one.
  test::flushDeletes();
  gate->release();
  // The second dialog must open after the provider has its data; opened earlier, it would start
  // from the default week again.
  test::waitUntil([&] { return container.read(availabilityProvider).isData(); });
  click(QStringLiteral("settings-availability"));
  EXPECT_EQ(key<OptionChip>(QStringLiteral("from-1"))->text(), QStringLiteral("08:00"));
  EXPECT_TRUE(shown(QStringLiteral("none-6")));
}

TEST_F(Settings, TheShortcutButtonOpensTheOverview) {
  open();
  click(QStringLiteral("settings-shortcuts"));
  EXPECT_TRUE(topIs(QStringLiteral("shortcuts-help")));
}

}  // namespace
}  // namespace quorvel
