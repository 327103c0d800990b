#include "app/screens/common/add_to_inbox.h"

#include "app/data/inbox_info.h"
#include "app/services/quick_add_parser.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/widgets/frame/message_bar.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QSet>

namespace quorvel {

namespace {

const QString kTemplatePlaceholder = QStringLiteral("§");

// The plan of a line with a template: the line's planning words, the template's title when the
// line gives none, and its duration and priority where the line says nothing of them.
QuickAdd mergedPlan(const QString& text, const CardTemplate& cardTemplate, const QDateTime& now) {
  // The placeholder keeps a line of planning words only from counting as a title.
  const QuickAdd parsed = parseQuickAdd(text.trimmed() + QLatin1Char(' ') + kTemplatePlaceholder, now);
  QString title = parsed.title().trimmed();
  // Only the placeholder appended here goes; a "§" the user typed stays.
  if (title.endsWith(kTemplatePlaceholder)) title.chop(kTemplatePlaceholder.size());
  title = title.trimmed();
  if (title.isEmpty()) title = cardTemplate.title();
  QuickAdd::Fields fields = parsed.fields();
  fields.title = title;
  if (!fields.minutes) fields.minutes = cardTemplate.durationMinutes();
  if (!fields.priority) fields.priority = cardTemplate.priority();
  return QuickAdd(fields);
}

// A load that failed (a server that did not answer in time, say) is tried again, rather than taken
// as the outcome of every add after it.
template <typename N>
void addToInboxReloadFailed(ProviderContainer& state, const ProviderHandle<N>& handle) {
  if (state.contains(handle) && state.read(handle).isError()) state.invalidate(handle);
}

}  // namespace

// Adds the line's card to the inbox, saying how it went. False when it failed before the card was
// made, so the line can be given back.
QCoro::Task<bool> addToInbox(ScreenContext context, QString text, AddToInboxOptions options) {
  ProviderContainer& state = context.state;
  // The frame may go while the card is on its way.
  const QPointer<MessageBar> messages(&context.messages);
  const QDateTime now = context.now();
  const QuickAdd plan = options.cardTemplate ? mergedPlan(text, *options.cardTemplate, now) : parseQuickAdd(text, now);
  if (plan.title().trimmed().isEmpty()) co_return true;
  // The inbox's cards before and as they last stood, to tell after a failure whether the server made
  // the card; the subscription also keeps the holder the card goes into for the whole add.
  std::optional<QSet<QString>> before;
  std::optional<BoardWorkspace> latest;
  Subscription keep;
  try {
    addToInboxReloadFailed(state, inboxProvider);
    const InboxInfo inbox = co_await state.future(inboxProvider);
    const auto workspace = boardWorkspaceProvider(inbox.boardId());
    addToInboxReloadFailed(state, workspace);
    keep = state.listen(workspace, [&latest](const AsyncValue<BoardWorkspace>& value) {
      if (const auto& shown = value.currentValueOrNone()) latest = *shown;
    });
    const BoardWorkspace loaded = co_await state.future(workspace);
    before.emplace();
    for (const QuorvelCard& c : loaded.cards()) before->insert(c.id());
    AddCardOptions card{.plan = plan};
    if (options.cardTemplate) {
      card.checklist = options.cardTemplate->checklist();
      card.description = options.cardTemplate->description();
      card.energy = options.cardTemplate->energy();
    }
    co_await state.notifier(workspace)->addCard(inbox.listId(), plan.title(), card);
    state.invalidate(inboxProvider);
    if (options.announce && messages) {
      messages->replace(plan.startAt() || plan.dueDate() ? QStringLiteral("Toegevoegd en ingepland")
                                                         : QStringLiteral("Toegevoegd aan je inbox"),
                        messageTime::brief);
    }
  } catch (...) {
    // Whatever went wrong, the user hears of it; what the server created stays.
    if (messages) messages->replace(QStringLiteral("Toevoegen is niet gelukt."), messageTime::brief);
    // A card made before a later step failed (its checklist) is not given back to be made twice.
    if (latest && before) {
      for (const QuorvelCard& c : latest->cards()) {
        if (!before->contains(c.id())) co_return true;
      }
    }
    co_return false;
  }
  co_return true;
}

}  // namespace quorvel
