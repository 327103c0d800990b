#pragma once

#include "platform/provider_container.h"

#include <QString>

#include <optional>

namespace quorvel {

// The private address of the user's calendar feed, or none. A failed call leaves it as it was.
class FeedUrlNotifier : public AsyncNotifier<std::optional<QString>> {
public:
  QCoro::Task<std::optional<QString>> build() override;

  // A new address replaces the present one.
  QCoro::Task<void> create();
  QCoro::Task<void> remove();
};

extern const NotifierProvider<FeedUrlNotifier> feedUrlProvider;

}  // namespace quorvel
