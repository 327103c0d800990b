#include "app/screens/search/search_screen.h"
#include "app/data/api_client.h"
#include "app/data/api_client_provider.h"
#include "app/screens/board/board_screen.h"
#include "app/screens/search/search_hit_row.h"
#include "app/shell/app_actions.h"
#include "app/shell/navigator.h"
#include "app/shell/root_frame.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/pickers.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/text_field.h"
#include "platform/detach.h"
#include "platform/memory_preference_store.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen_context.h"
#include "tests/support/test_server.h"
#include "tests/support/wait_until.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::RecordedRequest;
using test::ReplyGate;
using test::ScriptedReply;
using test::TestServer;

std::string searchHitJson(const std::string& id, const std::string& title, const std::string& extra = "",
                          const std::string& labels = "[]") {
  return R"({"id":")" + id + R"(","list_id":"l1","title":")" + title +
         R"(","position":0,"completed":false,"list_name":"Doen","board_id":"b)" + id +
         R"(","board_name":"Thuis","board_color":"#3fa66b","role":"owner","label_list":)" + labels + extra + "}";
}

class SearchScreenTest : public ::testing::Test {
protected:
  SearchScreenTest() {
    test::loadTestFonts();
    motion::setDurationScale(0);
    server.setFallback([this](const RecordedRequest& request) {
      std::lock_guard lock(_mutex);
      const std::string key = request.method + " " + request.path + "?" + request.query;
      if (auto held = _held.find(key); held != _held.end() && !held->second.empty()) {
        ScriptedReply reply = held->second.front();
        held->second.erase(held->second.begin());
        return reply;
      }
      if (auto found = _answers.find(key); found != _answers.end()) return found->second;
      return ScriptedReply::json(200, request.method == "GET" ? "[]" : "");
    });
    container.overrideWith(preferenceStoreProvider, [this](Ref&) -> std::shared_ptr<PreferenceStore> { return prefs; });
    container.overrideWith(apiClientProvider, [this](Ref&) {
      return std::make_shared<ApiClient>([this] { return server.baseUrl(); },
                                         [] { return std::optional<QString>(QStringLiteral("tok")); },
                                         []() -> QCoro::Task<bool> { co_return false; });
    });
    theme.follow(container);
    frame = std::make_unique<RootFrame>(nullptr, timers);
    frame->resize(560, 720);
    detach(frame->navigator().pushPage(new QWidget));
    test::showActive(frame.get());
    context.emplace(test::screenContext(container, *frame, theme, timers, lifecycle, pickers));
    setAppActionTargets({.searchScreen = [this]() -> QWidget* { return new SearchScreen(*context); }});
  }
  ~SearchScreenTest() override {
    setAppActionTargets({});
    frame.reset();
    test::flushDeletes();
    server.stop();
  }

  // The answer to GET /api/search with this raw query.
  void answer(const std::string& query, std::string body, int status = 200) {
    std::lock_guard lock(_mutex);
    _answers.insert_or_assign("GET /api/search?" + query, ScriptedReply::json(status, std::move(body)));
  }
  std::shared_ptr<ReplyGate> hold(const std::string& query, std::string body) {
    auto gate = std::make_shared<ReplyGate>();
    ScriptedReply reply = ScriptedReply::json(200, std::move(body));
    reply.gate = gate;
    std::lock_guard lock(_mutex);
    _held["GET /api/search?" + query].push_back(reply);
    return gate;
  }

  void open() {
    openSearch(frame->navigator());
    test::waitUntil([&] { return test::hasKey(frame.get(), QStringLiteral("search-screen")); });
    frame->navigator().finishTransition();
    QCoreApplication::processEvents();
  }
  SearchScreen* screen() { return test::byKey<SearchScreen>(frame.get(), QStringLiteral("search-screen")); }
  template <typename T = QWidget>
  T* key(const QString& name) {
    return test::byKey<T>(frame.get(), name);
  }
  QLineEdit* field() { return key<TextField>(QStringLiteral("search-field"))->lineEdit(); }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(field(), c.toLatin1());
  }
  QString area() { return key<QStackedWidget>(QStringLiteral("search-results"))->currentWidget()->objectName(); }
  std::vector<std::string> searches() const {
    std::vector<std::string> result;
    for (const auto& r : server.requests())
      if (r.path == "/api/search") result.push_back(r.query);
    return result;
  }
  // The hits shown, top to bottom.
  std::vector<SearchHitRow*> hits() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::vector<SearchHitRow*> rows;
    for (SearchHitRow* row : frame->findChildren<SearchHitRow*>())
      if (row->isVisibleTo(frame.get())) rows.push_back(row);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    return rows;
  }
  QStringList hitTitles() {
    QStringList titles;
    for (SearchHitRow* row : hits()) titles << row->hit().card().card().title();
    return titles;
  }

  TestServer server;
  std::shared_ptr<MemoryPreferenceStore> prefs = std::make_shared<MemoryPreferenceStore>();
  ProviderContainer container;
  ThemeManager theme;
  test::ManualTimers timers;
  AppLifecycle lifecycle;
  Pickers pickers = test::realPickers(container);
  std::unique_ptr<RootFrame> frame;
  std::optional<ScreenContext> context;

private:
  std::mutex _mutex;
  std::map<std::string, ScriptedReply> _answers;
  std::map<std::string, std::vector<ScriptedReply>> _held;
};

TEST_F(SearchScreenTest, ThePageOpensOnceWithTheFocusedFieldAndTheHintAndSendsNothing) {
  EXPECT_FALSE(searchScreenOpen);
  open();
  EXPECT_TRUE(searchScreenOpen);
  EXPECT_TRUE(field()->hasFocus());
  EXPECT_EQ(area(), QStringLiteral("search-hint"));
  EXPECT_FALSE(key(QStringLiteral("search-clear"))->isVisibleTo(frame.get()));
  openSearch(frame->navigator());
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->navigator().routes().size(), 2);
  timers.advance(1s);
  QCoreApplication::processEvents();
  EXPECT_TRUE(searches().empty());
}

TEST_F(SearchScreenTest, TypingAppliesOnly250msAfterTheLastKeystroke) {
  open();
  answer("q=rap", "[" + searchHitJson("1", "Rapport") + "]");
  type(QStringLiteral("ra"));
  timers.advance(200ms);
  type(QStringLiteral("p"));
  // 249 ms after the last key: the first key's timer was cancelled and nothing is applied yet.
  timers.advance(249ms);
  EXPECT_TRUE(screen()->appliedQuery().text.isEmpty());
  EXPECT_EQ(area(), QStringLiteral("search-hint"));
  EXPECT_FALSE(key(QStringLiteral("search-clear"))->isVisibleTo(frame.get()));
  timers.advance(1ms);
  EXPECT_EQ(screen()->appliedQuery().text, QStringLiteral("rap"));
  EXPECT_TRUE(key(QStringLiteral("search-clear"))->isVisibleTo(frame.get()));
  test::waitUntil([&] { return hitTitles() == QStringList{"Rapport"}; });
  EXPECT_EQ(searches(), std::vector<std::string>{"q=rap"});
  EXPECT_EQ(timers.running(), 0);
}

TEST_F(SearchScreenTest, EnterAndTheClearButtonApplyAtOnceAndEqualQueriesShareOneRequest) {
  open();
  answer("q=tegels&label=klus", "[" + searchHitJson("1", "Tegels") + "]");
  type(QStringLiteral("#klus tegels"));
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_EQ(screen()->appliedQuery().label, QStringLiteral("klus"));
  EXPECT_EQ(timers.running(), 0);
  test::waitUntil([&] { return hitTitles() == QStringList{"Tegels"}; });
  // The same query again, by Enter and by the debounce: no new request.
  type(QStringLiteral(" "));
  QTest::keyClick(field(), Qt::Key_Return);
  type(QStringLiteral("  "));
  timers.advance(250ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(hitTitles(), QStringList{"Tegels"});
  EXPECT_EQ(searches(), std::vector<std::string>{"q=tegels&label=klus"});

  QTest::mouseClick(key<QAbstractButton>(QStringLiteral("search-clear")), Qt::LeftButton);
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_EQ(area(), QStringLiteral("search-hint"));
  EXPECT_FALSE(key(QStringLiteral("search-clear"))->isVisibleTo(frame.get()));
  EXPECT_EQ(timers.running(), 0);
  EXPECT_EQ(searches().size(), 1u);
}

TEST_F(SearchScreenTest, AFieldWithNothingToSearchForShowsTheHint) {
  open();
  for (const QString& text : {QStringLiteral("#"), QStringLiteral("   "), QStringLiteral("# #")}) {
    SCOPED_TRACE(text.toStdString());
    field()->clear();
    type(text);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(area(), QStringLiteral("search-hint"));
  }
  const auto* hint = key(QStringLiteral("search-hint"));
  QStringList lines;
  for (auto* label : hint->findChildren<PlainLabel*>()) lines << label->text();
  EXPECT_EQ(lines, (QStringList{"Zoekt in al je borden, in titels, beschrijvingen en checklists.",
                                "Typ #urgent om alleen kaarten met het label \"urgent\" te zien."}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(searches().empty());
}

TEST_F(SearchScreenTest, TheFilterChipsFlipAndApplyAtOnceWithTheFieldsText) {
  open();
  auto* open = key<QAbstractButton>(QStringLiteral("search-filter-open"));
  auto* due = key<QAbstractButton>(QStringLiteral("search-filter-due"));
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_TRUE(open->isChecked());
  EXPECT_FALSE(due->isChecked());
  test::waitUntil([&] { return area() == QStringLiteral("search-empty"); });
  type(QStringLiteral("verf"));
  QTest::mouseClick(due, Qt::LeftButton);
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_TRUE(due->isChecked());
  EXPECT_FALSE(open->isChecked());
  test::waitUntil([&] { return searches().size() == 3; });
  EXPECT_EQ(searches(),
            (std::vector<std::string>{"openOnly=true", "q=verf&hasDue=true&openOnly=true", "q=verf&hasDue=true"}));
  EXPECT_EQ(key<PlainLabel>(QStringLiteral("search-empty"))->text(), QStringLiteral("Niets gevonden."));
}

TEST_F(SearchScreenTest, AHitShowsItsPlaceLabelsAndDueDateAndACompletedOneIsStruckThrough) {
  open();
  answer("q=k", "[" +
                    searchHitJson("1", "Keuken", R"(,"due_date":"2026-03-14T10:00:00Z")",
                                  R"([{"name":"klus","color":"#e0803c"},{"name":"wachten","color":"#8a8178"}])") +
                    "," + searchHitJson("2", "Kast", R"(,"completed":true)") + "]");
  type(QStringLiteral("k"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return hits().size() == 2; });
  const auto rows = hits();
  EXPECT_EQ(rows[0]->place(), QStringLiteral("Thuis • Doen"));
  EXPECT_EQ(rows[0]->pillTexts(), (QStringList{"klus", "wachten"}));
  EXPECT_EQ(rows[0]->dueText(), QStringLiteral("14 mrt"));
  EXPECT_FALSE(rows[0]->struckThrough());
  EXPECT_TRUE(rows[1]->pillTexts().isEmpty());
  EXPECT_TRUE(rows[1]->dueText().isEmpty());
  EXPECT_TRUE(rows[1]->struckThrough());
  // The pills take room of their own under the place line.
  EXPECT_GT(rows[0]->height(), rows[1]->height());
}

TEST_F(SearchScreenTest, WhileLoadingASpinnerOnFailureItsTextAndAnEarlierQueryIsNeverShown) {
  open();
  auto slow = hold("q=a", "[" + searchHitJson("1", "Oud") + "]");
  type(QStringLiteral("a"));
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_EQ(area(), QStringLiteral("search-loading-page"));
  EXPECT_TRUE(key(QStringLiteral("search-loading"))->isVisibleTo(frame.get()));
  test::waitUntil([&] { return slow->reached(); });
  answer("q=ab", "[" + searchHitJson("2", "Nieuw") + "]");
  type(QStringLiteral("b"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return hitTitles() == QStringList{"Nieuw"}; });
  slow->release();
  test::waitUntil([&] { return searches().size() == 2; });
  QCoreApplication::processEvents();
  EXPECT_EQ(hitTitles(), QStringList{"Nieuw"});

  answer("q=abc", R"({"error":"kapot"})", 500);
  type(QStringLiteral("c"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return area() == QStringLiteral("search-error"); });
  EXPECT_TRUE(
      key<PlainLabel>(QStringLiteral("search-error"))->text().startsWith(QStringLiteral("Zoeken is mislukt: ")));
}

TEST_F(SearchScreenTest, EscapeClosesThePageWhileTypingAndALaterSearchStartsEmpty) {
  open();
  type(QStringLiteral("verf"));
  ASSERT_TRUE(field()->hasFocus());
  QTest::keyClick(field(), Qt::Key_Escape);
  frame->navigator().finishTransition();
  EXPECT_EQ(frame->navigator().routes().size(), 1);
  test::flushDeletes();
  EXPECT_FALSE(searchScreenOpen);
  EXPECT_EQ(timers.running(), 0);
  open();
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_EQ(area(), QStringLiteral("search-hint"));
}

TEST_F(SearchScreenTest, AHitOpensItsBoardWithTheCardAboveTheSearchPage) {
  open();
  answer("q=k", "[" + searchHitJson("7", "Keuken") + "]");
  type(QStringLiteral("k"));
  QTest::keyClick(field(), Qt::Key_Return);
  test::waitUntil([&] { return hits().size() == 1; });
  QTest::mouseClick(hits()[0], Qt::LeftButton);
  test::waitUntil([&] { return frame->navigator().routes().size() == 3; });
  frame->navigator().finishTransition();
  auto* board = test::byKey<BoardScreen>(frame->navigator().top(), QStringLiteral("board-screen"));
  EXPECT_EQ(board->boardId(), QStringLiteral("b7"));
  // Back on the search page, as it was.
  QTest::mouseClick(test::byKey<QAbstractButton>(board, QStringLiteral("board-back")), Qt::LeftButton);
  frame->navigator().finishTransition();
  EXPECT_EQ(field()->text(), QStringLiteral("k"));
  EXPECT_EQ(hitTitles(), QStringList{"Keuken"});
}

}  // namespace
}  // namespace quorvel
