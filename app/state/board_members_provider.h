#pragma once

#include "app/models/board_member.h"
#include "app/models/json_reader.h"
#include "platform/provider_container.h"

#include <QList>
#include <QString>

namespace quorvel {

// The members of a board that could be read, and how many could not; dropped when nothing observes it.
extern const FutureProviderFamily<ReadableRecords<BoardMember>, QString> boardMembersProvider;

}  // namespace quorvel
