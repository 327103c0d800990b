#pragma once

#include "app/models/auth_state.h"
#include "app/models/update_info.h"
#include "app/state/undo_entry.h"
#include "platform/async_value.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quorvel {

class ProviderContainer;

// What the root reacts to: a change of the signed-in status drops the signed-in user's data (and,
// on signing out, every page above the first), a new announced undo entry is shown with its undo
// action, and a check that finds a newer build opens the update dialog.
class QUORVEL_EXPORT RootRules final {
public:
  // Observes what must live exactly while a user is signed in; the subscriptions end when the
  // status leaves signedIn.
  using WhileSignedIn = std::function<std::vector<Subscription>(ProviderContainer&)>;

  // `later` leaves the first update check to checkForUpdates().
  enum class UpdateCheck { atOnce, later };

  explicit RootRules(ProviderContainer& state, WhileSignedIn whileSignedIn = {},
                     UpdateCheck updateCheck = UpdateCheck::atOnce);
  ~RootRules();
  RootRules(const RootRules&) = delete;
  RootRules& operator=(const RootRules&) = delete;

  // Listening makes the check run once now; each discard of it runs it again. A second call does nothing.
  void checkForUpdates();

private:
  void onStatus(const AuthStatus* previous, AuthStatus next);
  void onHistory(const QList<UndoEntry>* previous, const QList<UndoEntry>& next);
  void onUpdate(const AsyncValue<std::optional<UpdateInfo>>& value);

  ProviderContainer& _state;
  WhileSignedIn _whileSignedIn;
  std::vector<Subscription> _signedIn;
  Subscription _status;
  Subscription _history;
  Subscription _update;
  // The newest announced entry while its message may still show, and that message's tag.
  std::optional<UndoEntry> _announced;
  QString _announcedTag;
  quint64 _announcements = 0;
};

// Drops every holder of the signed-in user's data, in a fixed order; device preferences stay.
QUORVEL_EXPORT void discardSignedInData(ProviderContainer& state);

}  // namespace quorvel
