/*
 * Photographs the board screen in every look: at rest, filtered, during a card drag and a list
 * drag, and with the new-card dialog's list chooser open, then once more as a viewer. One frame
 * serves a whole pass over the looks and is only restyled and resized, so each step has to undo
 * what it opened or picked up. The viewer pass needs a new frame and a freshly loaded board.
 */
#include "app/state/theme_mode_provider.h"
#include "tests/screens/board/board_fixture.h"
#include "tests/screenshots/pictures.h"

#include <QApplication>

#include <chrono>

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

class BoardPictures : public BoardScreenTest {
protected:
  void look(const Look& look) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
    settle();
  }

  // Labels and card-label pairs are complete JSON arrays, while the extra text of a card starts
  // with a comma because it continues an object. Label g1, which the test filters on, sits on
  // cards a and e. The image cover points at the local machine, so no outside host is involved.
  static std::string demoBoard(const std::string& role) {
    const std::string labels =
        R"([{"id":"g1","board_id":"b1","name":"Keuken","color":"#e0643c"},{"id":"g2","board_id":"b1","name":"Badkamer","color":"#5f7ea6"},)"
        R"({"id":"g3","board_id":"b1","name":"Spoed","color":"#c0392b"}])";
    const std::string cardLabels =
        R"([{"card_id":"a","label_id":"g1"},{"card_id":"a","label_id":"g3"},{"card_id":"c","label_id":"g2"},)"
        R"({"card_id":"e","label_id":"g1"}])";
    return boardReply(
        {boardList("l1", 1), boardList("l2", 2), boardList("l3", 3), boardList("l4", 4), boardList("oud", 5, true)},
        {boardCard("a", "l1", 1,
                   R"(,"title":"Tegels uitkiezen voor de keukenwand","due_date":"2026-03-05T09:00:00Z","priority":3)"),
         boardCard("b", "l1", 2, R"(,"cover_color":"#6e8b6b","checklist_total":5,"checklist_done":2)"),
         boardCard("c", "l1", 3, R"(,"cover_image_url":"http://127.0.0.1:1/cover.png","duration_minutes":90)"),
         boardCard("d", "l2", 1, R"(,"completed":true,"due_date":"2026-03-01T09:00:00Z")"),
         boardCard(
             "e", "l2", 2,
             R"(,"due_date":"2026-03-20T09:00:00Z","repeat_rule":{"unit":"week","every":1,"weekdays":[1],"basis":"fixed"})"),
         boardCard("f", "l3", 1),
         boardCard("g", "l3", 2,
                   R"(,"title":"Offertes van drie aannemers vergelijken op prijs, planning en garantie, en daarna )"
                   R"(een keuze maken voordat de subsidieaanvraag van de gemeente verloopt")")},
        role, labels, cardLabels);
  }
};

TEST_F(BoardPictures, TheBoardAViewersBoardTheFilterAndADrag) {
  open(demoBoard("owner"));
  for (const Look& each : looks()) {
    look(each);
    shoot(frame.get(), QStringLiteral("board"), each);
    QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
    click(key(QStringLiteral("filter-chip-g1")));
    settle();
    shoot(frame.get(), QStringLiteral("board-filter"), each);
    // Neither card b nor card f carries g1, so the filter has to be off again before the drag
    // below can pick one up.
    QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
    settle();
    // A narrow window shows the first column whole and only the left edge of the second.
    const bool narrow = each.size.width() < 600;
    pickUp(key(narrow ? QStringLiteral("card-tile-b") : QStringLiteral("card-tile-f")));
    QWidget* slot = keyIn(QStringLiteral("list-column-l2"), QStringLiteral("card-slot-1"));
    // With only the left edge of l2 in view, the pointer aims 24 pixels into the slot instead of
    // leaving the spot to the helper.
    moveOver(slot, narrow ? std::optional<QPoint>(QPoint(24, slot->height() / 2)) : std::nullopt);
    shoot(frame.get(), QStringLiteral("board-drag"), each);
    // Escape comes before the release, so the drag ends without a drop and the next look finds the
    // cards in place.
    QTest::keyClick(window(), Qt::Key_Escape);
    release();
    settle();
    pickUp(keyIn(narrow ? QStringLiteral("list-column-l1") : QStringLiteral("list-column-l2"),
                 QStringLiteral("list-name")));
    moveOver(key(QStringLiteral("list-slot-0")));
    shoot(frame.get(), QStringLiteral("board-list-drag"), each);
    QTest::keyClick(window(), Qt::Key_Escape);
    release();
    settle();
    // The new-card dialog with its list chooser open.
    QTest::keyClick(window(), Qt::Key_N);
    settle();
    click(key(QStringLiteral("new-card-list")));
    settle();
    shoot(frame.get(), QStringLiteral("board-new-card-list"), each);
    // The chooser holds the keyboard focus, so Escape goes to the focused widget; the dialog
    // beneath stays and is closed by its own button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    click(key(QStringLiteral("new-card-cancel")));
    settle();
  }
  frame.reset();
  container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
  open(demoBoard("viewer"));
  for (const Look& each : looks()) {
    look(each);
    shoot(frame.get(), QStringLiteral("board-viewer"), each);
  }
}

}  // namespace
}  // namespace quorvel::test
