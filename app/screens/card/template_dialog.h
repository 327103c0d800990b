#pragma once

#include "app/models/quorvel_card.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>

namespace quorvel {

class Button;

// Asks for a name (the card's title at first) and saves the card as a template under it: its
// title, description, duration, energy, priority and `checklist`, the item texts in order. Tells
// the outcome on the message bar; never fails to its caller. `pressed`, when given, shows the save
// busy once it has waited; the dialog is closed by then.
QUORVEL_EXPORT QCoro::Task<void> saveCardAsTemplate(ScreenContext context, QuorvelCard card, QStringList checklist,
                                                    QPointer<Button> pressed = nullptr);

}  // namespace quorvel
