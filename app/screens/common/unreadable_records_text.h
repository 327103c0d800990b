#pragma once

#include <QString>

namespace quorvel {

class BoardWorkspace;

// What a board's page says of the records the server sent that could not be read: one sentence
// per kind ("1 kaart kon niet worden gelezen."), or "" when every record was read.
QString unreadableRecordsText(const BoardWorkspace& workspace);
// The same of its cards alone, for a page that lists only cards.
QString unreadableCardsText(const BoardWorkspace& workspace);

}  // namespace quorvel
