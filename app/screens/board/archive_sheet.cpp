/*
 * Shows the archived lists and cards of one board in a glass sheet, where anyone but a viewer can
 * restore them or delete them for good. showArchiveSheet puts an ArchiveSheet in a panel and hands
 * it the panel's title; the sheet listens to the board's workspace provider and renders from it.
 * Two keyed sets of rows, one for lists and one for cards, follow the records by id. A row's
 * buttons do not touch the rows: they start a change on the workspace notifier, and the rows
 * follow when the provider has a new workspace.
 */
#include "app/screens/board/archive_sheet.h"

#include "app/models/board_role.h"
#include "app/screens/common/board_repair.h"
#include "app/state/board_workspace_notifier.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_sheet_panel.h"
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "platform/detach.h"
#include "platform/provider_container.h"
#include "platform/subscription.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <memory>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

struct ArchiveSheetMetrics {
  int stateHeight = 200;  // of the loading and the failure area
  int spinner = 40;
  int emptyGap = 24;    // above and below "Nog niets gearchiveerd."
  int headingGap = 4;   // under a section's heading
  int sectionGap = 16;  // after the lists
  int rowPadding = 6;
  int rowSpacing = 8;
};
constexpr ArchiveSheetMetrics kArchiveSheet;
// The same glass as the sharing sheet beside it.
const GlassSheetPanelMetrics kArchiveSheetPanel{
    .margin = 12,
    .borderRadius = 32,
    .opacity = 0.6,
    .padding = QMargins(20, 20, 20, 20),
    .headerGap = 16,  // under "Archief"
    .drag = SheetDragMetrics{.initial = 0.6, .min = 0.3, .max = 0.9, .overhang = 32},
    .headerScrolls = true,
    .titleStyle = TextStyle::headlineSmall,
    .closeButton = false};

// Decides a row's object names, the section that becomes its parent and which notifier call its
// buttons make.
enum class ArchiveKind { list, card };

// Goes into the object names: the row of list 7 is "archive-list-7" and its restore button
// "archive-list-restore-7".
QString archiveKindName(ArchiveKind kind) {
  return kind == ArchiveKind::list ? QStringLiteral("list") : QStringLiteral("card");
}

// One archived list or card as a row shows it.
struct ArchiveEntry {
  QString id;
  QString title;
  // Takes part in the equality below, so a changed role alone makes an entry differ from the one
  // shown before.
  bool editable = false;
  friend bool operator==(const ArchiveEntry&, const ArchiveEntry&) = default;
};

// Only builds the widgets. present() fills them and the sheet's makeRow() connects the buttons,
// which is why the three members are public.
class ArchiveRow final : public QWidget {
public:
  ArchiveRow(ArchiveKind kind, const QString& id, QWidget* parent) : QWidget(parent) {
    const QString prefix = QStringLiteral("archive-") + archiveKindName(kind);
    setObjectName(prefix + u'-' + id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kArchiveSheet.rowPadding, 0, kArchiveSheet.rowPadding);
    row->setSpacing(kArchiveSheet.rowSpacing);
    title = new ElidedLabel(QString(), TextStyle::body, Tone::ink, this);
    title->setObjectName(prefix + QStringLiteral("-title-") + id);
    // Only the title stretches, so a long one gives way and the buttons keep their width at the
    // right.
    row->addWidget(title, 1, Qt::AlignVCenter);
    restore = new Button(ButtonKind::text, QStringLiteral("Herstellen"), this);
    restore->setObjectName(prefix + QStringLiteral("-restore-") + id);
    restore->setGlyph(Icon::arrowCounterClockwise);
    restore->setTone(Tone::accent);
    row->addWidget(restore, 0, Qt::AlignVCenter);
    remove = new Button(Icon::trash, QStringLiteral("Definitief verwijderen"), this);
    remove->setObjectName(prefix + QStringLiteral("-delete-") + id);
    remove->setTone(Tone::danger);
    row->addWidget(remove, 0, Qt::AlignVCenter);
  }

  // Runs when the row is made and again on an update. It sets only what may change: the id is
  // fixed in the object names, as it is the row's key.
  void present(const ArchiveEntry& entry) {
    title->setText(entry.title);
    restore->setVisible(entry.editable);
    remove->setVisible(entry.editable);
  }

  ElidedLabel* title;
  Button* restore;
  Button* remove;
};

// The archive of one board, as its workspace holds it now.
class ArchiveSheet final : public QWidget {
public:
  // A failure shows its message while `origin`, the page the sheet was opened from, exists.
  ArchiveSheet(ScreenContext context, QString boardId, QWidget* origin)
      : _context(context), _boardId(std::move(boardId)), _origin(origin) {
    setObjectName(QStringLiteral("archive-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _states = new PageStates(QStringLiteral("archive"),
                             {.spinner = kArchiveSheet.spinner, .minimumHeight = kArchiveSheet.stateHeight}, this);
    column->addWidget(_states);

    _content = new QWidget(_states);
    _content->setObjectName(QStringLiteral("archive-content"));
    auto* rows = new QVBoxLayout(_content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    _empty = new PlainLabel(QStringLiteral("Nog niets gearchiveerd."), TextStyle::body, Tone::muted, _content);
    _empty->setObjectName(QStringLiteral("archive-empty"));
    _empty->setContentsMargins(0, kArchiveSheet.emptyGap, 0, kArchiveSheet.emptyGap);
    rows->addWidget(_empty);

    _listSection = section(QStringLiteral("Lijsten"), QStringLiteral("archive-lists"), kArchiveSheet.sectionGap);
    // section() gives its area a QVBoxLayout with the heading at index 0. The cast relies on the
    // first, the 1 on the second: rows start below the heading.
    _lists.setLayout(static_cast<QBoxLayout*>(_listSection->layout()), 1);
    rows->addWidget(_listSection);
    _cardSection = section(QStringLiteral("Kaarten"), QStringLiteral("archive-cards"), 0);
    _cards.setLayout(static_cast<QBoxLayout*>(_cardSection->layout()), 1);
    rows->addWidget(_cardSection);
    rows->addStretch(1);
    _states->addWidget(_content);
    column->addStretch(1);

    // Comes last because Fire::immediately runs render() during this call, and that needs the
    // widgets and both row layouts made above. The heading is still null at that point.
    _workspace = _context.state.listen(
        boardWorkspaceProvider(_boardId), [this](const AsyncValue<BoardWorkspace>&) { render(); }, Fire::immediately);
  }

  // "Archief" heads the archive, not its spinner or failure.
  void setHeading(QWidget* heading) {
    // The title belongs to the panel, which exists only after the sheet. The first render() ran
    // without it, so its visibility is settled by rendering once more.
    _heading = heading;
    render();
  }

private:
  // Returns an area whose layout already holds the heading as its first item; the constructor
  // counts on that when it places the rows.
  QWidget* section(const QString& heading, const QString& key, int bottom) {
    auto* area = new QWidget(_content);
    area->setObjectName(key);
    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(0, 0, 0, bottom);
    rows->setSpacing(0);
    auto* title = new PlainLabel(heading, TextStyle::titleSmall, Tone::muted, area);
    title->setObjectName(key + QStringLiteral("-heading"));
    title->setContentsMargins(0, 0, 0, kArchiveSheet.headingGap);
    rows->addWidget(title);
    return area;
  }

  // Reads the provider itself instead of taking the listener's value, so setHeading() can call it
  // too. It picks the page state, syncs both sets of rows and then links the tab order from the
  // rows that came out.
  void render() {
    const AsyncValue<BoardWorkspace> value = _context.state.read(boardWorkspaceProvider(_boardId));
    const std::optional<BoardWorkspace>& workspace = value.currentValueOrNone();
    if (_heading) _heading->setVisible(workspace.has_value());
    // The workspace is asked for before the error, so an error that still carries a workspace
    // leaves the archive on screen.
    if (workspace) {
      _states->setCurrentWidget(_content);
    } else if (value.isError()) {
      _states->showFailure(loadFailureText(QStringLiteral("Kon bord niet laden."), value.failure()));
    } else {
      _states->showLoading();
    }

    // Both stay empty without a workspace: the syncs below then clear the rows and the two
    // sections hide.
    QList<ArchiveEntry> lists;
    QList<ArchiveEntry> cards;
    if (workspace) {
      // Also kept as a member, because the click handlers and the wait for the confirmation look
      // at it long after this render.
      _editable = workspace->board().role() != BoardRole::viewer;
      for (const BoardList& list : workspace->archivedLists()) lists.append({list.id(), list.name(), _editable});
      for (const QuorvelCard& card : workspace->archivedCards()) cards.append({card.id(), card.title(), _editable});
    }
    // Needs a workspace as well: while loading both lists are empty too, and the text would call
    // an unknown archive empty.
    _empty->setVisible(workspace && lists.isEmpty() && cards.isEmpty());
    _listSection->setVisible(!lists.isEmpty());
    _cardSection->setVisible(!cards.isEmpty());
    _lists.sync(lists);
    _cards.sync(cards);
    // Tab follows the rows as they stand, also after rows came back.
    QList<QWidget*> order;
    for (const auto* rows : {&_lists, &_cards}) {
      for (ArchiveRow* row : rows->children()) order << row->restore << row->remove;
    }
    // Links neighbours in pairs: for buttons a, b, c it sets a to b and b to c. With no rows the
    // loop does not run.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  }

  // The section is the parent, so the row cannot outlive the sheet. The buttons are connected once
  // per row and capture the id, not the entry, whose title and role may change later.
  ArchiveRow* makeRow(ArchiveKind kind, const ArchiveEntry& entry) {
    auto* row = new ArchiveRow(kind, entry.id, kind == ArchiveKind::list ? _listSection : _cardSection);
    row->present(entry);
    const QString id = entry.id;
    connect(row->restore, &QAbstractButton::clicked, this, [this, kind, id] {
      // Checked at the click, because the role may have changed since the row was made.
      if (!_editable) return;
      edit(
          [kind, id](BoardWorkspaceNotifier& board) {
            return kind == ArchiveKind::list ? board.restoreList(id) : board.restoreCard(id);
          },
          "restoring from the archive");
    });
    // The title is read at the click, so the question names what the row shows then. `row` is the
    // parent of the clicked button and so still stands.
    connect(row->remove, &QAbstractButton::clicked, this, [this, kind, id, row] {
      detach(confirmDelete(kind, id, row->title->text()), "deleting from the archive");
    });
    return row;
  }

  // A refusal does not stay on screen as done: the board comes back as the server holds it.
  void edit(std::function<QCoro::Task<void>(BoardWorkspaceNotifier&)> change, const char* what) {
    // The repair captures the container and a copy of the board id, not the sheet, so it can still
    // run after the sheet has closed. If the origin page is gone, the sheet stands in as the
    // widget the change runs for.
    ProviderContainer& state = _context.state;
    runFromUi(_origin ? _origin.data() : this, _context.messages,
              change(*state.notifier(boardWorkspaceProvider(_boardId))),
              {.repair = repairWhile(state, [&state, boardId = _boardId] { return repairBoard(state, boardId); }),
               .what = what});
  }

  // The strings come in by value: a reference could dangle while the coroutine waits for the
  // answer.
  QCoro::Task<void> confirmDelete(ArchiveKind kind, QString id, QString title) {
    if (!_editable) co_return;
    QPointer<ArchiveSheet> self(this);
    const bool yes = co_await _context.pickers.confirm(
        this, {.title = QStringLiteral("Definitief verwijderen?"),
               .body = u'\'' + title + QStringLiteral("' kan daarna niet meer worden hersteld."),
               .confirm = QStringLiteral("Verwijderen")});
    // The sheet may have closed or the role dropped to viewer while the question stood. `self` is
    // tested first, since `_editable` is a member of the sheet.
    if (!self || !yes || !_editable) co_return;
    edit(
        [kind, id](BoardWorkspaceNotifier& board) {
          return kind == ArchiveKind::list ? board.deleteList(id) : board.deleteCard(id);
        },
        "deleting from the archive");
  }

  ScreenContext _context;
  QString _boardId;
  QPointer<QWidget> _origin;
  QWidget* _heading = nullptr;
  bool _editable = false;
  PageStates* _states;
  QWidget* _content;
  PlainLabel* _empty;
  QWidget* _listSection;
  QWidget* _cardSection;
  // The two sets differ only in the kind they pass to makeRow(). An id has to be unique within its
  // own set, so a list and a card may share one.
  KeyedChildren<ArchiveEntry, ArchiveRow> _lists{
      {.key = [](const ArchiveEntry& e) { return e.id; },
       .make = [this](const ArchiveEntry& e) { return makeRow(ArchiveKind::list, e); },
       .update = [](ArchiveRow* row, const ArchiveEntry& e) { row->present(e); },
       .same = [](const ArchiveEntry& a, const ArchiveEntry& b) { return a == b; }}};
  KeyedChildren<ArchiveEntry, ArchiveRow> _cards{
      {.key = [](const ArchiveEntry& e) { return e.id; },
       .make = [this](const ArchiveEntry& e) { return makeRow(ArchiveKind::card, e); },
       .update = [](ArchiveRow* row, const ArchiveEntry& e) { row->present(e); },
       .same = [](const ArchiveEntry& a, const ArchiveEntry& b) { return a == b; }}};
  // After the widgets it touches, so it ends first.
  Subscription _workspace;
};

}  // namespace

QCoro::Task<void> showArchiveSheet(ScreenContext context, QWidget* origin, QString boardId) {
  // Held weakly by the builder, which copies the context and the id. The heading is set after the
  // panel is made, since the panel makes the title.
  QPointer<QWidget> page(origin);
  co_await showGlassSheetResult(origin, [context, boardId, page] {
    auto* sheet = new ArchiveSheet(context, boardId, page);
    auto* panel = new GlassSheetPanel(QStringLiteral("Archief"), sheet, kArchiveSheetPanel);
    sheet->setHeading(panel->title());
    return panel;
  });
}

}  // namespace quorvel
