#include "tests/e2e/peer_fixture.h"

namespace quorvel::test {
namespace {

// The peer closes the connection a read left idle just before the writes go out: each write
// reaches it exactly once, and the next read gets a connection of its own.
TEST_F(PeerTest, AWriteSentAsThePeerClosesAnIdleConnectionArrivesOnce) {
  Device device;
  device.signUp(QStringLiteral("ann@quorvel.test"), QStringLiteral("lang-genoeg-1"), url());
  EXPECT_TRUE(await(device.repository().fetchBoards()).isEmpty());  // leaves its connection idle

  peer->closeIdleConnections();
  const Board board = await(device.repository().createBoard(QStringLiteral("Werk"), QStringLiteral("#E0643C")));
  peer->closeIdleConnections();
  const BoardList list = await(device.repository().createList(board.id(), QStringLiteral("Doen"), 0.0));
  peer->closeIdleConnections();
  await(device.repository().updateList(list.id(), {.position = 2.0}));
  peer->closeIdleConnections();
  await(device.repository().deleteList(list.id()));
  peer->closeIdleConnections();
  const QList<Board> boards = await(device.repository().fetchBoards());

  EXPECT_EQ(peer->requestCount("POST", "/api/boards"), 1);
  EXPECT_EQ(peer->requestCount("POST", "/api/boards/" + board.id().toStdString() + "/lists"), 1);
  EXPECT_EQ(peer->requestCount("PATCH", "/api/lists/" + list.id().toStdString()), 1);
  EXPECT_EQ(peer->requestCount("DELETE", "/api/lists/" + list.id().toStdString()), 1);
  ASSERT_EQ(boards.size(), 1);
  EXPECT_EQ(boards.first().name(), QStringLiteral("Werk"));
  EXPECT_TRUE(await(device.repository().fetchBoardDetail(board.id())).lists().isEmpty());
}

}  // namespace
}  // namespace quorvel::test
