#pragma once

#include "app/models/board_member.h"
#include "platform/provider_container.h"

#include <QList>
#include <QString>

namespace quorvel {

// The members of a board; dropped when nothing observes it.
extern const FutureProviderFamily<QList<BoardMember>, QString> boardMembersProvider;

}  // namespace quorvel
