#pragma once

#include <QString>

namespace quorvel {

class BoardWorkspace;

// What a board's page says of the records the server sent that could not be read: one sentence
// per kind ("1 kaart kon niet worden gelezen."), or "" when every record was read.
QString unreadableRecordsText(const BoardWorkspace& workspace);
// The same of its cards alone, for a page that lists only cards.
QString unreadableCardsText(const BoardWorkspace& workspace);
// The sentence for `count` records of one kind, named `one` and `many`; "" for none.
QString unreadableText(int count, const QString& one, const QString& many);

}  // namespace quorvel
