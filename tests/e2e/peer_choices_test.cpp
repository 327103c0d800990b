// What the peer chooses where the client leaves the choice to the server: which cards are upcoming,
// what a day's agenda holds, how postponements count, and the shape of codes and lists.

#include "tests/e2e/peer_fixture.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <QTimeZone>

namespace quorvel::test {
namespace {

// The constructor signs up one account on the peer that PeerTest has already started and gives it
// a board with one list. Each test then fills that list through card() or works on the board and
// the account, and checks what the repository reads back. Dates come from at(), which is tied to
// the day the peer's clock starts on, so the results do not depend on the day of the run.
class PeerChoicesTest : public PeerTest {
protected:
  PeerChoicesTest() {
    device.signUp(QStringLiteral("ann@quorvel.test"), QStringLiteral("lang-genoeg-1"), url());
    board = await(repository().createBoard(QStringLiteral("Thuis"), QStringLiteral("#aabbcc")));
    list = await(repository().createList(board.id(), QStringLiteral("Doen"), 0));
  }

  QuorvelRepository& repository() { return device.repository(); }
  // Days from today (Wednesday 11 March 2026) at a time of day, in Amsterdam.
  static QDateTime at(int days, int hour = 0, int minute = 0) {
    // The days are added to the calendar date before the time zone applies, so the hour stays the
    // local one: at(21, 9) is 1 April 09:00, although the clocks change on 29 March.
    return QDateTime(QDate(2026, 3, 11).addDays(days), QTime(hour, minute), QTimeZone("Europe/Amsterdam"));
  }
  QString card(const char* title, NewCardDetails details, bool completed = false) {
    // Each card goes one position further, so no two cards of a test share a place in the list.
    const QString id = await(repository().createCard(list.id(), QString::fromUtf8(title), ++position, details)).id();
    if (completed) await(repository().updateCard(id, {.completed = true}));
    return id;
  }
  static QStringList titles(const QList<UpcomingCard>& cards) {
    QStringList out;
    for (const UpcomingCard& c : cards) out << c.card().title();
    // Sorting takes the peer's order out of the comparison. Duplicates stay, so a card returned
    // twice still fails a test.
    out.sort();
    return out;
  }

  Device device;
  Board board;
  BoardList list;
  double position = 0;
};

TEST_F(PeerChoicesTest, UpcomingHoldsOpenCardsPlannedOrDueInTheComingTwoWeeks) {
  card("gepland overmorgen", {.startAt = at(2, 10), .durationMinutes = 60});
  // Started yesterday evening without a duration and still expected, while the start six days back
  // further down is not.
  card("begon gisteren", {.startAt = at(-1, 20)});
  card("deadline over drie dagen", {.dueDate = at(3, 17)});
  card("te laat", {.dueDate = at(-5)});
  // Both of its dates qualify, yet the card may appear only once.
  card("gepland en te laat", {.dueDate = at(-2), .startAt = at(1, 9)});
  card("gepland over drie weken", {.startAt = at(21, 9)});
  card("begon vorige week", {.startAt = at(-6, 9)});
  card("deadline over drie weken", {.dueDate = at(21)});
  card("klaar", {.startAt = at(1, 9)}, true);
  card("zonder datum", {});
  EXPECT_EQ(titles(await(repository().fetchUpcoming())),
            QStringList(
                {"begon gisteren", "deadline over drie dagen", "gepland en te laat", "gepland overmorgen", "te laat"}));
}

TEST_F(PeerChoicesTest, TodaysAgendaAlsoHoldsTheOpenCardsWhoseDeadlinePassed) {
  card("vandaag gepland", {.startAt = at(0, 14)});
  card("vandaag klaar", {.startAt = at(0, 9)}, true);
  card("te laat", {.dueDate = at(-3, 17)});
  card("te laat en klaar", {.dueDate = at(-3)}, true);
  card("morgen", {.dueDate = at(1, 12)});
  // The window runs from midnight to midnight. The finished card planned in it stays; a passed
  // deadline from before it adds open cards only, so "te laat en klaar" is left out.
  const QStringList today = titles(await(repository().fetchAgenda(at(0), at(1))));
  EXPECT_EQ(today, QStringList({"te laat", "vandaag gepland", "vandaag klaar"}));
  // Other days hold only their own window; so does a window of today's past hours.
  EXPECT_EQ(titles(await(repository().fetchAgenda(at(1), at(2)))), QStringList({"morgen"}));
  EXPECT_EQ(titles(await(repository().fetchAgenda(at(-1), at(0)))), QStringList());
  // One deadline is exactly at the window's start, at(-3) at midnight, so the start belongs to the
  // window. Finished cards count here too.
  EXPECT_EQ(titles(await(repository().fetchAgenda(at(-3), at(-2)))), QStringList({"te laat", "te laat en klaar"}));
}

TEST_F(PeerChoicesTest, TheReviewCountsNetPostponements) {
  const QString undone = card("teruggezet", {.dueDate = at(0, 17)});
  const QString twice = card("twee keer", {.dueDate = at(0, 17)});
  const QString sameDay = card("zelfde dag", {.dueDate = at(0, 9)});
  await(repository().updateCard(undone, {.dueDate = at(5, 17)}));
  await(repository().updateCard(undone, {.dueDate = at(0, 17)}));
  await(repository().updateCard(twice, {.dueDate = at(1, 17)}));
  await(repository().updateCard(twice, {.dueDate = at(3, 17)}));
  // Two moves to a later day and one back to an earlier day leave a count of 1.
  await(repository().updateCard(twice, {.dueDate = at(1, 17)}));
  // From 09:00 to 18:00 on the same day is no postponement: only a change of day counts.
  await(repository().updateCard(sameDay, {.dueDate = at(0, 18)}));
  const ReviewData review = await(repository().fetchReview(at(-7), at(1)));
  ASSERT_EQ(review.postponed().size(), 1);
  EXPECT_EQ(review.postponed()[0].title(), QStringLiteral("twee keer"));
  EXPECT_EQ(review.postponed()[0].postponedCount(), 1);
  // A card brought forward and put back to its day was not put off; one more day later it was.
  await(repository().updateCard(sameDay, {.dueDate = at(-1, 9)}));
  await(repository().updateCard(sameDay, {.dueDate = at(0, 9)}));
  EXPECT_EQ(await(repository().fetchReview(at(-7), at(1))).postponed().size(), 1);
  await(repository().updateCard(sameDay, {.dueDate = at(1, 9)}));
  EXPECT_EQ(await(repository().fetchReview(at(-7), at(1))).postponed().size(), 2);
}

TEST_F(PeerChoicesTest, InvitationCodesHaveTheJoinFieldsShapeAndTemplatesComeSortedByName) {
  const QRegularExpression shape(QStringLiteral("^[A-Z0-9]{5}-[A-Z0-9]{5}$"));
  for (int i = 0; i < 5; ++i) {
    const NewInvite invite = await(repository().createInvite(board.id(), BoardRole::editor, 7, 1));
    EXPECT_TRUE(shape.match(invite.code()).hasMatch()) << invite.code().toStdString();
  }
  for (const char* name : {"Zolder", "afwas", "Boodschappen", "boodschappen"})
    await(repository().createTemplate(QString::fromUtf8(name), QStringLiteral("Titel"), std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, {}));
  QStringList names;
  for (const CardTemplate& t : await(repository().fetchTemplates())) names << t.name();
  // Case is ignored: in plain code order "Boodschappen" and "Zolder" would both come before
  // "afwas".
  EXPECT_EQ(names, QStringList({"afwas", "Boodschappen", "boodschappen", "Zolder"}));
}

}  // namespace
}  // namespace quorvel::test
