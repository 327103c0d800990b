/*
 * Photographs the focus screen, running, paused and in its switch and drop questions, and the
 * weekly review with its recap slides. Every look starts from a new frame whose theme comes from
 * the stored preference. In the focus test the server refuses to save a session, so each try to
 * finish or switch ends in the drop question, which is cancelled. The session for c1 thus lives on
 * through the steps of a look and has to be cleared when the next one begins.
 */
#include "app/screens/review/recap_screen.h"
#include "app/state/theme_mode_provider.h"
#include "app/widgets/frame/screen_openers.h"
#include "tests/screens/focus/focus_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

class FocusPictures : public FocusTest {
protected:
  // The order matters: the old frame goes first, then the preference is written and the provider
  // invalidated, so that the new frame reads the new mode instead of the cached one.
  void openLook(const Look& look) {
    frame.reset();
    prefs->setString(QStringLiteral("theme_mode"), themeModeName(look.mode));
    container.invalidate(themeModeProvider);
    openFrame(look.size);
  }
  void waitShown(const QString& name) {
    waitUntil([&] { return shown(name); });
    settle();
  }
};

TEST_F(FocusPictures, TheFocusScreenRunningPausedAndGone) {
  answer(
      "GET", "/api/boards/b1/full",
      focusBoard({focusCard("c1", R"(,"title":"Offerte aannemer nakijken","duration_minutes":45)"), focusCard("c2")}));
  answer("GET", "/api/cards/c1/checklist-items",
         R"([{"id":"i1","card_id":"c1","text":"Bedragen naast elkaar leggen","done":true,"position":1},)"
         R"({"id":"i2","card_id":"c1","text":"Vragen over de planning opschrijven: de oplevering, de volgorde )"
         R"(van badkamer en keuken, en wie de vergunning aanvraagt","done":false,"position":2},)"
         R"({"id":"i3","card_id":"c1","text":"Aannemer bellen","done":false,"position":3}])");
  answer("POST", "/api/cards/c1/sessions", R"({"error":"forbidden"})", 403);
  for (const Look& look : looks()) {
    // The previous look leaves a session behind; it is removed before the frame opens so the new
    // frame does not start with it.
    prefs->remove(QStringLiteral("focus_session"));
    container.invalidate(focusSessionProvider);
    openLook(look);
    // The session began 23 * 60 + 7 = 1387 seconds ago, so it is 23:07 old on a card of 45
    // minutes. The provider is invalidated afterwards because it may have read the empty store
    // already.
    storeSession(FocusSession::start(QStringLiteral("c1"), now.addSecs(-(23 * 60 + 7))));
    container.invalidate(focusSessionProvider);
    detach(openFocus(*context, QStringLiteral("b1"), QStringLiteral("c1")));
    waitShown(QStringLiteral("focus-done"));
    shoot(frame.get(), QStringLiteral("focus-running"), look);
    // Its own period refused for good.
    click(QStringLiteral("focus-done"));
    waitShown(QStringLiteral("focus-drop"));
    shoot(frame.get(), QStringLiteral("focus-stop-unsaved"), look);
    click(QStringLiteral("focus-drop-dialog-cancel"));
    settle();
    click(QStringLiteral("focus-toggle"));
    settle();
    shoot(frame.get(), QStringLiteral("focus-paused"), look);
    frame->navigator().pop();
    settle();
    // Opening c9 while c1 still has its session brings up the switch question first.
    detach(openFocus(*context, QStringLiteral("b1"), QStringLiteral("c9")));
    waitShown(QStringLiteral("focus-switch"));
    shoot(frame.get(), QStringLiteral("focus-switch"), look);
    click(QStringLiteral("focus-switch-dialog-cancel"));
    settle();
    // The other card's period refused for good.
    detach(openFocus(*context, QStringLiteral("b1"), QStringLiteral("c9")));
    waitShown(QStringLiteral("focus-switch"));
    click(QStringLiteral("focus-switch"));
    waitShown(QStringLiteral("focus-drop"));
    shoot(frame.get(), QStringLiteral("focus-drop"), look);
    click(QStringLiteral("focus-drop-dialog-cancel"));
    settle();
  }
}

TEST_F(FocusPictures, TheWeeklyReviewAndItsStory) {
  // The week holds four completed cards, two of them on 10 March, one of two planned cards done, a
  // session of 3120 seconds (52 minutes) and two postponed cards, the second without a board name.
  answer(
      "GET", "/api/review",
      R"({"completed":[)"
      R"({"id":"d1","title":"A","completed_at":"2026-03-09T12:00:00Z","duration_minutes":null,"board_name":"Thuis"},)"
      R"({"id":"d2","title":"B","completed_at":"2026-03-10T12:00:00Z","duration_minutes":null,"board_name":"Thuis"},)"
      R"({"id":"d3","title":"C","completed_at":"2026-03-10T13:00:00Z","duration_minutes":null,"board_name":"Thuis"},)"
      R"({"id":"d4","title":"D","completed_at":"2026-03-11T12:00:00Z","duration_minutes":null,"board_name":"Thuis"}],)"
      R"("planned":[{"id":"c1","title":"A","start_at":"2026-03-10T09:00:00Z","duration_minutes":60,"completed":true},)"
      R"({"id":"c2","title":"B","start_at":"2026-03-12T09:00:00Z","duration_minutes":30,"completed":false}],)"
      R"("sessions":[{"card_id":"c1","title":"A","started_at":"2026-03-10T09:00:00Z","seconds":3120}],)"
      R"("postponed":[{"id":"p1","title":"Belastingaangifte","postponed_count":4,"board_id":"b1","board_name":"Thuis"},)"
      R"({"id":"p2","title":"Zolder opruimen","postponed_count":2,"board_id":"b2"}]})");
  for (const Look& look : looks()) {
    openLook(look);
    openReview(*context);
    waitShown(QStringLiteral("review-body"));
    shoot(frame.get(), QStringLiteral("review"), look);
    click(QStringLiteral("recap-play"));
    settle();
    auto* recap = key<RecapScreen>(QStringLiteral("recap-screen"));
    // The number of pictures follows the slides the screen made; the first is shot without a step,
    // and each gets two seconds of advanced time.
    for (int i = 0; i < int(recap->slides().size()); ++i) {
      if (i > 0) recap->step(1);
      settle();
      advance(2s);
      shoot(frame.get(), QStringLiteral("recap-%1").arg(i), look);
    }
    frame->navigator().pop();
    settle();
  }
}

}  // namespace
}  // namespace quorvel::test
