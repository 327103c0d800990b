#pragma once

#include "platform/provider_container.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvel {

// The seconds of focus time recorded on a card; dropped when nothing observes it.
extern const FutureProviderFamily<int, QString> spentSecondsProvider;

// The seconds recorded on a card, as the server holds them now.
QCoro::Task<int> fetchSpentSeconds(ProviderContainer& state, QString cardId);
// The seconds of the period on `cardId` from `start` that the server holds, found among the card's
// periods around that start (a server may keep the start to the second); none when it holds none.
QCoro::Task<std::optional<int>> heldFocusPeriod(ProviderContainer& state, QString cardId, QDateTime start);
// Records a period of `seconds` on the card from `start`; when its answer is lost, it stands if the
// server holds that period.
QCoro::Task<void> addFocusPeriod(ProviderContainer& state, QString cardId, QDateTime start, int seconds);

}  // namespace quorvel
