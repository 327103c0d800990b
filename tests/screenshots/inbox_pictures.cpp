/*
 * Photographs the inbox, with and without a preview of a typed line, and the swipe sort screen at
 * rest, mid-drag and done. One frame is carried through the whole test: the inbox is shot in all
 * looks, the sort screen is opened from it, and the deck is then emptied with the today button.
 * Each stage leaves the state the next one counts on, so the stages can't be reordered.
 */
#include "app/screens/inbox/inbox_screen.h"
#include "app/screens/inbox/swipe_sort_screen.h"
#include "app/state/theme_mode_provider.h"
#include "app/widgets/text/line_editor.h"
#include "tests/screens/inbox/inbox_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

// Days count from 11 March 2026 and the time is local, written out in UTC: two days on at 16:30 is
// 13 March 16:30, or 15:30Z where the zone is one hour ahead.
std::string inboxPictureDay(int days, int hour = 0, int minute = 0) {
  return QDateTime(QDate(2026, 3, 11).addDays(days), QTime(hour, minute)).toUTC().toString(Qt::ISODate).toStdString();
}

class InboxPictures : public InboxTest {
protected:
  void look(const Look& look) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
    settle();
  }
  static std::string demoInbox() {
    return inboxBoard({
        inboxCard("a", 1, R"(,"title":"Huisarts bellen voor controle")"),
        inboxCard(
            "b", 2,
            R"(,"title":"Afspraak kapper","start_at":")" + inboxPictureDay(2, 16, 30) + R"(","duration_minutes":45)"),
        inboxCard("c", 3,
                  R"(,"title":"Idee: fotoalbum van de vakantie","duration_minutes":120,)"
                  R"("description":"Foto's van de telefoon en de camera samenvoegen, dan een album bestellen.")"),
        inboxCard("d", 4,
                  R"(,"title":"Container aan de straat","due_date":")" + inboxPictureDay(1) +
                      R"(","repeat_rule":{"unit":"week","every":2,"mode":"fixed"})"),
        inboxCard("e", 5, R"(,"title":"Verzekering vergelijken")"),
    });
  }
};

TEST_F(InboxPictures, TheInboxWithAPreviewAndTheSwipeSort) {
  serveInbox(demoInbox());
  makeFrame();
  auto* inbox = new InboxScreen(*context);
  show(inbox);
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("inbox-row-a")); });
  auto* line = byKey<LineEditor>(key(QStringLiteral("inbox-field")), QString());
  for (const Look& each : looks()) {
    look(each);
    // The text typed for the preview in the previous look is still there and has to go first.
    line->setText(QString());
    shoot(frame.get(), QStringLiteral("inbox"), each);
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("vrijdag 14:00 tandarts 30 min"));
    settle();
    shoot(frame.get(), QStringLiteral("inbox-preview"), each);
  }
  line->setText(QString());
  line->clearFocus();

  click(QStringLiteral("sort-start"));
  frame->navigator().finishTransition();
  waitUntil([&] { return key(QStringLiteral("sort-deck"))->isVisible(); });
  for (const Look& each : looks()) {
    look(each);
    shoot(frame.get(), QStringLiteral("sort"), each);
    const QPoint at = inWindow(key(QStringLiteral("sort-card")));
    QTest::mousePress(window(), Qt::LeftButton, {}, at);
    // The pointer travels in four moves instead of one jump, at offsets (20, 4), (40, 7), (60, 11)
    // and (80, 14), as QPoint rounds the division.
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(window(), at + QPoint(80, 14) * step / 4);
    settle();
    shoot(frame.get(), QStringLiteral("sort-drag"), each);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, at + QPoint(80, 14));
    settle();
  }
  // The wait for i + 1 writes assumes none were made so far, so the drags above must let the card
  // fall back unsorted. The next click waits until the page is no longer busy.
  for (int i = 0; i < 3; ++i) {
    click(QStringLiteral("sort-today"));
    waitUntil([&] { return writes().size() >= std::size_t(i + 1); });
    waitUntil([&] { return !byKey<SwipeSortScreen>(frame.get(), QStringLiteral("sort-page"))->isBusy(); });
  }
  for (const Look& each : looks()) {
    look(each);
    shoot(frame.get(), QStringLiteral("sort-done"), each);
  }
}

}  // namespace
}  // namespace quorvel::test
