/*
 * Checks the Dutch texts shown around sharing a board, and the parsing that goes with them. A
 * captured failure becomes a message, a pasted invitation link becomes a code, and a moment
 * becomes a short date. The functions are tested apart from each other, through tables of input
 * and expected text.
 */
#include "app/services/sharing_texts.h"

#include "app/data/api_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvel {
namespace {

// The reply body counts only with status 409, where a phrase is found in any letter case and also
// inside JSON. The same "member limit" with status 400 gives the general text with the number.
TEST(SharingTexts, ErrorMessageByStatusAndReply) {
  const struct {
    int status;
    QString body;
    QString expected;
  } cases[] = {
      {404, "", "Dit bord, deze persoon of deze code bestaat niet (meer)."},
      {403, "forbidden", "Alleen een eigenaar van dit bord mag dit."},
      {409, R"({"error":"A board needs At Least One Owner"})",
       "Een bord heeft minstens één eigenaar. Maak eerst iemand anders eigenaar."},
      {409, "Member limit reached", "Dit bord zit vol."},
      {409, "too many OPEN INVITATIONS", "Er staan al te veel uitnodigingen open. Trek er eerst een in."},
      // The phrases are tried in order.
      {409, "open invitations; member limit", "Dit bord zit vol."},
      {409, "member limit, at least one owner",
       "Een bord heeft minstens één eigenaar. Maak eerst iemand anders eigenaar."},
      {409, "conflict", "Dat kan nu niet."},
      {409, "", "Dat kan nu niet."},
      {429, "", "Te veel pogingen. Probeer het over een kwartier opnieuw."},
      {500, "boom", "De server gaf een onverwachte fout (500)."},
      {401, "", "De server gaf een onverwachte fout (401)."},
      {400, "member limit", "De server gaf een onverwachte fout (400)."},
  };
  for (const auto& c : cases) {
    const auto failure = std::make_exception_ptr(ApiException(c.status, c.body));
    EXPECT_EQ(shareErrorMessage(failure), c.expected) << c.status << " " << qPrintable(c.body);
  }
}

TEST(SharingTexts, ErrorMessageForAFailureWithoutServerReply) {
  EXPECT_EQ(shareErrorMessage(std::make_exception_ptr(std::runtime_error("connection refused"))),
            "Geen verbinding met de server.");
  // An int is no std::exception, so a handler for that type alone would let it escape.
  EXPECT_EQ(shareErrorMessage(std::make_exception_ptr(42)), "Geen verbinding met de server.");
  // Rethrowing a null exception_ptr is undefined behaviour, so null needs its own answer.
  EXPECT_EQ(shareErrorMessage(nullptr), "Geen verbinding met de server.");
}

// Input without a usable code comes back trimmed instead of empty, so a bare code can be pasted as
// well as a link. That is also why a link with an empty "join=" returns whole.
TEST(SharingTexts, ExtractsTheCodeOfAnInvitationLink) {
  const struct {
    QString input;
    QString expected;
  } cases[] = {
      {"https://quorvel.example/app?join=AB-12cd", "AB-12cd"},
      {"  https://quorvel.example/?board=1&join=XyZ9&x=1 \n", "XyZ9"},
      {"https://quorvel.example/?join=first&join=second", "first"},
      {"https://quorvel.example/?join=ab_cd", "ab"},  // the code stops at other characters
      {"https://quorvel.example/?rejoin=AAA", "https://quorvel.example/?rejoin=AAA"},
      {"https://quorvel.example/?join=", "https://quorvel.example/?join="},
      {"join=ABC", "join=ABC"},  // needs "?" or "&" before it
      {"  k3y-C0de  ", "k3y-C0de"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(extractInviteCode(c.input), c.expected) << qPrintable(c.input);
}

// Converting to local time first would turn the UTC row into "15 mrt" in a zone ahead of UTC. An
// invalid moment gives empty text.
TEST(SharingTexts, ShortDateUsesTheMomentsOwnFields) {
  const struct {
    QDateTime moment;
    QString expected;
  } cases[] = {
      {QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime), "1 jan"},
      {QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::LocalTime), "14 mrt"},
      {QDateTime(QDate(2026, 5, 9), QTime(8, 0), Qt::LocalTime), "9 mei"},
      {QDateTime(QDate(2026, 12, 31), QTime(23, 59), Qt::LocalTime), "31 dec"},
      // Late on the 14th in UTC stays the 14th, whatever the local date is.
      {QDateTime(QDate(2026, 3, 14), QTime(23, 30), Qt::UTC), "14 mrt"},
      {QDateTime(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shortDate(c.moment), c.expected);
}

}  // namespace
}  // namespace quorvel
