/*
 * Builds the sheet that shows and edits one card, and keeps it in step with the board. Body holds
 * the pages for loading, failure, a card that is gone and the card itself; subscriptions made in
 * listen push changed values into it, and Body hands them to the sections. The panel has to exist
 * before listen, whose workspace subscription reports at once. A filter on the whole application
 * watches presses and focus changes, so that a field's text is sent when the user presses
 * elsewhere, and closing the sheet sends what is still unsent. The sheet closes itself when its
 * card leaves the board.
 */
#include "app/screens/card/card_detail_sheet.h"

#include "app/models/board_role.h"
#include "app/models/checklist_item.h"
#include "app/screens/card/actions_section.h"
#include "app/screens/card/card_section.h"
#include "app/screens/card/checklist_section.h"
#include "app/screens/card/cover_labels_section.h"
#include "app/screens/card/due_section.h"
#include "app/screens/card/planning_section.h"
#include "app/screens/card/title_section.h"
#include "app/state/auto_refresh_providers.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/checklist_notifier.h"
#include "app/state/focus_session_provider.h"
#include "app/state/spent_seconds_provider.h"
#include "app/widgets/dialogs/sheet_handle.h"
#include "app/widgets/drag/sheet_drag.h"
#include "app/widgets/frame/auto_refresh.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/keys/text_field_focus.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_area.h"
#include "platform/async_value.h"
#include "platform/provider_container.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <utility>

namespace quorvel {

// Everything inside the panel: the states around the card, and the card's parts.
class CardDetailSheet::Body final : public QWidget {
public:
  explicit Body(CardDetailSheet& sheet) : QWidget(nullptr), _sheet(sheet), _context(sheet._context) {
    setObjectName(QStringLiteral("card-sheet-body"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    states = new PageStates(
        QStringLiteral("card-sheet"),
        {.spinner = double(kCardSheet.spinner), .minimumHeight = kCardSheet.stateHeight, .fitShownPage = true}, this);
    states->loadingPage()->setFixedHeight(kCardSheet.stateHeight);
    column->addWidget(states);
    // What shows while a card that is gone closes its sheet.
    _gone = new QWidget(states);
    states->addWidget(_gone);
    states->addWidget(makeContent(sheet._origin ? sheet._origin.data() : &sheet));
    column->addStretch(1);
  }

  void renderWorkspace(const AsyncValue<BoardWorkspace>& value) {
    const std::optional<BoardWorkspace>& workspace = value.currentValueOrNone();
    // The value is tested before the error: with a workspace at hand the card stays, and the
    // failure page comes only when there is none.
    if (!workspace) {
      if (value.isError()) {
        states->showFailure(loadFailureText(QStringLiteral("Kon bord niet laden."), value.failure()));
      } else {
        states->showLoading();
      }
      return;
    }
    const QuorvelCard* found = shownCard(*workspace);
    if (!found) {
      states->setCurrentWidget(_gone);
      _sheet.closeSoon();
      return;
    }
    const QuorvelCard& card = *found;
    const bool canEdit = workspace->board().role() != BoardRole::viewer;
    // Worked out before _card and _canEdit are overwritten, and true for the first card as well,
    // so the parts that depend on the right are also set up at the start.
    const bool editChanged = canEdit != _canEdit || !_card;
    _card = card;
    _canEdit = canEdit;
    title->render(card, canEdit);
    description->render(card, canEdit);
    if (editChanged) cover->setVisible(canEdit);
    actions->render(card, canEdit);
    if (canEdit) cover->render(card);
    labels->render(workspace->labels(), card, canEdit);
    due->render(card, canEdit);
    planning->setCard(card, canEdit);
    // Changes of the list itself come through its own subscription; here it is redrawn only for a
    // new edit right or the first card, which that subscription waits for.
    if (editChanged) renderChecklist();
    states->setCurrentWidget(content);
    orderTabs();
  }

  // Tab goes down the sheet as it reads; rows made later would otherwise come last.
  void orderTabs() {
    QList<QWidget*> stops{title->line()};
    stops << cover->tabStops() << labels->tabStops() << due->tabStops() << planning->tabStops();
    stops << description->area()->editor() << checklist->tabStops() << actions->tabStops();
    // Links neighbours in pairs: stops A, B, C give A to B, then B to C. The list above has to
    // follow the order of the rows in makeContent.
    for (int i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
  }

  void renderChecklist() {
    const auto value = _context.state.read(checklistItemsProvider(_sheet._cardId));
    checklist->render(value, _canEdit);
    // After render, so hasItems speaks of the new list. Someone who can't edit sees no heading
    // above an empty checklist.
    checklistHeading->setVisible(_canEdit || checklist->hasItems());
    orderTabs();
  }

  // A press anywhere but in a field that has the focus sends that field.
  void pressedAt(QWidget* target) {
    title->pressedAt(target);
    description->pressedAt(target);
  }

  void leftByPress(QObject* field) {
    title->leftByPress(field);
    description->leftByPress(field);
  }

  bool hasCard() const { return _card.has_value(); }

  // The sheet is closing: what the fields hold and the card does not goes out first.
  void sendChanged() {
    // isHidden looks at the page's own state, not at its parents', so a closing sheet that is
    // already out of sight still sends, while a failure or loading page in front stops it.
    if (content->isHidden()) return;
    title->sendIfChanged();
    description->sendIfChanged();
  }

  void afterFirstFrame() {
    checklist->showAllRows();
    if (_card) renderChecklist();
  }

  PageStates* states;
  QWidget* content;
  CardTitleSection* title;
  CardCoverSection* cover;
  CardLabelsSection* labels;
  CardDueSection* due;
  PlanningSection* planning;
  CardDescriptionSection* description;
  PlainLabel* checklistHeading;
  CardChecklistSection* checklist;
  CardActionsSection* actions;
  Renders renders;

private:
  QWidget* makeContent(QWidget* origin) {
    const QString& boardId = _sheet._boardId;
    content = new QWidget(states);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kCardSheet.sectionGap);
    rows->addWidget(title = new CardTitleSection(_context, boardId, origin, content));
    rows->addWidget(cover = new CardCoverSection(_context, boardId, origin, content));
    rows->addWidget(labels = new CardLabelsSection(_context, boardId, origin, content));
    rows->addWidget(due = new CardDueSection(_context, boardId, origin, content));
    rows->addWidget(planning = new PlanningSection(_context, boardId, origin, content));
    rows->addWidget(description = new CardDescriptionSection(_context, boardId, origin, content));
    auto* list = new QVBoxLayout;
    list->setSpacing(kCardSheet.headingGap);
    checklistHeading = cardSheetHeading(QStringLiteral("Checklist"), QStringLiteral("checklist-heading"), content);
    list->addWidget(checklistHeading);
    checklist = new CardChecklistSection(_context, boardId, _sheet._cardId, origin, content);
    list->addWidget(checklist);
    rows->addLayout(list);
    rows->addWidget(actions = new CardActionsSection(_context, boardId, _sheet._cardId, origin, checklist, content));
    return content;
  }

  const QuorvelCard* shownCard(const BoardWorkspace& workspace) const {
    for (const QuorvelCard& card : workspace.cards()) {
      // Points into the workspace passed in, so it holds only as long as that does;
      // renderWorkspace copies the card into _card for later.
      if (card.id() == _sheet._cardId) return &card;
    }
    return nullptr;
  }

  CardDetailSheet& _sheet;
  ScreenContext& _context;
  std::optional<QuorvelCard> _card;
  bool _canEdit = false;
  QWidget* _gone;
};

CardDetailSheet::CardDetailSheet(ScreenContext& context, QString boardId, QString cardId, QWidget* origin,
                                 QWidget* parent)
    : QWidget(parent), _context(context), _boardId(std::move(boardId)), _cardId(std::move(cardId)), _origin(origin) {
  setObjectName(QStringLiteral("card-sheet"));
  makePanel();
  listen();
  // Closed by Escape, a press outside or a button: the route is off the stack before the focus
  // leaves the field, so what was typed is sent here.
  connect(&context.navigator, &Navigator::topChanged, this, [this] {
    // A route off the stack has no navigator any more. When something opens on top of the sheet,
    // the route still has its navigator and nothing is sent. _left keeps a later change from
    // sending twice.
    const Route* route = Route::of(this);
    if (_left || !route || route->navigator()) return;
    _left = true;
    _body->sendChanged();
  });
  // On the application rather than on the sheet, because a press goes to the widget under it and a
  // field's focus loss to that field.
  qApp->installEventFilter(this);
}

void CardDetailSheet::makePanel() {
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The handle is the first row of what scrolls: it goes up with the content.
  auto* scrolled = new QWidget;
  auto* scrolledRows = new QVBoxLayout(scrolled);
  scrolledRows->setContentsMargins(0, 0, 0, 0);
  scrolledRows->setSpacing(0);
  auto* handle = new SheetHandle(scrolled);
  handle->setObjectName(QStringLiteral("card-sheet-handle"));
  scrolledRows->addWidget(handle);
  _body = new Body(*this);
  scrolledRows->addWidget(_body, 1);
  auto* scroll = new ContentScrollArea(scrolled, inner);
  scroll->setObjectName(QStringLiteral("card-sheet-scroll"));
  // A press on free room leaves the focus where it is.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll, 1);
  QMargins padding = kCardSheet.padding;
  // The panel reaches past the page's bottom by its radius, so only its top corners are round.
  padding.setBottom(padding.bottom() + int(kCardSheet.radius));
  auto* panel = new GlassSurface(
      inner, {.borderRadius = kCardSheet.radius, .blurSigma = 0, .opacity = kCardSheet.tint, .padding = padding}, this);
  panel->setObjectName(QStringLiteral("card-sheet-panel"));
  _panel = panel;
  // The overhang is the radius that was added to the bottom padding above; change them together,
  // or the content's end slips under the page's edge or leaves a gap.
  _drag = new SheetDrag(
      this, panel, handle,
      {.initial = 0.75, .min = 0.4, .max = 0.95, .maxWidth = kCardSheet.maxWidth, .overhang = int(kCardSheet.radius)});
}

void CardDetailSheet::listen() {
  ProviderContainer& state = _context.state;
  // Fetches the checklist at the board's refresh interval, but not while a text field is in use,
  // and goes on when another route lies on top of the sheet.
  auto* refresh =
      new AutoRefresh(this,
                      {.interval = state.read(boardRefreshIntervalProvider),
                       .onRefresh = [this]() -> QCoro::Task<void> {
                         return _context.state.notifier(checklistItemsProvider(_cardId))->silentRefresh(_boardId);
                       },
                       .canRefresh = [] { return !isTypingInTextField(); },
                       .onlyWhenRouteCurrent = false},
                      _context.lifecycle, _context.timers);
  _checklist = state.listen(checklistItemsProvider(_cardId), [this](const AsyncValue<QList<ChecklistItem>>&) {
    if (_body->hasCard()) _body->renderChecklist();
  });
  // This subscription and the next don't report at once: the first card's render calls
  // renderFocus, which reads both values itself.
  _focus =
      state.listen(focusSessionProvider, [this](const std::optional<FocusSession>&) { _body->actions->renderFocus(); });
  _spent =
      state.listen(spentSecondsProvider(_cardId), [this](const AsyncValue<int>&) { _body->actions->renderFocus(); });
  // Fires within the constructor, so a board that is already loaded shows its card without waiting
  // for a change.
  _workspace = state.listen(
      boardWorkspaceProvider(_boardId),
      [this](const AsyncValue<BoardWorkspace>& value) { _body->renderWorkspace(value); }, Fire::immediately);
  _interval = state.listen(boardRefreshIntervalProvider,
                           [refresh](std::chrono::milliseconds interval) { refresh->setInterval(interval); });
}

CardDetailSheet::~CardDetailSheet() {
  qApp->removeEventFilter(this);
  // The listeners use _body, a child that goes only in QWidget's destructor; dropping the
  // subscriptions here keeps a change from reaching a body that is being taken down.
  _workspace = Subscription();
  _checklist = Subscription();
  _focus = Subscription();
  _spent = Subscription();
  _interval = Subscription();
}

const CardDetailSheet::Renders& CardDetailSheet::renders() const {
  // The returned reference is to this one object, brought up to date at each call; to compare
  // before and after, a caller needs a copy.
  Renders& r = _body->renders;
  r.cover = _body->cover->renders();
  r.labels = _body->labels->renders();
  r.due = _body->due->renders();
  r.planning = _body->planning->renders();
  r.checklist = _body->checklist->renders();
  r.focus = _body->actions->focusRenders();
  return r;
}

double CardDetailSheet::extent() const { return _drag->extent(); }

bool CardDetailSheet::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The filter sees the event before the panel paints. The zero timer lets that paint finish
  // first, and with this as its context it is dropped if the sheet goes before.
  if (type == QEvent::Paint && watched == _panel && !_painted) {
    _painted = true;
    QTimer::singleShot(0, this, [this] { _body->afterFirstFrame(); });
  }
  // A press elsewhere sends a field that has the focus: the press that moved the focus on shows as
  // the field losing it to the mouse, a press on free room as a press while it still has it.
  if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* target = static_cast<QWidget*>(watched);
    // Presses in other windows leave the fields alone. A press that a widget ignores goes on to
    // its parent and passes here again, so pressedAt can get several calls for one press.
    if (target->window() == window()) _body->pressedAt(target);
  }
  if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
    _body->leftByPress(watched);
  return QWidget::eventFilter(watched, event);
}

void CardDetailSheet::closeSoon() {
  // A further workspace without the card comes by here again; the flag keeps it to one timer.
  if (_closing) return;
  _closing = true;
  // After the frame in which the card went, never while its change is being told.
  QTimer::singleShot(0, this, [this] {
    Route* route = Route::of(this);
    // Checked when the timer runs, since the route may have closed by other means in between.
    if (route && _context.navigator.canPop()) route->close();
  });
}

QCoro::Task<void> showCardDetailSheet(ScreenContext context, QWidget* origin, QString boardId, QString cardId) {
  // The origin may be destroyed while the coroutine still runs; the pointer then turns null and
  // the body falls back to the sheet.
  QPointer<QWidget> page(origin);
  co_await showGlassSheetResult(origin, [context, boardId, cardId, page]() mutable -> QWidget* {
    return new CardDetailSheet(context, boardId, cardId, page);
  });
}

void openCardDetailSheet(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId) {
  runFromUi(origin, context.messages, {}, showCardDetailSheet(context, origin, boardId, cardId), "the card sheet");
}

}  // namespace quorvel
