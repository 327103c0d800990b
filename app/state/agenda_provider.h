#pragma once

#include "app/models/quorvel_card.h"
#include "app/models/upcoming_card.h"
#include "app/state/read_mark.h"
#include "platform/provider_container.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace quorvel {

// The cards of one calendar day: the key's own year, month and day, from local midnight to the
// next. Two moments of one day are two holders with the same content.
class AgendaNotifier : public AsyncNotifier<QList<UpcomingCard>> {
public:
  explicit AgendaNotifier(QDateTime day) : _day(std::move(day)) {}

  QCoro::Task<QList<UpcomingCard>> build() override;

  // Fetches the day again unless writes are in flight, before or after the fetch; every list
  // that gets through is applied, and tells the listeners only when it differs from the shown
  // one. Never fails: a failed fetch keeps the value. A reply with the mark of the one the shown
  // list was read from is not read.
  QCoro::Task<void> silentRefresh();

  // Replaces the card `cardId` in the loaded list by change(card), keeping its context; nothing
  // while the first load runs. Raises the stored failure of a holder that never loaded. Local
  // only: the caller saves the change itself.
  void applyLocal(const QString& cardId, const std::function<QuorvelCard(const QuorvelCard&)>& change);

  // After a refused write: fetches the day once no write is in flight any more; when that fetch
  // fails, `shown` (the cards as they were shown before the refused change) comes back instead.
  void repair(QList<QuorvelCard> shown = {});

private:
  QCoro::Task<void> _repair(QList<QuorvelCard> shown);
  // The day's cards, read and remembered with their reply's mark unless that mark is `known`.
  QCoro::Task<MarkedReply<QList<UpcomingCard>>> _fetch(std::optional<ReplyMark> known);
  bool writesInFlight();

  QDateTime _day;
  ReadMark<UpcomingCard> _read;
};

// Kept once created, one per day shown, until the whole family is discarded.
extern const NotifierProviderFamily<AgendaNotifier, QDateTime> agendaProvider;

}  // namespace quorvel
