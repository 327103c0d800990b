#include "tests/screens/card/card_sheet_fixture.h"

#include "app/screens/card/card_rules.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/widgets/controls/option_chip.h"

#include <QApplication>
#include <QLabel>

namespace quorvel::test {

namespace {

int cardPartsPending(ProviderContainer& container) { return container.read(apiClientProvider)->pendingWrites(); }

QDateTime cardPartsInstant(const nlohmann::json& value) {
  return QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
}

}  // namespace

using CardPartsTest = CardSheetTest;

// The ring marks the board colour whose text equals the card's exactly, in the theme on show.
TEST_F(CardPartsTest, CoverRingFollowsTheExactTextInTheThemeOnShow) {
  struct Case {
    const char* name;
    std::string extra;
    ThemeMode mode;
    int ringed;  // -1: none
    bool noCover;
    bool imageMarked = false;  // the image link's dot is marked as the chosen cover
  };
  const std::vector<Case> cases{
      {"light colour, light theme", R"(,"cover_color":"#e0643c")", ThemeMode::light, 0, true},
      {"light colour, dark theme", R"(,"cover_color":"#e0643c")", ThemeMode::dark, -1, true},
      {"dark colour, dark theme", R"(,"cover_color":"#7fa0cc")", ThemeMode::dark, 3, true},
      {"upper-case digits", R"(,"cover_color":"#E0643C")", ThemeMode::light, -1, true},
      {"image", R"(,"cover_image_url":"https://example.com/a.png")", ThemeMode::light, -1, true, true},
      {"image and colour, left by another client",
       R"(,"cover_color":"#e0643c","cover_image_url":"https://example.com/a.png")", ThemeMode::light, 0, true, true},
      {"none", "", ThemeMode::light, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openSheet(sheetBoard(c.extra), {900, 1000}, c.mode);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(key<QAbstractButton>(QStringLiteral("cover-color-") + QString::number(i))->isChecked(), i == c.ringed)
          << i;
    EXPECT_EQ(key(QStringLiteral("cover-none"))->isVisible(), c.noCover);
    auto* image = key<QAbstractButton>(QStringLiteral("cover-image"));
    EXPECT_EQ(image->isChecked(), c.imageMarked);
    EXPECT_EQ(image->accessibleDescription(), c.imageMarked ? QStringLiteral("Gekozen") : QString());
    frame.reset();
  }
}

// A colour removes the image, a link removes the colour, "Geen cover" removes both.
TEST_F(CardPartsTest, CoverChoicesSendOneUpdateEach) {
  struct Case {
    const char* name;
    QString press;
    nlohmann::json sent;
  };
  const std::vector<Case> cases{
      {"colour", QStringLiteral("cover-color-1"), {{"coverColor", "#d9a441"}, {"coverImageUrl", nullptr}}},
      {"none", QStringLiteral("cover-none"), {{"coverColor", nullptr}, {"coverImageUrl", nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    openSheet(sheetBoard(R"(,"cover_image_url":"https://example.com/a.png")"));
    click(key(c.press));
    EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), c.sent);
    frame.reset();
  }
}

// The link is checked before anything is sent: only http and https links that parse.
TEST_F(CardPartsTest, CoverLinkIsCheckedBeforeItIsSent) {
  openSheet();
  click(key(QStringLiteral("cover-image")));
  auto* field = key<TextField>(QStringLiteral("cover-link"));
  ASSERT_TRUE(field->isVisible());
  for (const QString& bad : {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                             QStringLiteral("https://"), QStringLiteral("https://x/") + QString(2048, u'a')}) {
    SCOPED_TRACE(bad.left(40).toStdString());
    field->setText(bad);
    click(key(QStringLiteral("cover-link-confirm")));
    EXPECT_FALSE(field->error().isEmpty());
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(cardPartsPending(container), 0);
  }
  field->setText(QStringLiteral("   "));
  click(key(QStringLiteral("cover-link-confirm")));
  EXPECT_TRUE(field->isVisible());
  EXPECT_TRUE(writes().empty());

  field->setText(QStringLiteral("  https://example.com/dak.png "));
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"),
            nlohmann::json({{"coverColor", nullptr}, {"coverImageUrl", "https://example.com/dak.png"}}));
  EXPECT_FALSE(field->isVisible());
  // The focus stays in the cover section, on the image choice, not on the title.
  EXPECT_EQ(QApplication::focusWidget(), key(QStringLiteral("cover-image")));
}

// The link field keeps what it was filled with when the picker was made, whatever the cover does.
TEST_F(CardPartsTest, CoverLinkFieldIsFilledOnce) {
  openSheet(sheetBoard(R"(,"cover_image_url":"https://example.com/a.png")"));
  refreshBoard(sheetBoard(R"(,"cover_image_url":"https://example.com/b.png")"));
  EXPECT_EQ(key<TextField>(QStringLiteral("cover-link"))->text(), QStringLiteral("https://example.com/a.png"));
}

// A chip attaches or detaches its label; a new label's colour comes from the clock alone and it
// does not land on the card.
TEST_F(CardPartsTest, LabelChipsToggleAndANewLabelTakesTheClocksColour) {
  openSheet();
  click(key(QStringLiteral("label-l2")));
  waitUntil([&] { return !writesTo("PUT", "/api/cards/a/labels/l2").empty(); });
  click(key(QStringLiteral("label-l1")));
  waitUntil([&] { return !writesTo("DELETE", "/api/cards/a/labels/l1").empty(); });

  once("POST", "/api/boards/b1/labels", R"({"id":"l3","board_id":"b1","name":"Nieuw","color":"#000000"})");
  click(key(QStringLiteral("label-add")));
  auto* name = key<TextField>(QStringLiteral("new-label-name"));
  QTest::keyClicks(name->lineEdit(), QStringLiteral("  Nieuw "));
  QTest::keyClick(name->lineEdit(), Qt::Key_Return);
  EXPECT_TRUE(name->isVisible());
  click(key(QStringLiteral("new-label-create")));
  const qint64 now = QDateTime(QDate(2026, 3, 11), QTime(10, 0)).toMSecsSinceEpoch();
  const QString color = colorText(AppPalette::light().boardColors[int(now % 6)]);
  EXPECT_EQ(bodyOf("POST", "/api/boards/b1/labels"),
            nlohmann::json({{"name", "Nieuw"}, {"color", color.toStdString()}}));
  waitUntil([&] { return hasKey(frame.get(), QStringLiteral("label-l3")); });
  EXPECT_TRUE(writesTo("PUT", "/api/cards/a/labels/l3").empty());

  click(key(QStringLiteral("label-add")));
  click(key(QStringLiteral("new-label-create")));
  waitForIdle();
  EXPECT_EQ(writesTo("POST", "/api/boards/b1/labels").size(), 1u);
}

// The due date: a dismissed time picker keeps the old time or 09:00; the picker starts inside its
// bounds; the clear button takes the reminder with it.
TEST_F(CardPartsTest, DueDatePickersAndClearing) {
  struct Case {
    const char* name;
    std::string extra;
    QDate initial;  // what the date picker opens on
    QTime time;     // where the new due date lands with the time picker dismissed
  };
  const std::vector<Case> cases{
      {"no due date", "", QDate(2026, 3, 11), QTime(9, 0)},
      {"due at a time", R"(,"due_date":"2026-04-02T14:45:00.000Z")",
       QDateTime(QDate(2026, 4, 2), QTime(14, 45), Qt::UTC).toLocalTime().date(),
       QDateTime(QDate(2026, 4, 2), QTime(14, 45), Qt::UTC).toLocalTime().time()},
      {"due long ago", R"(,"due_date":"2019-05-01T10:00:00.000Z")", QDate(2025, 3, 11),
       QDateTime(QDate(2019, 5, 1), QTime(10, 0), Qt::UTC).toLocalTime().time()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    std::optional<QDate> opened;
    std::optional<QTime> timeOpened;
    DateChoice asked;
    QString timeTitle;
    pickers.date = [&](QWidget*, QDate initial, const DateChoice& choice) -> QCoro::Task<std::optional<QDate>> {
      opened = initial;
      asked = choice;
      co_return QDate(2026, 5, 20);
    };
    pickers.time = [&](QWidget*, QTime initial, const QString& title) -> QCoro::Task<std::optional<QTime>> {
      timeOpened = initial;
      timeTitle = title;
      co_return std::nullopt;
    };
    openSheet(sheetBoard(c.extra));
    click(key(QStringLiteral("due-button")));
    EXPECT_EQ(opened, c.initial);
    EXPECT_EQ(timeOpened, c.time);
    // The picker itself keeps to a year back and three years ahead, and says what it sets.
    EXPECT_EQ(asked.first, QDate(2025, 3, 11));
    EXPECT_EQ(asked.last, QDate(2026, 3, 11).addDays(1095));
    EXPECT_EQ(asked.title, QStringLiteral("Deadline"));
    EXPECT_EQ(timeTitle, QStringLiteral("Tijd van de deadline"));
    const nlohmann::json body = bodyOf("PATCH", "/api/cards/a");
    ASSERT_TRUE(body.contains("dueDate")) << body.dump();
    EXPECT_EQ(cardPartsInstant(body["dueDate"]).toLocalTime(), QDateTime(QDate(2026, 5, 20), c.time));
    frame.reset();
  }

  server.clearRequests();
  openSheet(sheetBoard(R"(,"due_date":"2026-04-02T14:45:00.000Z","remind_minutes_before":60)"));
  EXPECT_TRUE(key<OptionChip>(QStringLiteral("reminder-2"))->isSelected());
  click(key(QStringLiteral("due-clear")));
  EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), nlohmann::json({{"dueDate", nullptr}, {"remindMinutesBefore", nullptr}}));
  waitUntil(
      [&] { return key(QStringLiteral("due-button"))->isVisible() && !key(QStringLiteral("due-clear"))->isVisible(); });
  EXPECT_EQ(key<QAbstractButton>(QStringLiteral("due-button"))->text(), QStringLiteral("Deadline instellen"));
}

// The reminder pills: "Geen" clears, another choice sets its lead time, also when selected.
TEST_F(CardPartsTest, ReminderPills) {
  struct Case {
    int pill;
    nlohmann::json sent;
  };
  for (const Case& c : {Case{0, nullptr}, Case{1, 0}, Case{2, 60}, Case{3, 1440}}) {
    SCOPED_TRACE(c.pill);
    server.clearRequests();
    openSheet(sheetBoard(R"(,"due_date":"2026-04-02T14:45:00.000Z","remind_minutes_before":1440)"));
    click(key(QStringLiteral("reminder-") + QString::number(c.pill)));
    EXPECT_EQ(bodyOf("PATCH", "/api/cards/a"), nlohmann::json({{"remindMinutesBefore", c.sent}}));
    frame.reset();
  }
}

// A viewer sees the due date as text and only a reminder the choices offer.
TEST_F(CardPartsTest, ViewerSeesTheDueDateAndAnOfferedReminderOnly) {
  struct Case {
    std::string remind;
    std::optional<QString> shown;
  };
  for (const Case& c :
       {Case{"60", QStringLiteral("1 uur ervoor")}, Case{"30", std::nullopt}, Case{"null", std::nullopt}}) {
    SCOPED_TRACE(c.remind);
    openSheet(sheetBoard(R"(,"due_date":"2026-04-01T22:00:00.000Z","remind_minutes_before":)" + c.remind, "viewer"));
    EXPECT_FALSE(key(QStringLiteral("due-button"))->isVisible());
    EXPECT_EQ(key<QLabel>(QStringLiteral("due-text"))->text(),
              dueDateText(QDateTime(QDate(2026, 4, 1), QTime(22, 0), Qt::UTC)));
    EXPECT_EQ(key(QStringLiteral("reminder-text"))->isVisible(), c.shown.has_value());
    if (c.shown) EXPECT_EQ(key<QLabel>(QStringLiteral("reminder-text"))->text(), *c.shown);
    frame.reset();
  }
}

}  // namespace quorvel::test
