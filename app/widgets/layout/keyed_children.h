#pragma once

// A container's child widgets kept matched to a list of records by id. A record seen before keeps
// its widget (so focus, typed text and running animations stay), a new one gets a new widget, and
// the widget of a record that is gone is hidden and deleted later. The children end up in the
// records' order, in the given layout or, without one, for the caller to place.

#include "platform/export.h"

#include <QHash>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QLayout;

namespace quorvel {

// A child that stayed but stands at another index after a sync.
struct KeyedMove {
  QWidget* child = nullptr;
  int from = 0;
  int to = 0;
  QRect geometry;  // where it stood before the sync, in its parent
};

// What a sync did.
struct KeyedSync {
  QList<KeyedMove> moved;
  int made = 0;
  int updated = 0;
  int removed = 0;
};

// The part that does not depend on the record type.
class QUORVEL_EXPORT KeyedChildrenBase {
public:
  KeyedChildrenBase(const KeyedChildrenBase&) = delete;
  KeyedChildrenBase& operator=(const KeyedChildrenBase&) = delete;

  // For a helper built before its layout; takes effect at the next sync.
  void setLayout(QLayout* layout, int first = 0) {
    _layout = layout;
    _first = first;
  }

protected:
  KeyedChildrenBase(QLayout* layout, int first) : _layout(layout), _first(first) {}
  ~KeyedChildrenBase() = default;

  // Puts `order` into the layout from index `first` on; moves nothing that already stands right.
  void place(const QList<QWidget*>& order) const;
  // Out of the layout, hidden (focus moves on), deleted once control is back in the event loop:
  // the child may be the sender of the signal that led here.
  void retire(QWidget* child) const;

private:
  QPointer<QLayout> _layout;
  int _first;
};

// Child must derive from QWidget. The layout, when given, is a QBoxLayout (the children stand
// from index `first` on) or a layout that holds only these children, such as FlowLayout.
template <typename Record, typename Child = QWidget>
class KeyedChildren final : public KeyedChildrenBase {
public:
  struct Hooks {
    std::function<QString(const Record&)> key;
    // A new child for a record not seen before, parented by the caller; the helper shows it.
    std::function<Child*(const Record&)> make;
    // The kept child of a record seen before, given the record's new value.
    std::function<void(Child*, const Record&)> update;
    // When set, update is skipped for a record equal to the one last given for its id.
    std::function<bool(const Record&, const Record&)> same = {};
  };

  explicit KeyedChildren(Hooks hooks, QLayout* layout = nullptr, int first = 0)
      : KeyedChildrenBase(layout, first), _hooks(std::move(hooks)) {}

  // Matches the children to `records`; a later record with an id already seen in the list is left out.
  KeyedSync sync(const QList<Record>& records) {
    KeyedSync result;
    // Before anything is made: showing a new child may lay out the old ones at once.
    std::vector<QRect> geometries;
    geometries.reserve(_entries.size());
    for (const Entry& entry : _entries) geometries.push_back(entry.child ? entry.child->geometry() : QRect());
    std::vector<Entry> next;
    next.reserve(records.size());
    QHash<QString, int> nextIndex;
    for (const Record& record : records) {
      const QString key = _hooks.key(record);
      if (nextIndex.contains(key)) continue;
      const auto found = _index.constFind(key);
      Entry* old = found == _index.cend() ? nullptr : &_entries[size_t(*found)];
      if (old && old->child) {
        if (!_hooks.same || !_hooks.same(old->record, record)) {
          _hooks.update(old->child, record);
          ++result.updated;
        }
        const int to = int(next.size());
        if (*found != to) result.moved.append({old->child, *found, to, geometries[size_t(*found)]});
        next.push_back({key, old->child, record});
        old->child = nullptr;
      } else {
        Child* child = _hooks.make(record);
        child->show();
        ++result.made;
        next.push_back({key, child, record});
      }
      nextIndex.insert(key, int(next.size()) - 1);
    }
    for (const Entry& gone : _entries) {
      if (!gone.child) continue;
      retire(gone.child);
      ++result.removed;
    }
    _entries = std::move(next);
    _index = std::move(nextIndex);
    _children.clear();
    _children.reserve(qsizetype(_entries.size()));
    QList<QWidget*> order;
    order.reserve(qsizetype(_entries.size()));
    for (const Entry& entry : _entries) {
      _children.append(entry.child);
      order.append(entry.child);
    }
    place(order);
    return result;
  }

  // In the records' order.
  const QList<Child*>& children() const { return _children; }
  Child* child(const QString& key) const {
    const auto found = _index.constFind(key);
    return found == _index.cend() ? nullptr : _entries[size_t(*found)].child.data();
  }
  // The record last given for `key`, also when its update was skipped as equal.
  const Record* record(const QString& key) const {
    const auto found = _index.constFind(key);
    return found == _index.cend() ? nullptr : &_entries[size_t(*found)].record;
  }

private:
  struct Entry {
    QString key;
    QPointer<Child> child;
    Record record;
  };

  Hooks _hooks;
  std::vector<Entry> _entries;
  QHash<QString, int> _index;
  QList<Child*> _children;
};

}  // namespace quorvel
