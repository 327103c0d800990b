#include "app/state/agenda_provider.h"

#include "app/data/api_client_provider.h"
#include "app/services/date_utils.h"
#include "app/state/repository_load.h"

namespace quorvel {

const NotifierProviderFamily<AgendaNotifier, QDateTime> agendaProvider;

QCoro::Task<QList<UpcomingCard>> AgendaNotifier::build() { return _fetch(); }

QCoro::Task<QList<UpcomingCard>> AgendaNotifier::_fetch() {
  const std::pair<QDateTime, QDateTime> window = dayWindow(_day);
  return loadFromRepository(ref(), &QuorvelRepository::fetchAgenda, window.first, window.second);
}

bool AgendaNotifier::writesInFlight() { return ref().read(apiClientProvider)->pendingWrites() > 0; }

QCoro::Task<void> AgendaNotifier::silentRefresh() {
  const auto self = keepAlive();
  QList<UpcomingCard> cards;
  try {
    if (writesInFlight()) co_return;
    cards = co_await _fetch();
    // A write that started meanwhile may not be in this answer yet.
    if (!mounted() || writesInFlight()) co_return;
  } catch (...) {
    co_return;
  }
  setData(std::move(cards));
}

void AgendaNotifier::applyLocal(const QString& cardId, const std::function<QuorvelCard(const QuorvelCard&)>& change) {
  const std::optional<QList<UpcomingCard>> current = currentValue();
  if (!current) return;
  QList<UpcomingCard> next;
  next.reserve(current->size());
  for (const UpcomingCard& entry : *current) {
    if (entry.card().id() != cardId) {
      next.append(entry);
      continue;
    }
    UpcomingCard::Fields fields = entry.fields();
    fields.card = change(entry.card());
    next.append(UpcomingCard(std::move(fields)));
  }
  setData(std::move(next));
}

}  // namespace quorvel
