/*
 * Runs the client's real sign-in and repository code against a peer server and checks both what
 * the client reports and what the peer recorded. Each test signs one or more Device objects up at
 * url() and drives their repositories through await, so every call has finished before the next
 * line runs. The peer's clock, restarts and injected failures are steered from the test, which
 * makes expiry and lost connections repeatable. Board sharing builds on a fixture with two
 * accounts and one board. Refusals are compared through two helpers, one giving the text a user
 * would read and one giving the HTTP status.
 */
#include "app/screens/common/sharing_texts.h"
#include "app/services/invite_code.h"
#include "platform/settings_preference_store.h"
#include "tests/e2e/peer_fixture.h"

#include <QCoro/QCoroTask>
#include <QTimeZone>

namespace quorvel::test {
namespace {

const QString annEmail = QStringLiteral("ann@quorvel.test");
const QString bobEmail = QStringLiteral("bob@quorvel.test");
// Thirteen characters, so it passes the minimum of ten that the registration message names.
const QString password = QStringLiteral("lang-genoeg-1");

// An AuthException carries its own text; any other exception is turned into text by
// shareErrorMessage. A call that succeeds gives "(no failure)", which matches no expected message,
// so a missing refusal shows up plainly in the test output.
QString failureText(const std::function<void()>& call) {
  try {
    call();
  } catch (const AuthException& error) {
    return error.message;
  } catch (...) {
    return shareErrorMessage(std::current_exception());
  }
  return QStringLiteral("(no failure)");
}

// Gives 0 when the call succeeds. Only ApiException is caught, so a failure without an HTTP status
// leaves this function and fails the test instead of passing for a status.
int statusOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ApiException& error) {
    return error.statusCode;
  }
  return 0;
}

TEST_F(PeerTest, AnAccountIsRegisteredSignedOutAndSignedInAgain) {
  Device device;
  device.signUp(annEmail, password, url());
  EXPECT_EQ(device.state().status, AuthStatus::signedIn);
  EXPECT_EQ(device.state().email, annEmail);
  EXPECT_TRUE(await(device.repository().fetchBoards()).isEmpty());
  EXPECT_EQ(await(device.repository().fetchInbox()).cardCount(), 0);

  await(device.auth()->signOut());
  EXPECT_EQ(device.state().status, AuthStatus::signedOut);
  device.signIn(annEmail, password, url());
  EXPECT_EQ(device.state().status, AuthStatus::signedIn);
}

TEST_F(PeerTest, RefusedSignInsGiveTheirMessages) {
  Device first;
  first.signUp(annEmail, password, url());
  struct Case {
    bool registering;
    QString email, password, message;
  };
  // A wrong password and an unknown address expect the same text. Bob is never registered
  // successfully here, so his rows stay valid in any order: "kort" has four characters and is
  // refused before an account exists.
  const std::vector<Case> cases = {
      {false, annEmail, QStringLiteral("verkeerd-wachtwoord"), QStringLiteral("Onjuist e-mailadres of wachtwoord.")},
      {false, bobEmail, password, QStringLiteral("Onjuist e-mailadres of wachtwoord.")},
      {true, annEmail, password, QStringLiteral("Er bestaat al een account met dit e-mailadres.")},
      {true, bobEmail, QStringLiteral("kort"),
       QStringLiteral("Controleer je gegevens: een geldig e-mailadres en een wachtwoord van minstens 10 tekens.")},
      {true, QStringLiteral("geen-adres"), password,
       QStringLiteral("Controleer je gegevens: een geldig e-mailadres en een wachtwoord van minstens 10 tekens.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email.toStdString() + " " + c.password.toStdString());
    // A new device for each row, so no row starts from the sign-in state an earlier one left
    // behind.
    Device device;
    device.restored();
    EXPECT_EQ(failureText(
                  [&] { await(device.auth()->authenticate(c.registering, std::nullopt, c.email, c.password, url())); }),
              c.message);
  }
}

TEST_F(PeerTest, TooManyWrongPasswordsAreRefusedForAWhile) {
  Device device;
  device.signUp(annEmail, password, url());
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(failureText([&] { device.signIn(annEmail, QStringLiteral("verkeerd-wachtwoord"), url()); }),
              QStringLiteral("Onjuist e-mailadres of wachtwoord."));
  // The eleventh attempt uses the right password and is still refused: after ten failures the
  // block outweighs a correct password.
  EXPECT_EQ(failureText([&] { device.signIn(annEmail, password, url()); }),
            QStringLiteral("Te veel pogingen. Probeer het over een kwartier opnieuw."));
  // One minute past the quarter of an hour the message speaks of.
  advanceMinutes(16);
  device.signIn(annEmail, password, url());
  EXPECT_EQ(device.state().status, AuthStatus::signedIn);
}

TEST_F(PeerTest, AnAccessTokenThatExpiresInTheMiddleOfASeriesOfCallsIsRenewedOnce) {
  Device device;
  device.signUp(annEmail, password, url());
  QuorvelRepository& repository = device.repository();
  const Board board = await(repository.createBoard(QStringLiteral("Werk"), QStringLiteral("#aabbcc")));
  const BoardList list = await(repository.createList(board.id(), QStringLiteral("Te doen"), 0));
  await(repository.createCard(list.id(), QStringLiteral("Een"), 0, {}));

  advanceMinutes(6);  // past the five minutes an access token lives
  await(repository.createCard(list.id(), QStringLiteral("Twee"), 1, {}));
  EXPECT_EQ(await(repository.fetchBoards()).size(), 1);
  const BoardDetail detail = await(repository.fetchBoardDetail(board.id()));

  // Two cards from three POSTs: the attempt refused for its expired token stored nothing, so
  // repeating it made no duplicate.
  EXPECT_EQ(detail.cards().size(), 2);
  EXPECT_EQ(peer->requestCount("POST", "/api/auth/refresh"), 1);
  // "Een" took one request; "Twee" took two, the refused one and its repeat after the renewal. The
  // two fetches that follow use the new token, which keeps the refresh count at one.
  EXPECT_EQ(peer->requestCount("POST", "/api/lists/" + list.id().toStdString() + "/cards"), 3);
  EXPECT_EQ(device.state().status, AuthStatus::signedIn);
}

TEST_F(PeerTest, ARefreshTokenWorksOnce) {
  Device device;
  device.signUp(annEmail, password, url());
  const std::optional<QString> firstToken = device.secure->value(QStringLiteral("auth_refresh_token"));
  // Must hold before the token is dereferenced for the copy below.
  ASSERT_TRUE(firstToken);
  ASSERT_TRUE(await(device.auth()->refreshTokens()));
  const std::optional<QString> secondToken = device.secure->value(QStringLiteral("auth_refresh_token"));
  EXPECT_NE(secondToken, firstToken);

  // Another device that copied the first token cannot use it any more.
  Device copy;
  // The token and the server address both have to be stored before restored() is called, since the
  // copy never signs in and has nothing else to start from.
  copy.secure->put(QStringLiteral("auth_refresh_token"), *firstToken);
  SettingsPreferenceStore(copy.folder.filePath(QStringLiteral("Sorvane.ini")))
      .setString(QStringLiteral("auth_server_url"), url());
  copy.restored();
  // The copy holds no access token, only a refresh token that was already traded in. No renewal is
  // possible, so the 401 reaches the caller and the copy ends signed out.
  EXPECT_EQ(statusOf([&] { await(copy.repository().fetchBoards()); }), 401);
  EXPECT_EQ(copy.state().status, AuthStatus::signedOut);
}

TEST_F(PeerTest, ABoardOutlivesARestartOfThePeer) {
  QTemporaryDir folder;
  // Set before the first restart, so that the peer the account is made on already writes to this
  // file; the second restart then reads it back.
  dataFile = folder.filePath(QStringLiteral("peer.json")).toStdString();
  restartPeer();
  Device device;
  device.signUp(annEmail, password, url());
  const Board board = await(device.repository().createBoard(QStringLiteral("Verhuizing"), QStringLiteral("#3fa66b")));
  await(device.repository().createList(board.id(), QStringLiteral("Dozen"), 0));

  restartPeer();  // forgets every access token; the refresh token is in the data file

  // The device is not told of the restart: the peer has to return at the same address, and this
  // first call renews the access token. The detail fetch below reuses it, hence one refresh in
  // all.
  const QList<Board> boards = await(device.repository().fetchBoards());
  ASSERT_EQ(boards.size(), 1);
  EXPECT_EQ(boards[0].name(), QStringLiteral("Verhuizing"));
  const BoardDetail detail = await(device.repository().fetchBoardDetail(board.id()));
  ASSERT_EQ(detail.lists().size(), 1);
  EXPECT_EQ(detail.lists()[0].name(), QStringLiteral("Dozen"));
  EXPECT_EQ(peer->requestCount("POST", "/api/auth/refresh"), 1);
}

class SharedBoardTest : public PeerTest {
protected:
  // GoogleTest constructs the fixture before it calls SetUp, so the peer must already be running
  // once the PeerTest base is constructed.
  SharedBoardTest() {
    owner.signUp(annEmail, password, url());
    guest.signUp(bobEmail, password, url());
    board = await(owner.repository().createBoard(QStringLiteral("Gezin"), QStringLiteral("#d04f5f")));
    list = await(owner.repository().createList(board.id(), QStringLiteral("Boodschappen"), 0));
  }

  // The guest has an account but is no member of the board until a test redeems an invitation for
  // it.
  Device owner, guest;
  Board board;
  BoardList list;
};

TEST_F(SharedBoardTest, AnInvitationIsRedeemedByASecondAccount) {
  // The last two arguments are the days the invitation lasts and the number of times it can be
  // used.
  const NewInvite invite = await(owner.repository().createInvite(board.id(), BoardRole::editor, 7, 1));
  EXPECT_TRUE(invite.link().endsWith(QStringLiteral("?join=") + invite.code()));
  EXPECT_EQ(extractInviteCode(invite.link()), invite.code());

  const Board joined = await(guest.repository().redeemInvite(invite.code()));
  EXPECT_EQ(joined.id(), board.id());
  EXPECT_EQ(joined.role(), BoardRole::editor);
  EXPECT_EQ(joined.memberCount(), 2);
  await(guest.repository().createCard(list.id(), QStringLiteral("Melk"), 0, {}));
  EXPECT_EQ(await(owner.repository().fetchBoardDetail(board.id())).cards().size(), 1);

  const QList<BoardMember> members = await(owner.repository().fetchMembers(board.id()));
  ASSERT_EQ(members.size(), 2);
  // The owner comes first in the member list and the one who joined second; later tests pick user
  // ids by these positions.
  EXPECT_TRUE(members[0].isYou());
  EXPECT_EQ(members[1].email(), bobEmail);
  // Its one use is spent: it is no longer open, and a third account cannot use it.
  EXPECT_TRUE(await(owner.repository().fetchInvites(board.id())).isEmpty());
  Device third;
  third.signUp(QStringLiteral("cas@quorvel.test"), password, url());
  EXPECT_EQ(failureText([&] { await(third.repository().redeemInvite(invite.code())); }),
            QStringLiteral("Dit bord, deze persoon of deze code bestaat niet (meer)."));
}

TEST_F(SharedBoardTest, AnInvitationExpires) {
  // Five uses and one day: none of the uses is spent, so only the passing of time can close this
  // invitation.
  const NewInvite invite = await(owner.repository().createInvite(board.id(), BoardRole::viewer, 1, 5));
  EXPECT_EQ(await(owner.repository().fetchInvites(board.id())).size(), 1);
  // 24 * 60 + 1 = 1441 minutes, one past the day. The access tokens have expired by then too, so
  // the calls below also go through a renewal.
  advanceMinutes(24 * 60 + 1);
  EXPECT_TRUE(await(owner.repository().fetchInvites(board.id())).isEmpty());
  EXPECT_EQ(statusOf([&] { await(guest.repository().redeemInvite(invite.code())); }), 404);
}

TEST_F(SharedBoardTest, AViewerReadsButEveryWriteIsRefused) {
  const NewInvite invite = await(owner.repository().createInvite(board.id(), BoardRole::viewer, 7, 1));
  await(guest.repository().redeemInvite(invite.code()));
  // Made by the owner, so that the viewer has an existing card to try to change and delete.
  const QuorvelCard card = await(owner.repository().createCard(list.id(), QStringLiteral("Brood"), 0, {}));

  QuorvelRepository& viewer = guest.repository();
  const BoardDetail detail = await(viewer.fetchBoardDetail(board.id()));
  EXPECT_EQ(detail.board().role(), BoardRole::viewer);
  EXPECT_EQ(detail.cards().size(), 1);

  const QString viewerId = await(viewer.fetchMembers(board.id()))[1].userId();
  // Each write is held as a function and runs only in the loop below, where failureText catches
  // its refusal and the name tells which one went wrong.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"createCard", [&] { await(viewer.createCard(list.id(), QStringLiteral("Kaas"), 1, {})); }},
      {"updateCard", [&] { await(viewer.updateCard(card.id(), {.completed = true})); }},
      {"createList", [&] { await(viewer.createList(board.id(), QStringLiteral("Meer"), 1)); }},
      {"createLabel", [&] { await(viewer.createLabel(board.id(), QStringLiteral("x"), QStringLiteral("#000000"))); }},
      {"deleteCard", [&] { await(viewer.deleteCard(card.id())); }},
      {"createInvite", [&] { await(viewer.createInvite(board.id(), BoardRole::viewer, 7, 1)); }},
      {"changeMemberRole", [&] { await(viewer.changeMemberRole(board.id(), viewerId, BoardRole::owner)); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(failureText(write), QStringLiteral("Alleen een eigenaar van dit bord mag dit."));
  }
  // Read back through the owner: the card is still there and still open, so the refused delete and
  // update left no trace.
  EXPECT_FALSE(await(owner.repository().fetchBoardDetail(board.id())).cards()[0].completed());
}

TEST_F(SharedBoardTest, TheLastOwnerCannotLeave) {
  const NewInvite invite = await(owner.repository().createInvite(board.id(), BoardRole::editor, 7, 1));
  await(guest.repository().redeemInvite(invite.code()));
  const QList<BoardMember> members = await(owner.repository().fetchMembers(board.id()));
  const QString ownerId = members[0].userId(), guestId = members[1].userId();

  // The guest is only an editor at this point, so a second member is not enough; the board needs
  // another owner.
  EXPECT_EQ(failureText([&] { await(owner.repository().removeMember(board.id(), ownerId)); }),
            QStringLiteral("Een bord heeft minstens één eigenaar. Maak eerst iemand anders eigenaar."));
  // With two owners for a moment, the first can go. The promotion has to come before the removal.
  await(owner.repository().changeMemberRole(board.id(), guestId, BoardRole::owner));
  await(owner.repository().removeMember(board.id(), ownerId));
  EXPECT_TRUE(await(owner.repository().fetchBoards()).isEmpty());
  EXPECT_EQ(await(guest.repository().fetchBoards())[0].role(), BoardRole::owner);
}

TEST_F(PeerTest, CompletingARepeatingCardMovesItToItsNextDay) {
  Device device;
  device.signUp(annEmail, password, url());
  QuorvelRepository& repository = device.repository();
  const Board board = await(repository.createBoard(QStringLiteral("Thuis"), QStringLiteral("#aabbcc")));
  const BoardList list = await(repository.createList(board.id(), QStringLiteral("Vast"), 0));
  // The due date is set and compared in this zone, so the outcome does not hang on the zone of the
  // machine running the test.
  const QTimeZone amsterdam("Europe/Amsterdam");
  // Wednesday 11 March 2026, 18:00; repeats on Monday, Wednesday and Friday.
  const QuorvelCard card = await(repository.createCard(
      list.id(), QStringLiteral("Hardlopen"), 0,
      {.dueDate = QDateTime(QDate(2026, 3, 11), QTime(18, 0), amsterdam),
       .repeatRule =
           RepeatRule({.unit = RepeatUnit::week, .every = 1, .weekdays = {1, 3, 5}, .mode = RepeatBasis::fixed})}));
  // Weekdays count from Monday as 1, so {1, 3, 5} after Wednesday the 11th gives Friday the 13th
  // at the same 18:00. The card itself moves there and stays open instead of being completed.
  const CardChange change = await(repository.updateCard(card.id(), {.completed = true}));
  EXPECT_TRUE(change.recurred());
  ASSERT_TRUE(change.card());
  EXPECT_FALSE(change.card()->completed());
  EXPECT_EQ(change.card()->dueDate()->toTimeZone(amsterdam), QDateTime(QDate(2026, 3, 13), QTime(18, 0), amsterdam));
}

TEST_F(PeerTest, ADroppedConnectionIsATransportFailureAndAnInjectedStatusAnApiException) {
  Device device;
  device.signUp(annEmail, password, url());
  // Drops one request only. The client must report it rather than quietly try again, or the
  // failure would never be seen here.
  peer->setDrop("/api/boards", 1);
  bool transportFailure = false;
  // Written out because statusOf would let a transport failure escape. The empty ApiException
  // handler stands first, so an answer with an HTTP status leaves the flag false.
  try {
    await(device.repository().fetchBoards());
  } catch (const ApiException&) {
  } catch (...) {
    transportFailure = true;
  }
  EXPECT_TRUE(transportFailure);
  // The drop is used up, and the same session works again without a new sign-in.
  EXPECT_TRUE(await(device.repository().fetchBoards()).isEmpty());
  peer->setStatus("/api/inbox", 503, 1);
  EXPECT_EQ(statusOf([&] { await(device.repository().fetchInbox()); }), 503);
  EXPECT_EQ(await(device.repository().fetchInbox()).cardCount(), 0);
}

}  // namespace
}  // namespace quorvel::test
