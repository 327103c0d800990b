#pragma once

#include "app/services/snooze.h"

#include <QString>

namespace quorvel {

// "Morgen", "Dit weekend", "Volgende week".
QString snoozeLabel(Snooze choice);

}  // namespace quorvel
