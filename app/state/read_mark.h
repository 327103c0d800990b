#pragma once

#include "app/models/reply_mark.h"

#include <QList>

#include <optional>

namespace quorvel {

// The mark of the reply a holder's list was read from, for as long as the list it shows is still
// that one: the same list, not a local change of it or a list from elsewhere. With it a refresh
// whose reply has that mark is not read again.
template <typename T>
class ReadMark {
public:
  void remember(ReplyMark mark, const QList<T>& read) {
    _mark = mark;
    _read = read;
  }

  // The mark, when `shown` is the list it was remembered with.
  std::optional<ReplyMark> of(const std::optional<QList<T>>& shown) const {
    if (!_mark || !shown || shown->size() != _read.size()) return std::nullopt;
    // The same list shares its elements: no compare of the records.
    if (!shown->isEmpty() && shown->constData() != _read.constData()) return std::nullopt;
    return _mark;
  }

private:
  std::optional<ReplyMark> _mark;
  QList<T> _read;
};

}  // namespace quorvel
