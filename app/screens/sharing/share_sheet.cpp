/*
 * Builds the sharing sheet's widgets once and then keeps them in step with state: the providers
 * are read again on each render, and the sheet itself holds only the choices, the last made
 * invitation, the busy flag, the error and the copy mark. Watches on the workspace, the members
 * and, for an owner, the invitations call the render methods. A click starts a coroutine that may
 * ask first, then hands its server call to run(), which locks the controls, waits and renders the
 * outcome. The sheet can be closed during a wait, so code after one checks a QPointer before
 * touching members.
 */
#include "app/screens/sharing/share_sheet.h"

#include "app/screens/common/sharing_texts.h"
#include "app/screens/common/unreadable_records_text.h"
#include "app/services/outside_text.h"
#include "app/state/board_invites_provider.h"
#include "app/state/board_members_provider.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/boards_notifier.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/anchored_menu.h"
#include "app/widgets/controls/busy_after_wait.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/pickers.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_sheet_panel.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/plain_label.h"
#include "platform/async_value.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include <chrono>
#include <exception>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

// Distances and sizes of the sheet in one place; the constructor and the choice rows take their
// margins, spacings and fixed widths from here.
struct ShareSheetMetrics {
  int errorTop = 12;
  int headingGap = 8;
  int spinner = 28;
  int spinnerPadding = 16;
  int leaveTop = 8;
  int sectionTop = 20;
  int dividerGap = 16;
  int introGap = 4;
  int choicesTop = 14;
  int choiceGap = 8;
  // One width for the label column of all three choice rows, so their pills start at the same x
  // position.
  int choiceLabelWidth = 104;
  int pillGap = 8;
  int createTop = 16;
  int panelTop = 16;
  int openTitleGap = 4;
  int iconSize = 18;
};
constexpr ShareSheetMetrics kShareSheet;
const GlassSheetPanelMetrics kShareSheetPanel{.margin = 12,
                                              .borderRadius = 32,
                                              .opacity = 0.6,
                                              .padding = QMargins(20, 20, 20, 20),
                                              .headerGap = 0,
                                              .drag = SheetDragMetrics{.min = 0.35, .overhang = 32},
                                              .headerScrolls = true,
                                              .titleStyle = TextStyle::headlineSmall,
                                              .closeButton = false};

// How long a copy button keeps its mark; copy() starts one timer of this length per click.
constexpr std::chrono::seconds kShareCopyMark = 2s;

// A line in the palette's line colour.
class ShareDivider final : public QWidget {
public:
  // Only the height is fixed at one pixel; the width comes from the layout it is put in.
  explicit ShareDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The colour is looked up at each paint instead of being stored, so a changed palette shows at
    // the next repaint.
    p.fillRect(rect(), AppPalette::of(this).line);
  }
};

PlainLabel* shareHeading(const QString& text, QWidget* parent) {
  return new PlainLabel(text, TextStyle::title, Tone::ink, parent);
}

// A choice row: its muted label in a fixed column, then wrapping pills.
QWidget* shareChoiceRow(const QString& label, const QString& key, QWidget* parent, QList<OptionChip*> pills) {
  auto* row = new QWidget(parent);
  row->setObjectName(key);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  // Aligned to the top below, so the label stays beside the first line of pills when they wrap
  // onto more lines.
  auto* name = new PlainLabel(label, TextStyle::body, Tone::muted, row);
  name->setFixedWidth(kShareSheet.choiceLabelWidth);
  line->addWidget(name, 0, Qt::AlignTop);
  auto* area = new QWidget(row);
  auto* flow = new FlowLayout(kShareSheet.pillGap, kShareSheet.pillGap, area);
  for (OptionChip* pill : pills) {
    // The pills are made with the invite section as parent, before this area exists; here they
    // move under the widget whose layout places them.
    pill->setParent(area);
    flow->addWidget(pill);
  }
  // The stretch gives the pills all the width the label column leaves, which decides where they
  // wrap.
  line->addWidget(area, 1);
  return row;
}

}  // namespace

// Makes every fixed widget once; later renders only change texts, visibility and selection, while
// member and invitation rows come and go through the two keyed lists. Their callbacks read _owner
// when they are called, so render() must have set it before it syncs the rows. The watches start
// last, because their callbacks touch widgets made above them.
ShareSheet::ShareSheet(ScreenContext context, QString boardId, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _boardId(std::move(boardId)),
      _members(
          {.key = [](const BoardMember& m) { return m.userId(); },
           .make = [this](const BoardMember& m) { return makeMemberRow(m); },
           .update = [this](ShareMemberRow* row, const BoardMember& m) { row->present(m, _owner && !m.isYou()); }}),
      _invites({.key = [](const BoardInvite& i) { return i.id(); },
                .make = [this](const BoardInvite& i) { return makeInviteRow(i); },
                .update = [](ShareInviteRow* row, const BoardInvite& i) { row->present(i); }}) {
  setObjectName(QStringLiteral("share-sheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  _boardName = new PlainLabel(QString(), TextStyle::body, Tone::muted, this);
  _boardName->setObjectName(QStringLiteral("share-board-name"));
  column->addWidget(_boardName);

  _errorText = new PlainLabel(QString(), TextStyle::body, Tone::danger, this);
  _errorText->setObjectName(QStringLiteral("share-error"));
  _errorText->setWordWrap(true);
  _errorText->setContentsMargins(0, kShareSheet.errorTop, 0, 0);
  column->addWidget(_errorText);

  auto* members = shareHeading(QStringLiteral("Leden"), this);
  members->setObjectName(QStringLiteral("share-members-heading"));
  column->addWidget(members);
  column->addSpacing(kShareSheet.headingGap);

  _membersStates = new PageStates(QStringLiteral("share-members"),
                                  {.spinner = double(kShareSheet.spinner),
                                   .failureTone = Tone::danger,
                                   .spinnerPadding = kShareSheet.spinnerPadding,
                                   .failureAlignment = Qt::AlignLeft | Qt::AlignTop},
                                  this);
  // One page of the states widget: renderMembers() switches between these rows, the spinner and
  // the failure text.
  _memberRows = new QWidget(_membersStates);
  _memberRows->setObjectName(QStringLiteral("share-members"));
  _memberLayout = new QVBoxLayout(_memberRows);
  _memberLayout->setContentsMargins(0, 0, 0, 0);
  _memberLayout->setSpacing(0);
  _members.setLayout(_memberLayout);
  _membersStates->addWidget(_memberRows);
  column->addWidget(_membersStates);
  _membersUnreadable = new PlainLabel(QString(), TextStyle::body, Tone::muted, this);
  _membersUnreadable->setObjectName(QStringLiteral("share-members-unreadable"));
  _membersUnreadable->setWordWrap(true);
  _membersUnreadable->hide();
  column->addWidget(_membersUnreadable);

  _leave = new Button(ButtonKind::text, QStringLiteral("Bord verlaten"), this);
  _leave->setObjectName(QStringLiteral("share-leave"));
  _leave->setGlyph(Icon::signOut);
  _leave->setTone(Tone::danger);
  column->addSpacing(kShareSheet.leaveTop);
  column->addWidget(_leave, 0, Qt::AlignLeft);

  _inviteSection = new QWidget(this);
  _inviteSection->setObjectName(QStringLiteral("share-invite-section"));
  auto* invite = new QVBoxLayout(_inviteSection);
  invite->setContentsMargins(0, kShareSheet.sectionTop, 0, 0);
  invite->setSpacing(0);
  invite->addWidget(new ShareDivider(_inviteSection));
  invite->addSpacing(kShareSheet.dividerGap);
  invite->addWidget(shareHeading(QStringLiteral("Iemand uitnodigen"), _inviteSection));
  invite->addSpacing(kShareSheet.introGap);
  auto* intro =
      new PlainLabel(QStringLiteral("Maak een code of link en stuur die door. Wie hem opent, komt op dit bord."),
                     TextStyle::body, Tone::muted, _inviteSection);
  intro->setWordWrap(true);
  invite->addWidget(intro);
  invite->addSpacing(kShareSheet.choicesTop);

  // Makes one pill of a single-choice group and records it in that group. It starts unselected;
  // the selection is derived in render() from _role, _days and _uses, so choose() has to store the
  // value before render() runs.
  auto pill = [this](std::vector<OptionChip*>& group, const QString& text, const QString& key,
                     std::function<void()> choose) {
    auto* chip = new OptionChip(text, false, std::nullopt, _inviteSection);
    chip->setObjectName(key);
    connect(chip, &OptionChip::tapped, this, [this, choose = std::move(choose)] {
      choose();
      render();
    });
    group.push_back(chip);
    return chip;
  };
  // The order matters: render() takes index 0 of _roleChips for editor and the next one for
  // viewer.
  auto* roleRow = shareChoiceRow(QStringLiteral("Rol"), QStringLiteral("share-choice-role"), _inviteSection,
                                 {pill(_roleChips, QStringLiteral("Bewerker"), QStringLiteral("share-role-editor"),
                                       [this] { _role = BoardRole::editor; }),
                                  pill(_roleChips, QStringLiteral("Lezer"), QStringLiteral("share-role-viewer"),
                                       [this] { _role = BoardRole::viewer; })});
  invite->addWidget(roleRow);
  invite->addSpacing(kShareSheet.choiceGap);
  QList<OptionChip*> days;
  // render() compares by index with its own list of the same numbers, so a change here must be
  // made there too.
  for (const int d : {1, 7, 30}) {
    days << pill(_dayChips, d == 1 ? QStringLiteral("1 dag") : QString::number(d) + QStringLiteral(" dagen"),
                 QStringLiteral("share-days-") + QString::number(d), [this, d] { _days = d; });
  }
  invite->addWidget(
      shareChoiceRow(QStringLiteral("Geldig"), QStringLiteral("share-choice-days"), _inviteSection, days));
  invite->addSpacing(kShareSheet.choiceGap);
  QList<OptionChip*> uses;
  // Tied by index to the list of uses in render(), as the days are.
  for (const int u : {1, 5, 25}) {
    uses << pill(_useChips, QString::number(u) + QStringLiteral(" keer"),
                 QStringLiteral("share-uses-") + QString::number(u), [this, u] { _uses = u; });
  }
  invite->addWidget(
      shareChoiceRow(QStringLiteral("Te gebruiken"), QStringLiteral("share-choice-uses"), _inviteSection, uses));
  invite->addSpacing(kShareSheet.createTop);

  _create = new Button(ButtonKind::filled, QStringLiteral("Uitnodiging maken"), _inviteSection);
  _create->setObjectName(QStringLiteral("share-create"));
  _create->setGlyph(Icon::userPlus);
  invite->addWidget(_create, 0, Qt::AlignLeft);

  _created = new ShareCreatedPanel(_inviteSection);
  // A widget and not layout spacing, because renderCreated() has to hide the gap together with the
  // panel.
  _createdGap = new QWidget(_inviteSection);
  _createdGap->setFixedHeight(kShareSheet.panelTop);
  invite->addWidget(_createdGap);
  invite->addWidget(_created);

  _openInvites = new QWidget(_inviteSection);
  _openInvites->setObjectName(QStringLiteral("share-invites"));
  _inviteLayout = new QVBoxLayout(_openInvites);
  _inviteLayout->setContentsMargins(0, kShareSheet.sectionTop, 0, 0);
  _inviteLayout->setSpacing(0);
  auto* openTitle = shareHeading(QStringLiteral("Open uitnodigingen"), _openInvites);
  openTitle->setContentsMargins(0, 0, 0, kShareSheet.openTitleGap);
  _inviteLayout->addWidget(openTitle);
  _invites.setLayout(_inviteLayout, 1);
  invite->addWidget(_openInvites);
  _invitesUnreadable = new PlainLabel(QString(), TextStyle::body, Tone::muted, _inviteSection);
  _invitesUnreadable->setObjectName(QStringLiteral("share-invites-unreadable"));
  _invitesUnreadable->setWordWrap(true);
  _invitesUnreadable->hide();
  invite->addWidget(_invitesUnreadable);
  column->addWidget(_inviteSection);
  // Takes up spare height at the bottom, so the sections stay together at the top.
  column->addStretch(1);

  // The slots cannot wait for a coroutine, so each action is detached; the text names the action
  // for detach().
  connect(_leave, &QAbstractButton::clicked, this, [this] { detach(leave(), "leaving a board"); });
  connect(_create, &QAbstractButton::clicked, this, [this] { detach(makeInvite(), "making an invitation"); });
  // The text is taken from _made at the moment of the click, so a newer invitation is copied
  // without connecting again.
  connect(_created->copyCode, &QAbstractButton::clicked, this, [this] {
    if (_made) copy(Copied::code, _made->code());
  });
  connect(_created->copyLink, &QAbstractButton::clicked, this, [this] {
    if (_made) copy(Copied::link, _made->link());
  });

  ProviderContainer& state = _context.state;
  _workspaceWatch =
      state.listen(boardWorkspaceProvider(_boardId), [this](const AsyncValue<BoardWorkspace>&) { render(); });
  _membersWatch = state.listen(boardMembersProvider(_boardId),
                               [this](const AsyncValue<ReadableRecords<BoardMember>>&) { renderMembers(); });
  // The first fill from whatever the providers hold now; it also starts the invitations watch if
  // the user is already known to be the owner.
  render();
}

// The watches are dropped before anything else is torn down, so none of their callbacks can render
// into widgets that are going away.
ShareSheet::~ShareSheet() {
  _invitesWatch = Subscription();
  _membersWatch = Subscription();
  _workspaceWatch = Subscription();
}

// Asks the workspace as it is now. While no workspace is loaded the answer is no, so the owner's
// controls stay hidden until the role is known.
bool ShareSheet::isOwner() const {
  const AsyncValue<BoardWorkspace> workspace = _context.state.read(boardWorkspaceProvider(_boardId));
  const auto& value = workspace.currentValueOrNone();
  return value && value->board().role() == BoardRole::owner;
}

// Brings the whole sheet in line with the providers and its own fields. It runs on workspace
// changes, pill taps and both ends of an action, so it must be cheap to repeat and must not start
// anything twice.
void ShareSheet::render() {
  const AsyncValue<BoardWorkspace> workspace = _context.state.read(boardWorkspaceProvider(_boardId));
  const auto& loaded = workspace.currentValueOrNone();
  _boardName->setVisible(loaded.has_value());
  if (loaded) _boardName->setText(loaded->board().name());
  _errorText->setVisible(_error.has_value());
  if (_error) _errorText->setText(*_error);

  const bool owner = isOwner();
  // The watch is changed only when ownership flips; other renders keep the running one. Losing
  // ownership replaces it with an empty subscription, which ends it.
  if (owner != _watchingInvites) {
    // Both flags are set before listening, because renderInvites(), the callback, reads them.
    _owner = owner;
    _watchingInvites = owner;
    // The open invitations are the owner's only.
    _invitesWatch =
        owner ? _context.state.listen(boardInvitesProvider(_boardId),
                                      [this](const AsyncValue<ReadableRecords<BoardInvite>>&) { renderInvites(); })
              : Subscription();
  }
  _owner = owner;
  _inviteSection->setVisible(_owner);
  // With the starting values editor, 7 and 1 this selects the first role, the second day pill and
  // the first use pill.
  for (std::size_t i = 0; i < _roleChips.size(); ++i)
    _roleChips[i]->setSelected((i == 0 ? BoardRole::editor : BoardRole::viewer) == _role);
  const int dayValues[] = {1, 7, 30};
  for (std::size_t i = 0; i < _dayChips.size(); ++i) _dayChips[i]->setSelected(dayValues[i] == _days);
  const int useValues[] = {1, 5, 25};
  for (std::size_t i = 0; i < _useChips.size(); ++i) _useChips[i]->setSelected(useValues[i] == _uses);
  _create->setEnabled(!_busy);
  // The member and invitation rows depend on _owner and _busy as well as on their own providers,
  // so they are rendered again here even if their lists did not change.
  renderCreated();
  renderMembers();
  renderInvites();
}

// Chooses between three states: a failure wins even when an older list is still held, then the
// rows, and without either the spinner.
void ShareSheet::renderMembers() {
  const AsyncValue<ReadableRecords<BoardMember>> value = _context.state.read(boardMembersProvider(_boardId));
  const auto& read = value.currentValueOrNone();
  const std::optional<QList<BoardMember>> members =
      read ? std::optional<QList<BoardMember>>(read->records) : std::nullopt;
  const bool failed = value.isError();
  // The note about left-out records belongs to a list on screen, so it is emptied when the read
  // failed.
  const QString leftOut =
      read && !failed ? unreadableText(read->leftOut, QStringLiteral("lid"), QStringLiteral("leden")) : QString();
  _membersUnreadable->setText(leftOut);
  _membersUnreadable->setVisible(!leftOut.isEmpty());
  if (failed) {
    _membersStates->showFailure(shareErrorMessage(value.failure()));
  } else if (members) {
    _membersStates->setCurrentWidget(_memberRows);
  } else {
    _membersStates->showLoading();
  }
  bool listsYou = false;
  if (members && !failed) {
    // Synced only with a good read; after a failure the old rows stay as they are behind the
    // failure text.
    _members.sync(*members);
    for (const BoardMember& member : *members) listsYou = listsYou || member.isYou();
  }
  // Presented again after the sync, because a change of ownership alters the rows also when the
  // list was not synced. Your own row is never editable here: leaving goes through the button
  // below.
  for (ShareMemberRow* row : _members.children()) {
    row->present(row->member(), _owner && !row->member().isYou());
    // One action at a time: a role menu waits for the running one too.
    row->chip->setEnabled(!_busy);
  }
  // Offered only when the list shown contains you, since leave() needs your own record for the
  // user id.
  _leave->setVisible(listsYou && members && !failed);
  _leave->setEnabled(!_busy);
  // Comes last, as the sync may have added or removed rows that belong in the chain.
  orderTabs();
}

void ShareSheet::orderTabs() {
  // Rows come and go after the controls around them were made: Tab follows the sheet top to bottom.
  QList<QWidget*> order;
  // A chip without a menu does nothing when clicked, so it is left out of the order built here.
  for (ShareMemberRow* row : _members.children())
    if (row->chip->opensMenu()) order << row->chip;
  order << _leave;
  for (const auto* group : {&_roleChips, &_dayChips, &_useChips})
    for (OptionChip* chip : *group) order << chip;
  order << _create << _created->copyCode << _created->copyLink;
  for (ShareInviteRow* row : _invites.children()) order << row->revoke;
  // Links neighbours in pairs: for A, B, C it sets A before B, then B before C. Hidden and
  // disabled controls may stay in the chain, because Qt passes over them.
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Shows the open invitations to an owner. For others, or while nothing has been read, `open` stays
// empty, which hides the section and clears its rows.
void ShareSheet::renderInvites() {
  std::optional<QList<BoardInvite>> open;
  int leftOut = 0;
  if (_owner && _watchingInvites) {
    if (const auto read = _context.state.read(boardInvitesProvider(_boardId)).currentValueOrNone()) {
      open = read->records;
      leftOut = read->leftOut;
    }
  }
  const QString unreadable = unreadableText(leftOut, QStringLiteral("uitnodiging"), QStringLiteral("uitnodigingen"));
  _invitesUnreadable->setText(unreadable);
  _invitesUnreadable->setVisible(!unreadable.isEmpty());
  // An empty list hides the whole block, because its heading sits inside it.
  const bool show = open && !open->isEmpty();
  _openInvites->setVisible(show);
  // Syncing with an empty list removes old rows, so none are left to be put in the tab order.
  _invites.sync(show ? *open : QList<BoardInvite>());
  for (ShareInviteRow* row : _invites.children()) row->revoke->setEnabled(!_busy);
  orderTabs();
}

void ShareSheet::renderCreated() {
  _created->setVisible(_made.has_value());
  _createdGap->setVisible(_made.has_value());
  if (_made) _created->present(*_made);
  // Tells the panel which button carries the mark: 0 for none, 1 for the code, 2 for the link.
  _created->showCopied(!_copied ? 0 : *_copied == Copied::code ? 1 : 2);
}

// Renders at once, so the controls lock and unlock together with the flag.
void ShareSheet::setBusy(bool busy) {
  _busy = busy;
  render();
}

// The action is taken by value so that it lives in this coroutine's frame: a coroutine lambda
// reads its captures from the closure object, also after it has been suspended.
QCoro::Task<void> ShareSheet::run(std::function<QCoro::Task<void>()> action) {
  // The callers check this too, but they may have waited for a menu or a dialog since; this check
  // decides.
  if (_busy) co_return;
  QPointer<ShareSheet> self(this);
  // Disabled while busy, the pressed button loses the focus: it gets it back afterwards.
  QPointer<QWidget> focused = QApplication::focusWidget();
  // Focus outside the sheet is not taken away by the lock, so it is not given back either.
  if (focused && !isAncestorOf(focused)) focused = nullptr;
  // Cleared before setBusy(), whose render then hides the old message while the new action runs.
  _error.reset();
  setBusy(true);
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (...) {
    // Only kept here; it can be turned into a message once the sheet is known to be still there.
    failure = std::current_exception();
  }
  if (!self) co_return;
  // Without an exception _error is left alone, because the action may have set its own message, as
  // makeInvite() does.
  if (failure) _error = shareErrorMessage(failure);
  setBusy(false);
  // The focus goes back only if the button can take it, this route is the current one and the
  // focus is nowhere or on this route. Someone who has moved on to another page keeps the focus
  // there.
  const Route* route = Route::of(this);
  QWidget* now = QApplication::focusWidget();
  if (focused && focused->isVisible() && focused->isEnabled() && route && route->isCurrent() &&
      (!now || route->isAncestorOf(now)))
    focused->setFocus(Qt::OtherFocusReason);
}

// Makes an invitation from the chosen role, days and uses. If the call throws, _made is not
// touched, so an earlier invitation stays on show under the error.
QCoro::Task<void> ShareSheet::makeInvite() {
  if (_busy || !_owner) co_return;
  QPointer<ShareSheet> self(this);
  ProviderContainer& state = _context.state;
  const QString boardId = _boardId;
  // The choices are copied now, so pills tapped during the wait do not change this request.
  const BoardRole role = _role;
  const int days = _days;
  const int uses = _uses;
  // Held in this frame, so it spans the whole run and ends when the action has finished.
  const BusyAfterWait waiting(_context.timers, _create);
  co_await run([self, &state, boardId, role, days, uses]() -> QCoro::Task<void> {
    const std::optional<NewInvite> made = co_await createBoardInvite(state, boardId, role, days, uses);
    if (!self) co_return;
    // Only the answer carries the code: the invitation is listed, its code cannot be shown.
    if (!made)
      self->_error =
          QStringLiteral("De uitnodiging is gemaakt, maar de code kwam niet aan. Trek haar in en maak een nieuwe.");
    // The copy mark stays until its own timer clears it.
    self->_made = made;
  });
}

// The action captures the id and the state but not the sheet, so it can finish after the sheet is
// closed.
QCoro::Task<void> ShareSheet::revoke(QString inviteId) {
  if (_busy || !_owner) co_return;
  ProviderContainer& state = _context.state;
  const QString boardId = _boardId;
  co_await run(
      [&state, boardId, inviteId]() -> QCoro::Task<void> { co_await revokeBoardInvite(state, boardId, inviteId); });
}

QCoro::Task<void> ShareSheet::chooseForMember(QString userId) {
  if (_busy || !_owner) co_return;
  // Looked up by id at the time of the click; a member whose row has gone gets no menu.
  ShareMemberRow* row = _members.child(userId);
  if (!row) co_return;
  QPointer<ShareSheet> self(this);
  // A copy, because the list may be synced while the menu is open and the row could then change or
  // vanish.
  const BoardMember member = row->member();
  QList<AnchoredMenuItem> items;
  // Roles travel through the menu by name and are turned back into a role below. "remove" shares
  // those values, so no role may have that name.
  for (const BoardRole role : {BoardRole::owner, BoardRole::editor, BoardRole::viewer}) {
    items.append({.text = shareRoleLabel(role),
                  .key = QStringLiteral("share-role-menu-") + boardRoleName(role),
                  .value = boardRoleName(role),
                  .checked = role == member.role()});
  }
  items.append({.text = QStringLiteral("Verwijderen"),
                .key = QStringLiteral("share-role-menu-remove"),
                .value = QStringLiteral("remove"),
                .icon = Icon::trash,
                .dividerBefore = true});
  const std::optional<QString> chosen =
      co_await showAnchoredMenu<QString>(_context.navigator, row->chip, items, QStringLiteral("share-role-menu"));
  // Closed without a choice, or the sheet is gone: nothing is sent.
  if (!self || !chosen) co_return;
  if (*chosen == QStringLiteral("remove")) {
    co_await remove(member);
  } else {
    co_await changeRole(member, boardRoleFromName(*chosen));
  }
}

QCoro::Task<void> ShareSheet::changeRole(BoardMember member, BoardRole role) {
  if (_busy || !_owner) co_return;
  ProviderContainer& state = _context.state;
  const QString boardId = _boardId;
  const QString userId = member.userId();
  co_await run([&state, boardId, userId, role]() -> QCoro::Task<void> {
    co_await changeMemberRole(state, boardId, userId, role);
  });
}

QCoro::Task<void> ShareSheet::remove(BoardMember member) {
  // Checked again, since ownership or the busy flag may have changed while the role menu was open.
  if (_busy || !_owner) co_return;
  QPointer<ShareSheet> self(this);
  const bool yes = co_await _context.pickers.confirm(
      this, {.title = isolatedName(member.displayName()) + QStringLiteral(" verwijderen?"),
             .body = QStringLiteral("Diegene ziet dit bord daarna niet meer."),
             .confirm = QStringLiteral("Verwijderen")});
  // No action is marked busy while the question is open; if another one started in the meantime,
  // run() drops this one.
  if (!self || !yes) co_return;
  ProviderContainer& state = _context.state;
  const QString boardId = _boardId;
  const QString userId = member.userId();
  co_await run(
      [&state, boardId, userId]() -> QCoro::Task<void> { co_await removeBoardMember(state, boardId, userId); });
}

// Open to any member, so unlike the other actions it does not ask for ownership. It finds your own
// record first and stops without a question when there is none.
QCoro::Task<void> ShareSheet::leave() {
  if (_busy) co_return;
  std::optional<BoardMember> you;
  const AsyncValue<ReadableRecords<BoardMember>> members = _context.state.read(boardMembersProvider(_boardId));
  if (const auto& list = members.currentValueOrNone()) {
    for (const BoardMember& member : list->records)
      if (member.isYou()) you = member;
  }
  if (!you) co_return;
  QPointer<ShareSheet> self(this);
  const bool yes = co_await _context.pickers.confirm(
      this, {.title = QStringLiteral("Dit bord verlaten?"),
             .body = QStringLiteral("Je ziet het daarna niet meer. Een eigenaar kan je opnieuw uitnodigen."),
             .confirm = QStringLiteral("Verlaten")});
  if (!self || !yes) co_return;
  ProviderContainer& state = _context.state;
  Navigator& navigator = _context.navigator;
  const QString boardId = _boardId;
  const QString userId = you->userId();
  // The pages are popped only after the server call succeeded. If it throws, the pop is skipped
  // and run() shows the message on the sheet, which is still open.
  co_await run([self, &state, &navigator, boardId, userId]() -> QCoro::Task<void> {
    co_await leaveBoard(state, boardId, userId);
    if (self) navigator.popUntilFirst();
  });
}

// Puts the text on the clipboard and marks its button for two seconds.
void ShareSheet::copy(Copied which, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  _copied = which;
  renderCreated();
  // A timer clears only its own mark. Copy the code at 0 s and the link at 1 s: the timer at 2 s
  // finds the link marked and returns, and the one at 3 s clears it.
  _copyTimers.push_back(_context.timers.start(kShareCopyMark, false, [this, which] {
    if (_copied != which) return;
    _copied.reset();
    renderCreated();
  }));
}

// Called by the keyed list for a user id it has no row for yet; later changes reach the row
// through the update callback.
ShareMemberRow* ShareSheet::makeMemberRow(const BoardMember& member) {
  auto* row = new ShareMemberRow(member, _memberRows);
  row->setObjectName(QStringLiteral("share-member-") + member.userId());
  row->present(member, _owner && !member.isYou());
  // The click keeps the id and not the member, so chooseForMember() works with the record the row
  // holds at that time.
  const QString id = member.userId();
  connect(row->chip, &QAbstractButton::clicked, this, [this, row, id] {
    if (row->chip->opensMenu()) detach(chooseForMember(id), "a member's role");
  });
  return row;
}

// The id is enough for the click, since revoking needs nothing else from the invitation.
ShareInviteRow* ShareSheet::makeInviteRow(const BoardInvite& invite) {
  auto* row = new ShareInviteRow(invite, _openInvites);
  const QString id = invite.id();
  connect(row->revoke, &QAbstractButton::clicked, this, [this, id] { detach(revoke(id), "revoking an invitation"); });
  return row;
}

// Waits until the sheet is closed. The builder keeps its own copies of the context and the board
// id, so it does not depend on this function's parameters.
QCoro::Task<void> showShareSheet(ScreenContext context, QWidget* origin, QString boardId) {
  co_await showGlassSheetResult(origin, [context, boardId] {
    return new GlassSheetPanel(QStringLiteral("Delen"), new ShareSheet(context, boardId), kShareSheetPanel);
  });
}

}  // namespace quorvel
