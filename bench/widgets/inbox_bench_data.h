#pragma once

// An inbox held in memory for the inbox and swipe benchmarks: the holders answer at once, from a
// workspace the benchmark makes, and nothing goes to a server.

#include "app/models/inbox_info.h"
#include "app/root/root_frame.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/provider_container.h"
#include "tests/support/manual_timers.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace quorvel::bench {

inline QuorvelCard inboxBenchCard(int i, const QString& title) {
  QuorvelCard::Fields fields;
  fields.id = QStringLiteral("c%1").arg(i);
  fields.listId = QStringLiteral("inbox-list");
  fields.title = title;
  fields.position = i;
  // A third with a day and a length, so details lines are there to lay out.
  if (i % 3 == 0) {
    fields.dueDate = QDateTime(QDate(2026, 3, 12 + i % 9), QTime(0, 0));
    fields.durationMinutes = 30 + i % 4 * 15;
  }
  if (i % 4 == 1)
    fields.description = QStringLiteral(
        "Een beschrijving van een paar regels, zodat de kaart ook tekst onder de titel "
        "heeft om af te breken en in te korten.");
  return QuorvelCard(fields);
}

inline BoardWorkspace inboxBenchWorkspace(int cards, int changed = -1, int version = 0) {
  QList<QuorvelCard> list;
  for (int i = 0; i < cards; ++i) {
    QString title = QStringLiteral("Kaart %1 om nog iets mee te doen").arg(i);
    if (i == changed) title += QStringLiteral(" (%1)").arg(version);
    list.append(inboxBenchCard(i, title));
  }
  return BoardWorkspace(
      {.board = Board({.id = QStringLiteral("inbox"), .name = QStringLiteral("Inbox")}),
       .lists = {BoardList(
           {.id = QStringLiteral("inbox-list"), .boardId = QStringLiteral("inbox"), .name = QStringLiteral("Inbox")})},
       .cards = list});
}

// The inbox board's holder, loaded from memory; replace() is a refresh that brought news.
class InboxBenchNotifier final : public BoardWorkspaceNotifier {
public:
  explicit InboxBenchNotifier(BoardWorkspace workspace)
      : BoardWorkspaceNotifier(QStringLiteral("inbox")), _first(std::move(workspace)) {}
  QCoro::Task<BoardWorkspace> build() override { co_return _first; }
  void replace(BoardWorkspace workspace) { setData(std::move(workspace)); }

private:
  BoardWorkspace _first;
};

// A state scope whose inbox is `workspace`, and a frame whose parts a screen's context points at.
struct InboxBenchScope {
  explicit InboxBenchScope(BoardWorkspace workspace) : frame(nullptr, timers) {
    state.overrideWith(inboxProvider, [](Ref&) -> QCoro::Task<InboxInfo> {
      co_return InboxInfo({.boardId = QStringLiteral("inbox"), .listId = QStringLiteral("inbox-list")});
    });
    state.overrideWith(boardWorkspaceProvider, [workspace](const QString&) -> std::shared_ptr<BoardWorkspaceNotifier> {
      return std::make_shared<InboxBenchNotifier>(workspace);
    });
    context.emplace(ScreenContext{.state = state,
                                  .navigator = frame.navigator(),
                                  .messages = frame.messages(),
                                  .theme = theme,
                                  .timers = timers,
                                  .lifecycle = lifecycle,
                                  .pickers = pickers});
  }
  InboxBenchNotifier& inbox() {
    return static_cast<InboxBenchNotifier&>(*state.notifier(boardWorkspaceProvider(QStringLiteral("inbox"))));
  }

  ProviderContainer state;
  test::ManualTimers timers;
  RootFrame frame;
  ThemeManager theme;
  AppLifecycle lifecycle;
  Pickers pickers;
  std::optional<ScreenContext> context;
};

}  // namespace quorvel::bench
