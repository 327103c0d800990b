#include "app/state/calendars_provider.h"

#include "app/state/events_provider.h"
#include "app/state/repository_load.h"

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
  const CalendarSource added = co_await repository->addCalendar(std::move(url));
  if (!mounted()) co_return;
  QList<CalendarSource> sources = currentOrEmpty();
  sources.append(added);
  setData(std::move(sources));
  _eventsChanged();
}

QCoro::Task<void> CalendarsNotifier::remove(QString id) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  co_await repository->deleteCalendar(id);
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
    CalendarSource::Fields fields = source.fields();
    fields.enabled = enabled;
    source = CalendarSource(std::move(fields));
  }
  setData(std::move(shown));
  try {
    const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
    co_await repository->updateCalendar(id, enabled);
  } catch (...) {
    setData(previous);
    throw;
  }
  if (!mounted()) co_return;
  _eventsChanged();
}

}  // namespace quorvel
