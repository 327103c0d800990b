#include "app/screens/board/board_seams.h"

#include "app/shell/screen_context.h"

namespace quorvel {

void openCardSheet(ScreenContext&, QWidget*, const QString&, const QString&) {}

void openArchiveSheet(ScreenContext&, QWidget*, const QString&) {}

void openShareSheet(ScreenContext&, QWidget*, const QString&) {}

void loadCardCover(const QString&, QObject*, std::function<void(const QImage&)>) {}

}  // namespace quorvel
