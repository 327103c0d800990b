#pragma once

#include "app/models/cal_event.h"
#include "platform/export.h"

#include <QString>

namespace quorvel {

// When an event takes place, in Dutch: "maandag 3 maart · 10:00 – 11:00", both dates for a timed
// event over midnight, and "Hele dag · " with one date or a range for an all-day event (whose end
// is exclusive).
QUORVEL_EXPORT QString eventWhenText(const CalEvent& event);

}  // namespace quorvel
