#pragma once

#include "app/services/shared_card.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace quorvel {

// Adds the card to the inbox; a failure goes on to the caller.
QUORVEL_EXPORT QCoro::Task<void> addSharedToInbox(ScreenContext context, SharedCard card);

// Shows nothing: at each change of the session status, hands a shared text that waits to the
// inbox once the user is signed in. What still waits when the session ends is dropped, so it
// never reaches the next account.
class QUORVEL_EXPORT ShareIntentHandler final : public QWidget {
  Q_OBJECT
public:
  explicit ShareIntentHandler(ScreenContext context, QWidget* parent = nullptr);

private:
  void deliver();

  ScreenContext _context;
  ProviderContainer& _state;
  Subscription _status;
};

}  // namespace quorvel
