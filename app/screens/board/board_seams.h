#pragma once

#include <QString>

class QWidget;

namespace quorvel {

struct ScreenContext;

// The sheets the board page opens, each in one place so its own screen can be put behind it.
// For now none of them is built, and each opens nothing.
void openCardSheet(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId);
void openArchiveSheet(ScreenContext& context, QWidget* origin, const QString& boardId);
void openShareSheet(ScreenContext& context, QWidget* origin, const QString& boardId);

}  // namespace quorvel
