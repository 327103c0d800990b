#pragma once

#include "app/models/card_template.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

struct AddToInboxOptions {
  bool announce = false;  // a message on success
  std::optional<CardTemplate> cardTemplate;
};

// Parses `text` (merged with the template when there is one) and adds the card at the end of the
// inbox. Never fails: a failure is the message "Toevoegen is niet gelukt." on the context's bar,
// while the bar exists. False when no card was made, so the caller can give the line back.
QUORVEL_EXPORT QCoro::Task<bool> addToInbox(ScreenContext context, QString text, AddToInboxOptions options = {});

}  // namespace quorvel
