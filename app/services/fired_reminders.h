#pragma once

#include "platform/preference_store.h"

#include <QSet>
#include <QString>

#include <optional>

namespace quorvel {

// Reminders already shown, kept by their key under "reminders_fired" so that a restart does not
// show them again.

// The stored keys, or none when the store cannot be read.
std::optional<QSet<QString>> readFiredReminders(PreferenceStore* store);

// Best effort: the caller keeps its own record for when the store fails.
void writeFiredReminders(PreferenceStore* store, const QSet<QString>& keys);

}  // namespace quorvel
