#pragma once

#include "app/models/quorvel_card.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace quorvel {

// Asks for a name (the card's title at first) and saves the card as a template under it: its
// title, description, duration, energy, priority and `checklist`, the item texts in order. Tells
// the outcome on the message bar; never fails to its caller.
QUORVEL_EXPORT QCoro::Task<void> saveCardAsTemplate(ScreenContext context, QuorvelCard card, QStringList checklist);

}  // namespace quorvel
