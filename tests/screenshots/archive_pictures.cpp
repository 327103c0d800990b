/*
 * Photographs the archive sheet of board b1 in every look: filled, empty, as a viewer, and after
 * the delete button of card c3 is clicked. Each picture gets its own frame, which is destroyed
 * before the next is opened, while the container is shared by them all.
 */
#include "tests/screens/board/archive_fixture.h"
#include "tests/screenshots/pictures.h"

namespace quorvel::test {
namespace {

class ArchivePictures : public ArchiveSheetFixture {};

TEST_F(ArchivePictures, TheArchiveFullEmptyAndAsViewer) {
  const std::string full =
      archiveBoard({archiveList("l1", 0, false), archiveList("l9", 1, true), archiveList("l8", 2, true)},
                   {archiveCard("c1", "l1", 0, false), archiveCard("c3", "l1", 1, true),
                    archiveCard("c4", "l9", 0, true), archiveCard("c5", "l1", 2, true)});
  const std::string empty = archiveBoard({archiveList("l1", 0, false)}, {archiveCard("c1", "l1", 0, false)});
  const struct {
    const char* name;
    std::string board;
  } states[] = {
      {"archive-sheet", full},
      {"archive-sheet-empty", empty},
      {"archive-sheet-viewer", fullArchive("viewer")},
  };
  for (const Look& each : looks()) {
    for (const auto& state : states) {
      // The container outlives the frames, so b1's workspace is dropped before each open;
      // otherwise the next state could be drawn from the board loaded for the previous one.
      container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
      open(state.board, true, each.mode, each.size);
      shoot(frame.get(), QString::fromUtf8(state.name), each);
      frame.reset();
    }
    container.invalidate(boardWorkspaceProvider(QStringLiteral("b1")));
    open(full, true, each.mode, each.size);
    QTest::mouseClick(byKey<QAbstractButton>(frame.get(), QStringLiteral("archive-card-delete-c3")), Qt::LeftButton);
    shoot(frame.get(), QStringLiteral("archive-sheet-confirm"), each);
    frame.reset();
  }
}

}  // namespace
}  // namespace quorvel::test
