#pragma once

#include "app/models/lost_answer.h"
#include "platform/provider_container.h"

#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace quorvel {

// A create whose request went out and whose answer never came: the server may hold what it made.
struct LostCreate {
  // where it goes: "list:" and a list id, "card:" and a card id, "lists:" or "labels:" and a board id
  QString place;
  QString title;
  QSet<QString> known;  // the ids there with that title before it was sent
};

// The creates of this run whose answer was lost, so that typing the same thing again does not make
// it twice. Kept in memory only; the record of a place and title ends when one of its creates has
// its answer.
class LostCreatesNotifier : public Notifier<QList<LostCreate>> {
public:
  QList<LostCreate> build() override { return {}; }

  // `make` gives what the server made of `title` in `place`. When its answer is lost, `read` (the
  // records the server holds there with that title) runs at once, and a record that was not there
  // before is taken as what it made. After a lost answer for the same place and title, `read` also
  // runs before the next try, which then sends nothing when the server holds one made since. A
  // failing read there fails the create, since sending blindly could make it twice. `known` are
  // the ids shown there with that title now.
  template <typename Record>
  QCoro::Task<Record> createOnce(QString place, QString title, QSet<QString> known,
                                 std::function<QCoro::Task<QList<Record>>()> read,
                                 std::function<QCoro::Task<Record>()> make);
  // The same, where `same` tells a record of `title` in `place`: `shown` are the records shown
  // there now, and `readAll` gives what the server holds, of which only those count.
  template <typename Record>
  QCoro::Task<Record> createOnce(QString place, QString title, QList<Record> shown,
                                 std::function<bool(const Record&)> same,
                                 std::function<QCoro::Task<QList<Record>>()> readAll,
                                 std::function<QCoro::Task<Record>()> make);

private:
  std::optional<LostCreate> _find(const QString& place, const QString& title) const;
  void _remember(LostCreate lost);
  void _forget(const QString& place, const QString& title);
};

extern const NotifierProvider<LostCreatesNotifier> lostCreatesProvider;

// `records` with `made` at the end, unless a refresh brought it already after a lost answer.
template <typename Record>
QList<Record> withMade(QList<Record> records, const Record& made) {
  const bool shown =
      std::any_of(records.begin(), records.end(), [&](const Record& record) { return record.id() == made.id(); });
  if (!shown) records.append(made);
  return records;
}

template <typename Record>
QCoro::Task<Record> LostCreatesNotifier::createOnce(QString place, QString title, QSet<QString> known,
                                                    std::function<QCoro::Task<QList<Record>>()> read,
                                                    std::function<QCoro::Task<Record>()> make) {
  const auto self = keepAlive();
  if (const std::optional<LostCreate> lost = _find(place, title)) {
    const QList<Record> held = co_await read();
    for (const Record& record : held) {
      if (!lost->known.contains(record.id())) {
        _forget(place, title);
        co_return record;
      }
    }
    known.unite(lost->known);
    for (const Record& record : held) known.insert(record.id());
  }
  std::exception_ptr failure;
  try {
    Record made = co_await make();
    _forget(place, title);
    co_return made;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!isLostAnswer(failure)) std::rethrow_exception(failure);
  // Kept also when the look below finds nothing: the server may still make it after a stall.
  _remember({.place = place, .title = title, .known = known});
  std::optional<Record> found;
  try {
    const QList<Record> held = co_await read();
    for (const Record& record : held) {
      if (!known.contains(record.id())) {
        found = record;
        break;
      }
    }
  } catch (...) {
    // Not known: the create's own failure is told, and the next try looks first.
  }
  if (!found) std::rethrow_exception(failure);
  _forget(place, title);
  co_return *found;
}

template <typename Record>
QCoro::Task<Record> LostCreatesNotifier::createOnce(QString place, QString title, QList<Record> shown,
                                                    std::function<bool(const Record&)> same,
                                                    std::function<QCoro::Task<QList<Record>>()> readAll,
                                                    std::function<QCoro::Task<Record>()> make) {
  QSet<QString> known;
  for (const Record& record : shown) {
    if (same(record)) known.insert(record.id());
  }
  co_return co_await createOnce<Record>(
      std::move(place), std::move(title), std::move(known),
      [same, readAll]() -> QCoro::Task<QList<Record>> {
        QList<Record> held = co_await readAll();
        held.removeIf([&](const Record& record) { return !same(record); });
        co_return held;
      },
      std::move(make));
}

}  // namespace quorvel
