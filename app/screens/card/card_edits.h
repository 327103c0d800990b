#pragma once

#include "app/state/card_details.h"

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace quorvel {

struct ScreenContext;

// A change of the sheet that nobody awaits. When the server refuses it, the board (or the card's
// checklist) is loaded again as the server holds it, so nothing refused stays on screen as done,
// and "Dat is niet gelukt." shows while `origin` exists.
void runBoardEdit(ScreenContext& context, QWidget* origin, const QString& boardId, QCoro::Task<void> task,
                  const char* what);
void runChecklistEdit(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId,
                      QCoro::Task<void> task, const char* what);
// updateCardDetails of one card, the same way.
void runCardUpdate(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId,
                   CardDetails details, const char* what);

}  // namespace quorvel
