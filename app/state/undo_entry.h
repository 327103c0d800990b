#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel {

// One step of the undo history. Entries are compared by identity: copies of one entry are the
// same entry, two entries made alike are not.
class UndoEntry {
public:
  using Action = std::function<QCoro::Task<void>()>;

  // `undo` puts back what the action changed; it may call the server. It lives as long as the
  // entry, so a coroutine lambda may keep what it needs in its captures.
  UndoEntry(QString label, Action undo, bool announce = false)
      : _data(std::make_shared<const Data>(Data{std::move(label), std::move(undo), announce, {}})) {}
  // `repair` reloads what `undo` changed when the server refused it, so nothing it showed at
  // once stays; its own failure is dropped.
  UndoEntry(QString label, Action undo, bool announce, Action repair)
      : _data(std::make_shared<const Data>(Data{std::move(label), std::move(undo), announce, std::move(repair)})) {}

  const QString& label() const { return _data->label; }
  bool announce() const { return _data->announce; }
  QCoro::Task<void> undo() const { return _data->undo(); }
  // None when the entry names nothing to reload.
  const Action& repair() const { return _data->repair; }

  friend bool operator==(const UndoEntry& a, const UndoEntry& b) { return a._data == b._data; }

private:
  struct Data {
    QString label;
    Action undo;
    bool announce;
    Action repair;
  };
  std::shared_ptr<const Data> _data;
};

}  // namespace quorvel
