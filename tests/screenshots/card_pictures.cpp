/*
 * Photographs the card sheet in every look: at its opening, lowest and highest stops, with its
 * dialogs, as a viewer, with an image cover and scrolled halfway. Each look builds three frames,
 * for the full card, the viewer and the image cover, and destroys each before the next is opened.
 * Within the first frame the steps depend on one another, since the sheet keeps its stop and its
 * open dialog from picture to picture.
 */
#include "tests/screens/card/card_sheet_fixture.h"
#include "tests/screenshots/pictures.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <utility>

namespace quorvel::test {
namespace {

class CardPictures : public CardSheetTest {};

TEST_F(CardPictures, TheCardSheetAsEditorAndViewerAndItsRepeatDialog) {
  // The text starts with a comma because it continues the card's JSON object in sheetBoard.
  const std::string fields =
      R"(,"description":"Eerst de dakplaten nakijken.","due_date":"2026-03-20T15:30:00.000Z",)"
      R"("remind_minutes_before":60,"duration_minutes":25,"priority":2,"energy":1,"cover_color":"#e0643c",)"
      R"("start_at":"2026-03-12T08:00:00.000Z","repeat_rule":{"unit":"week","every":1,"weekdays":[1,3],"mode":"fixed"})";
  // One item longer than a line: it wraps whole.
  answer("GET", "/api/cards/a/checklist-items",
         R"([{"id":"i1","card_id":"a","text":"Verf kopen","done":false,"position":1},)"
         R"({"id":"i2","card_id":"a","text":"Muur schuren, de oude lagen helemaal eraf, ook achter de radiator )"
         R"(en langs de plinten, en daarna stofvrij maken voor de grondverf","done":false,"position":2},)"
         R"({"id":"i3","card_id":"a","text":"Tape weghalen","done":true,"position":3}])");
  for (const Look& each : looks()) {
    openSheet(sheetBoard(fields), each.size, each.mode);
    shoot(frame.get(), QStringLiteral("card-sheet"), each);
    // The lowest and the highest stop, by the keys.
    QTest::keyClick(window(), Qt::Key_Down, Qt::ControlModifier);
    settle();
    shoot(frame.get(), QStringLiteral("card-sheet-low"), each);
    // One step down reached the lowest stop, so two steps up are needed: back to the opening stop,
    // then to the highest.
    QTest::keyClick(window(), Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(window(), Qt::Key_Up, Qt::ControlModifier);
    settle();
    shoot(frame.get(), QStringLiteral("card-sheet-high"), each);
    click(key(QStringLiteral("repeat-button")));
    settle();
    shoot(frame.get(), QStringLiteral("card-sheet-repeat"), each);
    // The sheet's other dialogs, each closed again by Escape.
    for (const auto& [opener, name] :
         {std::pair{"duration-other", "card-sheet-duration"}, std::pair{"label-add", "card-sheet-new-label"},
          std::pair{"save-template", "card-sheet-template"}, std::pair{"move-button", "card-sheet-move"}}) {
      // Escape closes the dialog of the pass before, on the first pass the repeat dialog. The move
      // dialog, last in the list, is left open and goes with the frame.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      settle();
      click(key(QString::fromLatin1(opener)));
      settle();
      // Not every dialog has this placeholder, so it is waited for only where found.
      if (QWidget* loading = frame->findChild<QWidget*>(QStringLiteral("move-loading")))
        waitUntil([&] { return !loading->isVisible(); });
      shoot(frame.get(), QString::fromLatin1(name), each);
    }
    frame.reset();
    openSheet(sheetBoard(fields, "viewer"), each.size, each.mode);
    shoot(frame.get(), QStringLiteral("card-sheet-viewer"), each);
    frame.reset();
    // An image cover marks its dot; scrolled down, the handle has gone up with the content.
    openSheet(sheetBoard(R"(,"cover_image_url":"http://127.0.0.1:1/cover.png")"), each.size, each.mode);
    shoot(frame.get(), QStringLiteral("card-sheet-image"), each);
    auto* scroll = key<QScrollArea>(QStringLiteral("card-sheet-scroll"));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    settle();
    shoot(frame.get(), QStringLiteral("card-sheet-scrolled"), each);
    frame.reset();
  }
}

}  // namespace
}  // namespace quorvel::test
