/*
 * Stores, finds and drops the creates whose answer was lost, matching on place and title together;
 * createOnce in the header decides when each happens.
 */
#include "app/state/lost_creates.h"

namespace quorvel {

const NotifierProvider<LostCreatesNotifier> lostCreatesProvider;

std::optional<LostCreate> LostCreatesNotifier::_find(const QString& place, const QString& title) const {
  for (const LostCreate& lost : state()) {
    if (lost.place == place && lost.title == title) return lost;
  }
  return std::nullopt;
}

void LostCreatesNotifier::_remember(LostCreate lost) {
  QList<LostCreate> all = state();
  // An earlier entry for the same pair is replaced, so _find has at most one match.
  all.removeIf([&](const LostCreate& other) { return other.place == lost.place && other.title == lost.title; });
  all.append(std::move(lost));
  setState(std::move(all));
}

void LostCreatesNotifier::_forget(const QString& place, const QString& title) {
  QList<LostCreate> all = state();
  // The state is set only when an entry went, so an ordinary create causes no change.
  if (all.removeIf([&](const LostCreate& lost) { return lost.place == place && lost.title == title; }) > 0)
    setState(std::move(all));
}

}  // namespace quorvel
