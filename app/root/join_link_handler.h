#pragma once

#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace quorvel {

// Shows nothing: offers the join dialog on the context's navigator as soon as an invitation code waits
// in its holder and the user is signed in, and opens the joined board. A code still waiting when
// the session ends is dropped, so it never reaches the next account.
class QUORVEL_EXPORT JoinLinkHandler final : public QWidget {
  Q_OBJECT
public:
  explicit JoinLinkHandler(ScreenContext context, QWidget* parent = nullptr);

private:
  void maybeOffer();
  QCoro::Task<void> offer();

  ScreenContext _context;
  ProviderContainer& _state;
  bool _offerOpen = false;
  Subscription _code;
  Subscription _status;
};

}  // namespace quorvel
