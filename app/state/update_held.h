#pragma once

#include "app/data/quorvel_repository.h"
#include "app/models/board_list.h"
#include "app/models/quorvel_card.h"

namespace quorvel {

// Whether `held`, as the server holds it, carries every field `update` sends. Told after a lost
// answer, when only what the server holds says whether the update was made.
bool holdsUpdate(const QuorvelCard& held, const CardUpdate& update);
bool holdsUpdate(const BoardList& held, const ListUpdate& update);

}  // namespace quorvel
