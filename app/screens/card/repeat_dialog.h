#pragma once

#include "app/models/repeat_rule.h"
#include "app/screens/card/repeat_rules.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace quorvel {

// The editor of a card's repeat rule, opened with the card's rule or none. None when cancelled or
// dismissed; an answer without a rule for "Stoppen"; the edited rule for "Opslaan".
QUORVEL_EXPORT QCoro::Task<std::optional<RepeatAnswer>> showRepeatDialog(ScreenContext& context,
                                                                         std::optional<RepeatRule> current);

}  // namespace quorvel
