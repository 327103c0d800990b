#pragma once

#include "platform/provider_container.h"

namespace quorvel {

// Whether today's day briefing is folded. "briefing_folded_on" holds the day it was folded on,
// so a fold counts only on that day.
class BriefingFolded : public Notifier<bool> {
public:
  bool build() override;
  // A failed write keeps the value for this run.
  void set(bool folded);
};

extern const NotifierProvider<BriefingFolded> briefingFoldedProvider;

}  // namespace quorvel
