/*
 * Keeps the fold as the text of a day rather than a flag, so a stored day that is not today reads
 * as unfolded without being cleared.
 */
#include "app/state/briefing_folded_provider.h"

#include "app/state/today_text.h"
#include "platform/clock.h"
#include "platform/preference_store_provider.h"

namespace quorvel {

namespace {

const QString foldedKey = QStringLiteral("briefing_folded_on");

}  // namespace

const NotifierProvider<BriefingFolded> briefingFoldedProvider;

bool BriefingFolded::build() {
  try {
    const auto day = ref().read(preferenceStoreProvider)->getString(foldedKey);
    return day && *day == todayText(ref().read(clockProvider)());
  } catch (const std::exception&) {
    // A store that cannot be read counts as not folded.
    return false;
  }
}

void BriefingFolded::set(bool folded) {
  if (!mounted()) return;
  // Set before the store is touched, so an exception there cannot stop the change from showing.
  setState(folded);
  try {
    const auto store = ref().read(preferenceStoreProvider);
    if (folded) {
      store->setString(foldedKey, todayText(ref().read(clockProvider)()));
    } else {
      store->remove(foldedKey);
    }
  } catch (const std::exception&) {
  }
}

}  // namespace quorvel
