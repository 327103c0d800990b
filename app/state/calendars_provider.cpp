/*
 * Loads the linked calendar feeds and changes them on the server, then discards the loaded events,
 * which depend on the feeds. Adding, removing and refreshing wait for the server and then edit the
 * list as it is at that moment, so changes made during the wait are kept. setEnabled works the
 * other way round: it shows the new flag first and asks afterwards. Adding guards against a second
 * subscription after a lost answer, while removing and enabling pass a check that reads the feeds
 * back.
 */
#include "app/state/calendars_provider.h"

#include "app/state/checked_write.h"
#include "app/state/events_provider.h"
#include "app/state/lost_creates.h"
#include "app/state/repository_load.h"

#include <QSet>
#include <QUrl>

#include <algorithm>

namespace quorvel {

const NotifierProvider<CalendarsNotifier> calendarsProvider;

QCoro::Task<QList<CalendarSource>> CalendarsNotifier::build() {
  return loadFromRepository(ref(), &QuorvelRepository::fetchCalendars);
}

QList<CalendarSource> CalendarsNotifier::currentOrEmpty() const {
  return currentValue().value_or(QList<CalendarSource>());
}

void CalendarsNotifier::_eventsChanged() { ref().invalidate(eventsProvider); }

QCoro::Task<void> CalendarsNotifier::add(QString url) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  // A feed the server added for a lost answer is told by its host, the part of the address it shows.
  // Without the feeds shown there is nothing to tell it from.
  const std::optional<QList<CalendarSource>> shown = currentValueOrNone();
  const QString host = QUrl(url).host();
  // The ids shown before the request. They keep an older feed on the same host from being taken
  // for the new one.
  QSet<QString> known;
  for (const CalendarSource& source : shown.value_or(QList<CalendarSource>())) known.insert(source.id());
  std::optional<CalendarSource> added;
  if (!shown) {
    added = co_await repository->addCalendar(url);
  } else {
    added = co_await ref()
                .notifier(lostCreatesProvider)
                ->createOnce<CalendarSource>(
                    QStringLiteral("calendars:"), url, known,
                    [repository, host]() -> QCoro::Task<QList<CalendarSource>> {
                      QList<CalendarSource> held = co_await repository->fetchCalendars();
                      // createOnce gets only ids here and no matching rule, so feeds of other
                      // hosts are taken out before it compares. A feed added elsewhere in the
                      // meantime is then not picked unless it shares the host.
                      held.removeIf([&](const CalendarSource& source) { return source.host() != host; });
                      co_return held;
                    },
                    [repository, url]() -> QCoro::Task<CalendarSource> {
                      co_return co_await repository->addCalendar(url);
                    });
  }
  if (!mounted()) co_return;
  // The list is read again here instead of using the copy from before the request, which may be
  // out of date.
  setData(withMade(currentOrEmpty(), *added));
  _eventsChanged();
}

QCoro::Task<void> CalendarsNotifier::remove(QString id) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  // The second callback tells whether the removal took effect, judged by the feeds the server
  // holds.
  co_await checkedWrite([repository, id]() -> QCoro::Task<void> { co_await repository->deleteCalendar(id); },
                        [repository, id]() -> QCoro::Task<bool> {
                          const QList<CalendarSource> held = co_await repository->fetchCalendars();
                          // True for an empty list as well: a feed that is not there counts as
                          // removed.
                          co_return std::none_of(held.begin(), held.end(),
                                                 [&](const CalendarSource& source) { return source.id() == id; });
                        });
  if (!mounted()) co_return;
  QList<CalendarSource> sources = currentOrEmpty();
  sources.removeIf([&](const CalendarSource& source) { return source.id() == id; });
  setData(std::move(sources));
  _eventsChanged();
}

QCoro::Task<void> CalendarsNotifier::refresh(QString id) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  const CalendarSource fetched = co_await repository->refreshCalendar(id);
  if (!mounted()) co_return;
  QList<CalendarSource> sources = currentOrEmpty();
  // The new source goes into the old one's slot, so the order stays. An id that is no longer in
  // the list changes nothing, and the events are still discarded.
  for (CalendarSource& source : sources) {
    if (source.id() == id) source = fetched;
  }
  setData(std::move(sources));
  _eventsChanged();
}

QCoro::Task<void> CalendarsNotifier::setEnabled(QString id, bool enabled) {
  const auto self = keepAlive();
  const QList<CalendarSource> previous = currentOrEmpty();
  QList<CalendarSource> shown = previous;
  for (CalendarSource& source : shown) {
    if (source.id() != id) continue;
    // The source is rebuilt from a copy of its fields, so everything but the flag carries over.
    CalendarSource::Fields fields = source.fields();
    fields.enabled = enabled;
    source = CalendarSource(std::move(fields));
  }
  setData(std::move(shown));
  try {
    const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
    co_await checkedWrite(
        [repository, id, enabled]() -> QCoro::Task<void> { co_await repository->updateCalendar(id, enabled); },
        [repository, id, enabled]() -> QCoro::Task<bool> {
          const QList<CalendarSource> held = co_await repository->fetchCalendars();
          // The feed must exist and carry the wanted flag. Unlike in remove, a feed that is gone
          // counts as not done.
          co_return std::any_of(held.begin(), held.end(), [&](const CalendarSource& source) {
            return source.id() == id && source.enabled() == enabled;
          });
        });
  } catch (...) {
    setData(previous);
    throw;
  }
  // Reached only when the write stood, since a failure is rethrown above; the events are therefore
  // kept when the server refuses the flag.
  if (!mounted()) co_return;
  _eventsChanged();
}

}  // namespace quorvel
