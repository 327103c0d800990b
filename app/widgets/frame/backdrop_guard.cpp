#include "app/widgets/frame/backdrop_guard.h"

namespace quorvel {

namespace {
std::shared_ptr<PreferenceStore>& storeSlot() {
  static std::shared_ptr<PreferenceStore> store;
  return store;
}
}  // namespace

void setBackdropPreferences(std::shared_ptr<PreferenceStore> store) { storeSlot() = std::move(store); }

std::shared_ptr<PreferenceStore> backdropPreferences() { return storeSlot(); }

void recoverFromBackdropCrash(PreferenceStore* store) noexcept {
  if (!store) return;
  try {
    if (!store->getBool(kPhotographPendingKey).value_or(false)) return;
    store->setBool(kPhotographDisabledKey, true);
    store->remove(kPhotographPendingKey);
  } catch (...) {
    // A store that cannot be read or written at start leaves the guard as it was.
  }
}

}  // namespace quorvel
