#pragma once

// The Dutch texts of board sharing.

#include <QDateTime>
#include <QString>

#include <exception>

namespace quorvel {

// The message for a failed sharing, member or invitation call.
QString shareErrorMessage(const std::exception_ptr& failure);

// The code of a pasted invitation link ("...?join=CODE"), else the trimmed input.
QString extractInviteCode(const QString& input);

// "14 mrt", from the moment's own calendar fields.
QString shortDate(const QDateTime& moment);

}  // namespace quorvel
