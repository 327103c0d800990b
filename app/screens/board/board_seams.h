#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace quorvel {

struct ScreenContext;

// The sheets the board page opens, each in one place so its own screen can be put behind it.
// For now none of them is built, and each opens nothing.
void openCardSheet(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId);
void openArchiveSheet(ScreenContext& context, QWidget* origin, const QString& boardId);
void openShareSheet(ScreenContext& context, QWidget* origin, const QString& boardId);
// The image at a card's cover address for `done`, while `context` exists; a null image when it
// cannot be had. For now nothing is fetched: an image cover stays an empty box.
void loadCardCover(const QString& address, QObject* context, std::function<void(const QImage&)> done);

}  // namespace quorvel
