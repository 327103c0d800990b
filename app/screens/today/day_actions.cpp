#include "app/screens/today/day_actions.h"

#include "app/screens/today/board_holder.h"
#include "app/screens/today/plan_batch.h"
#include "app/screens/today/tray_model.h"
#include "app/services/date_utils.h"
#include "app/state/agenda_provider.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/state/undo_provider.h"
#include "app/widgets/frame/message_bar.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <chrono>
#include <memory>
#include <utility>

namespace quorvel {

namespace {

constexpr std::chrono::seconds kDayActionsMessageTime{4};

// Added to what the bar shows, not in place of it.
void dayActionsTell(const QPointer<MessageBar>& messages, const QString& text) {
  if (messages) messages->showMessage({.text = text, .duration = kDayActionsMessageTime});
}

void dayActionsRefresh(const std::shared_ptr<AgendaNotifier>& agenda) {
  detach([](std::shared_ptr<AgendaNotifier> holder) -> QCoro::Task<void> { co_await holder->silentRefresh(); }(agenda),
         "refreshing the day");
}

QuorvelCard::Changes dayActionsPlaced(const QDateTime& start, int minutes) {
  return {.durationMinutes = Maybe<int>(minutes), .startAt = Maybe<QDateTime>(start)};
}

QCoro::Task<UndoEntry::Action> dayActionsWriteOne(ProviderContainer* state, std::shared_ptr<AgendaNotifier> agenda,
                                                  PlanWrite write) {
  const QString cardId = write.card.card().id();
  if (write.localStart) {
    const QuorvelCard::Changes placed = dayActionsPlaced(*write.localStart, write.localMinutes);
    agenda->applyLocal(cardId, [&placed](const QuorvelCard& card) { return card.copyWith(placed); });
  }
  const std::shared_ptr<BoardWorkspaceNotifier> board = co_await boardHolderOf(*state, write.card.boardId(), cardId);
  co_await board->updateCardDetails(cardId, write.change);
  co_return [board, cardId, restore = write.restore]() { return board->updateCardDetails(cardId, restore); };
}

}  // namespace

QCoro::Task<void> scheduleOnDay(DayWrites writes, UpcomingCard card, int start, int minutes, QString label) {
  ProviderContainer* state = &writes.state;
  const auto agenda = state->notifier(agendaProvider(writes.day));
  const auto undo = state->notifier(undoProvider);
  const QString cardId = card.card().id();
  const QDateTime startAt = atMinute(writes.day, start);
  CardDetails restore;
  restore.startAt = Maybe<QDateTime>(card.card().startAt());
  restore.durationMinutes = Maybe<int>(card.card().durationMinutes());
  CardDetails change;
  change.startAt = Maybe<QDateTime>(startAt);
  change.durationMinutes = Maybe<int>(minutes);
  const QuorvelCard::Changes placed = dayActionsPlaced(startAt, minutes);
  agenda->applyLocal(cardId, [&placed](const QuorvelCard& c) { return c.copyWith(placed); });
  try {
    const std::shared_ptr<BoardWorkspaceNotifier> board = co_await boardHolderOf(*state, card.boardId(), cardId);
    co_await board->updateCardDetails(cardId, change);
    undo->push(UndoEntry(
        std::move(label), [board, cardId, restore] { return board->updateCardDetails(cardId, restore); }, true));
  } catch (...) {
    // The refused place must not stay on screen: the day comes back from the server.
    dayActionsRefresh(agenda);
    throw;
  }
}

QCoro::Task<void> toggleOnDay(DayWrites writes, UpcomingCard card) {
  ProviderContainer* state = &writes.state;
  const QPointer<MessageBar> bar = writes.messages;
  const auto agenda = state->notifier(agendaProvider(writes.day));
  try {
    const QString cardId = card.card().id();
    const std::shared_ptr<BoardWorkspaceNotifier> board = co_await boardHolderOf(*state, card.boardId(), cardId);
    co_await board->toggleCompleted(cardId);
    dayActionsRefresh(agenda);
  } catch (...) {
    dayActionsTell(bar, QStringLiteral("Afvinken is niet gelukt."));
  }
}

QCoro::Task<void> applyDayPlan(DayWrites writes, QString label, std::vector<PlanMove> moves,
                               std::vector<UpcomingCard> postponed) {
  ProviderContainer* state = &writes.state;
  const QPointer<MessageBar> bar = writes.messages;
  const auto agenda = state->notifier(agendaProvider(writes.day));
  const auto undo = state->notifier(undoProvider);
  std::vector<PlanWrite> batch = planWrites(writes.day, moves, postponed, writes.now);
  PlanBatchResult result = co_await runPlanBatch(
      std::move(batch), [state, agenda](const PlanWrite& write) { return dayActionsWriteOne(state, agenda, write); });
  if (result.failed) dayActionsTell(bar, QStringLiteral("Niet alles is gelukt. Probeer het opnieuw."));
  if (result.restore.empty()) co_return;
  undo->push(UndoEntry(std::move(label), restoreInOrder(std::move(result.restore)), true));
  dayActionsRefresh(agenda);
}

QCoro::Task<bool> addOnDay(DayWrites writes, int minute, int minutes, QString typed) {
  ProviderContainer* state = &writes.state;
  const QPointer<MessageBar> bar = writes.messages;
  const std::optional<QuickAdd> plan = newCardPlan(typed, writes.day, minute, minutes, writes.now);
  if (!plan) co_return true;
  try {
    const InboxInfo inbox = co_await state->future(inboxProvider);
    co_await state->future(boardWorkspaceProvider(inbox.boardId()));
    const auto board = state->notifier(boardWorkspaceProvider(inbox.boardId()));
    co_await board->addCard(inbox.listId(), plan->title(), AddCardOptions{.plan = *plan});
    state->invalidate(inboxProvider);
  } catch (...) {
    dayActionsTell(bar, QStringLiteral("Toevoegen is niet gelukt."));
    co_return false;
  }
  co_return true;
}

QCoro::Task<void> snoozeUpcoming(ProviderContainer& state, UpcomingCard card, Snooze choice) {
  const QString cardId = card.card().id();
  const std::shared_ptr<BoardWorkspaceNotifier> board = co_await boardHolderOf(state, card.boardId(), cardId);
  co_await board->snooze(cardId, choice);
}

}  // namespace quorvel
