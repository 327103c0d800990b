#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace quorvel {

struct ScreenContext;

// What the board page opens and fetches, each in one place.
void openArchiveSheet(ScreenContext& context, QWidget* origin, const QString& boardId);
// The image at a card's cover address for `done`, while `context` exists; a null image when it
// cannot be had. Through the program's one cover loader.
void loadCardCover(const QString& address, QObject* context, std::function<void(const QImage&)> done);

}  // namespace quorvel
