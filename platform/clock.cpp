/*
 * Supplies a clock that reads the local time afresh at each call.
 */
#include "platform/clock.h"

namespace quorvel {

const Provider<Clock> clockProvider([](Ref&) -> Clock { return [] { return QDateTime::currentDateTime(); }; });

}  // namespace quorvel
