#pragma once

#include "platform/export.h"
#include "platform/preference_store.h"

#include <QString>

#include <memory>

namespace quorvel {

// The two flags that keep a crashing screen picture from crashing every later run.
inline const QString kPhotographPendingKey = QStringLiteral("glass_sheet.photograph_pending");
inline const QString kPhotographDisabledKey = QStringLiteral("glass_sheet.photograph_disabled");

// The store the screen picture keeps its flags in: the run's preference file, set by main; tests
// set their own. Null means the store cannot be opened.
QUORVEL_EXPORT void setBackdropPreferences(std::shared_ptr<PreferenceStore> store);
QUORVEL_EXPORT std::shared_ptr<PreferenceStore> backdropPreferences();

// Run once at start: a pending flag left by a crash turns into the lasting disabled flag. A store
// that fails changes nothing; this never throws.
QUORVEL_EXPORT void recoverFromBackdropCrash(PreferenceStore* store) noexcept;

}  // namespace quorvel
