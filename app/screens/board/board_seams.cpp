/*
 * Starts the archive sheet's task from a widget and hands cover requests to the shared loader.
 */
#include "app/screens/board/board_seams.h"

#include "app/screens/board/archive_sheet.h"
#include "app/widgets/cover_loader.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_context.h"

namespace quorvel {

void openArchiveSheet(ScreenContext& context, QWidget* origin, const QString& boardId) {
  // The context's messages go along with the task, and `origin` serves both calls.
  runFromUi(origin, context.messages, {}, showArchiveSheet(context, origin, boardId), "the archive sheet");
}

void loadCardCover(const QString& address, QObject* context, std::function<void(const QImage&)> done) {
  CoverLoader::shared().load(address, context, std::move(done));
}

}  // namespace quorvel
