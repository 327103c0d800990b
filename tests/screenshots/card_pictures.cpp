#include "tests/screens/card/card_sheet_fixture.h"
#include "tests/screenshots/pictures.h"

#include <QTest>

namespace quorvel::test {
namespace {

class CardPictures : public CardSheetTest {};

TEST_F(CardPictures, TheCardSheetAsEditorAndViewerAndItsRepeatDialog) {
  const std::string fields =
      R"(,"description":"Eerst de dakplaten nakijken.","due_date":"2026-03-20T15:30:00.000Z",)"
      R"("remind_minutes_before":60,"duration_minutes":25,"priority":2,"energy":1,"cover_color":"#e0643c",)"
      R"("start_at":"2026-03-12T08:00:00.000Z","repeat_rule":{"unit":"week","every":1,"weekdays":[1,3],"mode":"fixed"})";
  for (const Look& each : looks()) {
    openSheet(sheetBoard(fields), each.size, each.mode);
    shoot(frame.get(), QStringLiteral("card-sheet"), each);
    // The lowest and the highest stop, by the keys.
    QTest::keyClick(window(), Qt::Key_Down, Qt::ControlModifier);
    settle();
    shoot(frame.get(), QStringLiteral("card-sheet-low"), each);
    QTest::keyClick(window(), Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(window(), Qt::Key_Up, Qt::ControlModifier);
    settle();
    shoot(frame.get(), QStringLiteral("card-sheet-high"), each);
    click(key(QStringLiteral("repeat-button")));
    settle();
    shoot(frame.get(), QStringLiteral("card-sheet-repeat"), each);
    frame.reset();
    openSheet(sheetBoard(fields, "viewer"), each.size, each.mode);
    shoot(frame.get(), QStringLiteral("card-sheet-viewer"), each);
    frame.reset();
  }
}

}  // namespace
}  // namespace quorvel::test
