/*
 * Shows the search screen in three states per look: no query, three hits and nothing found. One
 * frame serves the whole test, so each round first clears the field that the previous one left
 * filled.
 */
#include "app/state/theme_mode_provider.h"
#include "tests/screens/search/search_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

class SearchPictures : public SearchScreenFixture {
protected:
  // Ends a running page transition and handles pending events, so a picture does not catch the
  // frame halfway.
  void look(const Look& look) {
    container.notifier(themeModeProvider)->setThemeMode(look.mode);
    frame->resize(look.size);
    frame->navigator().finishTransition();
    QCoreApplication::processEvents();
  }
};

TEST_F(SearchPictures, TheHintHitsAndNothingFound) {
  // The hits cover a due date with two labels, a completed card, and a title too long for one
  // line.
  answer("q=offerte",
         "[" +
             searchHitJson("1", "Offerte aannemer nakijken", R"(,"due_date":"2026-03-14T10:00:00Z")",
                           R"([{"name":"wachten","color":"#8a8178"},{"name":"klus","color":"#e0803c"}])") +
             "," + searchHitJson("2", "Offerte versturen", R"(,"completed":true)") + "," +
             searchHitJson("3", "Camping boeken met een heel lange titel die niet op één regel past",
                           R"(,"due_date":"2026-07-01T10:00:00Z")", R"([{"name":"urgent","color":"#d04f5f"}])") +
             "]");
  open();
  for (const Look& each : looks()) {
    look(each);
    field()->clear();
    QTest::keyClick(field(), Qt::Key_Return);
    shoot(frame.get(), QStringLiteral("search"), each);
    type(QStringLiteral("offerte"));
    QTest::keyClick(field(), Qt::Key_Return);
    waitUntil([&] { return hits() == 3; });
    // Applied again because the hits arrived after the first call.
    look(each);
    shoot(frame.get(), QStringLiteral("search-hits"), each);
    type(QStringLiteral("x"));
    QTest::keyClick(field(), Qt::Key_Return);
    waitUntil([&] { return area() == QStringLiteral("search-empty"); });
    shoot(frame.get(), QStringLiteral("search-empty"), each);
  }
}

}  // namespace
}  // namespace quorvel::test
