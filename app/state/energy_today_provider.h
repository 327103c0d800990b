#pragma once

#include "platform/provider_container.h"

namespace quorvel {

// Today's energy level, 1 to 3, default 2. Stored as "<today>|<level>" under "energy_today", so a
// level counts only on the day it was set.
class EnergyToday : public Notifier<int> {
public:
  static constexpr int defaultLevel = 2;

  int build() override;
  // Callers pass 1 to 3; the level is not checked. A failed write keeps the level for this run.
  void set(int level);
};

extern const NotifierProvider<EnergyToday> energyTodayProvider;

}  // namespace quorvel
