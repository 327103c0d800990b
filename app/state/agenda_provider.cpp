#include "app/state/agenda_provider.h"

#include "app/data/api_client_provider.h"
#include "app/services/date_utils.h"
#include "app/state/repository_load.h"
#include "platform/detach.h"

#include <memory>
#include <optional>

namespace quorvel {

const NotifierProviderFamily<AgendaNotifier, QDateTime> agendaProvider;

QCoro::Task<QList<UpcomingCard>> AgendaNotifier::build() {
  const auto self = keepAlive();
  MarkedReply<QList<UpcomingCard>> fetched = co_await _fetch(std::nullopt);
  co_return std::move(*fetched.records);
}

QCoro::Task<MarkedReply<QList<UpcomingCard>>> AgendaNotifier::_fetch(std::optional<ReplyMark> known) {
  const std::pair<QDateTime, QDateTime> window = dayWindow(_day);
  MarkedReply<QList<UpcomingCard>> fetched =
      co_await loadFromRepository(ref(), &QuorvelRepository::fetchAgendaIfChanged, window.first, window.second, known);
  if (fetched.records) _read.remember(fetched.mark, *fetched.records);
  co_return fetched;
}

bool AgendaNotifier::writesInFlight() { return ref().read(apiClientProvider)->pendingWrites() > 0; }

QCoro::Task<void> AgendaNotifier::silentRefresh() {
  const auto self = keepAlive();
  MarkedReply<QList<UpcomingCard>> fetched;
  try {
    if (writesInFlight()) co_return;
    const AsyncValue<QList<UpcomingCard>> shown = state();
    fetched = co_await _fetch(shown.isData() ? _read.of(shown.currentValueOrNone()) : std::nullopt);
    // A write that started meanwhile may not be in this answer yet.
    if (!mounted() || writesInFlight()) co_return;
  } catch (...) {
    // A day that never loaded tells why it fails now, not why it failed first.
    if (const AsyncValue<QList<UpcomingCard>> shown = state(); mounted() && shown.isError() && !shown.hasValue())
      setState(AsyncValue<QList<UpcomingCard>>::error(std::current_exception()));
    co_return;
  }
  // The reply the shown cards were read from, unread.
  if (!fetched.records) co_return;
  // The same cards again, as most refreshes bring: no listener has anything to do.
  if (const AsyncValue<QList<UpcomingCard>> shown = state(); shown.isData()) {
    if (const std::optional<QList<UpcomingCard>>& cards = shown.currentValueOrNone(); cards == fetched.records) {
      // The shown cards are what this reply reads as.
      _read.remember(fetched.mark, *cards);
      co_return;
    }
  }
  setData(std::move(*fetched.records));
}

void AgendaNotifier::repair(QList<QuorvelCard> shown) {
  std::weak_ptr<NotifierBase> weak = weak_from_this();
  ref().read(apiClientProvider)->whenWritesEnd([weak, shown = std::move(shown)] {
    const std::shared_ptr<NotifierBase> alive = weak.lock();
    if (!alive || !alive->mounted()) return;
    detach(static_cast<AgendaNotifier&>(*alive)._repair(shown), "reloading the day after a refused change");
  });
}

QCoro::Task<void> AgendaNotifier::_repair(QList<QuorvelCard> shown) {
  const auto self = keepAlive();
  if (writesInFlight()) {
    repair(std::move(shown));
    co_return;
  }
  std::optional<QList<UpcomingCard>> cards;
  try {
    cards = (co_await _fetch(std::nullopt)).records;
  } catch (...) {
  }
  if (!mounted()) co_return;
  if (!cards) {
    // A day that never loaded has nothing to put back; its next refresh loads it.
    if (!currentValueOrNone()) co_return;
    for (const QuorvelCard& former : shown) applyLocal(former.id(), [&former](const QuorvelCard&) { return former; });
    co_return;
  }
  if (writesInFlight()) {
    repair(std::move(shown));
    co_return;
  }
  setData(std::move(*cards));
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
