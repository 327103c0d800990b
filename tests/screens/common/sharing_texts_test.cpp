/*
 * Checks how a failed sharing request becomes one Dutch sentence. A server reply is sorted by its
 * status, and a 409 further by phrases in its body; a failure that is no server reply reads as a
 * missing connection.
 */
#include "app/screens/common/sharing_texts.h"

#include "app/models/api_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvel {
namespace {

TEST(SharingTexts, ErrorMessageByStatusAndReply) {
  // Phrases match in any letter case, also inside raw JSON. The owner phrase wins even when it
  // stands last in the body, and a 400 with a known phrase still gets the general text with its
  // number.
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
  // An int does not derive from std::exception, so this needs a catch-all handler.
  EXPECT_EQ(shareErrorMessage(std::make_exception_ptr(42)), "Geen verbinding met de server.");
  // Null has to be handled before any rethrow, since std::rethrow_exception must not be given a
  // null pointer.
  EXPECT_EQ(shareErrorMessage(nullptr), "Geen verbinding met de server.");
}

}  // namespace
}  // namespace quorvel
