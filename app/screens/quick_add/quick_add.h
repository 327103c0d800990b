#pragma once

#include "app/models/card_template.h"
#include "app/shell/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

// Whether a quick-add dialog is open or its card is still being added. One per process.
QUORVEL_EXPORT bool quickAddOpen();

// Opens the quick-add dialog "Naar je inbox" on the context's navigator and adds what it returns
// to the inbox, announced. Ignored while a quick add is running already.
QUORVEL_EXPORT QCoro::Task<void> showQuickAdd(ScreenContext context);

struct AddToInboxOptions {
  bool announce = false;  // a message on success
  std::optional<CardTemplate> cardTemplate;
};

// Parses `text` (merged with the template when there is one) and adds the card at the end of the
// inbox. Never fails: a failure is the message "Toevoegen is niet gelukt." on the context's bar,
// while the bar exists. False when no card was made, so the caller can give the line back.
QUORVEL_EXPORT QCoro::Task<bool> addToInbox(ScreenContext context, QString text, AddToInboxOptions options = {});

}  // namespace quorvel
