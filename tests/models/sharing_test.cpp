/*
 * Checks how board members and invitations are read from JSON, and how a member's name and
 * initials are worked out. Some keys are lenient and fall back to a default, such as role and
 * is_you, while ids, addresses, counts and times must be present and readable. A new invitation is
 * read from the same flat object as a plain one, with a code and a link beside the usual keys.
 */
#include "app/models/board_invite.h"
#include "app/models/board_member.h"
#include "app/models/new_invite.h"
#include "tests/models/json_cases.h"

namespace quorvel {
namespace {

using test::expectKeyCases;
using test::Json;
using test::parse;
using test::with;
using test::without;

const Json member = parse(R"({"user_id": "u1", "display_name": "Anna de Vries",
                              "email": "anna@example.nl", "role": "editor", "is_you": true})");

TEST(BoardMemberReading, ReadsTheMember) {
  const BoardMember read = BoardMember::fromJson(member);
  EXPECT_EQ(read.userId(), "u1");
  EXPECT_EQ(read.displayName(), "Anna de Vries");
  EXPECT_EQ(read.email(), "anna@example.nl");
  EXPECT_EQ(read.role(), BoardRole::editor);
  EXPECT_TRUE(read.isYou());
}

// The fallback takes the address up to its first at sign, so a@b@c gives a, and an address without
// one is shown whole. An empty display name counts as given and stays empty; only an absent or
// null one triggers the fallback.
TEST(BoardMemberReading, WithoutDisplayNameTheAddressBeforeItsFirstAtIsShown) {
  const struct {
    Json displayName;
    const char* email;
    const char* expected;
  } cases[] = {
      {"<missing>", "anna.devries@example.nl", "anna.devries"},
      {nullptr, "a@b@c", "a"},
      {"<missing>", "zonder-apenstaart", "zonder-apenstaart"},
      {"", "anna@example.nl", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email);
    const Json json = with(with(member, "display_name", c.displayName), "email", c.email);
    EXPECT_EQ(BoardMember::fromJson(json).displayName(), c.expected);
  }
}

// Anything other than the JSON value true reads as false without an error, including the text
// "true" and the number 1.
TEST(BoardMemberReading, OnlyJsonTrueIsYou) {
  const struct {
    Json value;
    bool expected;
  } cases[] = {{true, true}, {false, false}, {"true", false}, {1, false}, {nullptr, false}, {"<missing>", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(BoardMember::fromJson(with(member, "is_you", c.value)).isYou(), c.expected);
  }
  // display_name may be absent but not a number, and a missing role does not fail the member.
  expectKeyCases(member,
                 {
                     {"user_id", "<missing>", true},
                     {"email", nullptr, true},
                     {"display_name", 5, true},
                     {"role", "<missing>", false},
                 },
                 [](const Json& j) { BoardMember::fromJson(j); });
}

// Words are split at white space, dots, dashes and underscores, and empty pieces are dropped. The
// first letters of the first and last word are put in upper case, so "anna de vries" gives AV and
// skips the middle word. A single word gives one letter; a name with no words left gives a
// question mark.
TEST(BoardMemberInitials, FirstLettersOfTheFirstAndLastWord) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"anna de vries", "AV"},
      {"anna vries", "AV"},
      {"   anna   ", "A"},
      {"anna_de-vries", "AV"},
      {"j.r.tolkien", "JT"},
      {"anna\tvries", "AV"},
      {"émile zola", "ÉZ"},
      {"", "?"},
      {"  ", "?"},
      {"._-", "?"},
      {"- _ .", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardMember m({.userId = "u", .displayName = QString::fromUtf8(c.name)});
    EXPECT_EQ(m.initials(), QString::fromUtf8(c.expected));
  }
  // An empty name from JSON is not replaced by the address, so the initials end at the question
  // mark and not at A.
  const BoardMember empty = BoardMember::fromJson(with(member, "display_name", ""));
  EXPECT_EQ(empty.initials(), "?");
}

// The fraction in uses is there to show that a count is cut to a whole number.
const Json invite = parse(R"({"id": "i1", "role": "viewer", "expires_at": "2025-06-02T08:00:00Z",
                              "max_uses": 5, "uses": 1.7})");

TEST(BoardInviteReading, TheExpiryIsHeldInLocalTime) {
  const BoardInvite read = BoardInvite::fromJson(invite);
  EXPECT_EQ(read.id(), "i1");
  EXPECT_EQ(read.role(), BoardRole::viewer);
  EXPECT_EQ(read.expiresAt().timeSpec(), Qt::LocalTime);
  // Conversion changes only how the time is held, so turning it back into UTC must give the
  // original moment.
  EXPECT_EQ(read.expiresAt().toUTC(), QDateTime(QDate(2025, 6, 2), QTime(8, 0), Qt::UTC));
  // The expected clock time is computed with the machine's own zone, which lets the test pass in
  // any time zone.
  EXPECT_EQ(read.expiresAt().time(), QDateTime(QDate(2025, 6, 2), QTime(8, 0), Qt::UTC).toLocalTime().time());
  EXPECT_EQ(read.maxUses(), 5);
  // 1.7 is cut to 1; it neither fails nor rounds up to 2.
  EXPECT_EQ(read.uses(), 1);
  expectKeyCases(invite,
                 {
                     {"max_uses", nullptr, true},
                     {"max_uses", "5", true},
                     {"uses", "<missing>", true},
                     {"expires_at", "<missing>", true},
                     {"expires_at", "volgende week", true},
                     {"id", 1, true},
                     {"role", nullptr, false},
                 },
                 [](const Json& j) { BoardInvite::fromJson(j); });
}

TEST(NewInviteReading, TheInvitationComesFromTheSameObject) {
  Json json = invite;
  json["code"] = "K7X2";
  // The link is kept exactly as received, including the ampersand in its query.
  json["link"] = "https://quorvel.example/join?join=K7X2&x=1";
  const NewInvite read = NewInvite::fromJson(json);
  EXPECT_EQ(read.invite().id(), "i1");
  EXPECT_EQ(read.invite().maxUses(), 5);
  EXPECT_EQ(read.code(), "K7X2");
  EXPECT_EQ(read.link(), "https://quorvel.example/join?join=K7X2&x=1");
  // max_uses is a key of the plain invitation, so its absence shows that an error there fails the
  // new invitation as well.
  expectKeyCases(json,
                 {
                     {"code", "<missing>", true},
                     {"link", nullptr, true},
                     {"max_uses", "<missing>", true},
                 },
                 [](const Json& j) { NewInvite::fromJson(j); });
  EXPECT_NO_THROW(NewInvite::fromJson(without(json, "role")));
}

}  // namespace
}  // namespace quorvel
