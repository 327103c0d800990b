#pragma once

#include "platform/network_exception.h"
#include "platform/provider_container.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace quorvel {

// A create whose request went out and whose answer never came: the server may hold what it made.
struct LostCreate {
  QString place;  // where it goes: "list:" and a list id, "card:" and a card id
  QString title;
  QSet<QString> known;  // the ids there with that title before it was sent
};

// The creates of this run whose answer was lost, so that typing the same thing again does not make
// it twice. Kept in memory only; the record of a place and title ends when one of its creates has
// its answer.
class LostCreatesNotifier : public Notifier<QList<LostCreate>> {
public:
  QList<LostCreate> build() override { return {}; }

  // `make` gives what the server made of `title` in `place`. After a lost answer for the same
  // place and title, `read` (the records the server holds there with that title) runs first, and
  // a record that was not there before the lost one is taken as what that one made: nothing is
  // sent. A failing read fails the create, since sending blindly could make it twice. `known` are
  // the ids shown there with that title now.
  template <typename Record>
  QCoro::Task<Record> createOnce(QString place, QString title, QSet<QString> known,
                                 std::function<QCoro::Task<QList<Record>>()> read,
                                 std::function<QCoro::Task<Record>()> make);

private:
  std::optional<LostCreate> _find(const QString& place, const QString& title) const;
  void _remember(LostCreate lost);
  void _forget(const QString& place, const QString& title);
};

extern const NotifierProvider<LostCreatesNotifier> lostCreatesProvider;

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
  try {
    Record made = co_await make();
    _forget(place, title);
    co_return made;
  } catch (const NetworkException& failure) {
    if (failure.mayHaveArrived()) _remember({.place = place, .title = title, .known = known});
    throw;
  }
}

}  // namespace quorvel
