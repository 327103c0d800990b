#pragma once

#include "app/services/shared_card.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace quorvel {

class MessageBar;
class ProviderContainer;

// Adds the card to the inbox and says how that went; never raises.
QUORVEL_EXPORT QCoro::Task<void> addSharedToInbox(ProviderContainer& state, SharedCard card);

// Shows nothing: at each change of the session status, hands a shared text that waits to the
// inbox once the user is signed in. What still waits when the session ends is dropped, so it
// never reaches the next account.
class QUORVEL_EXPORT ShareIntentHandler final : public QWidget {
  Q_OBJECT
public:
  explicit ShareIntentHandler(ProviderContainer& state, QWidget* parent = nullptr);

private:
  void deliver();

  ProviderContainer& _state;
  Subscription _status;
};

}  // namespace quorvel
