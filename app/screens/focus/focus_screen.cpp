/*
 * Shows one card with its focus clock and checklist, and carries out pausing, stopping and
 * finishing. Three subscriptions copy the session, the board and the checklist into members, and
 * each change redraws the page through render, so the button handlers change shared state and not
 * the widgets. The two endings are coroutines that can outlive the screen: they set the busy flag
 * before their first wait, work on copies after it and reach the screen through a guarded pointer.
 * The widgets must exist before the subscriptions start, since these report their first value at
 * once.
 */
#include "app/screens/focus/focus_screen.h"

#include "app/screens/focus/focus_clock.h"
#include "app/screens/focus/focus_dialogs.h"
#include "app/screens/focus/focus_ending.h"
#include "app/services/focus_timer.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/checklist_notifier.h"
#include "app/state/focus_session_provider.h"
#include "app/state/spent_seconds_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/busy_after_wait.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/plain_label.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

struct FocusScreenMetrics {
  int padding = 24;
  int spinner = 40;
  TextStyle caption = TextStyle::label;
  double captionSpacing = 1.2;
  int captionGap = 8;
  int titleGap = 20;
  int pausedLine = 22;
  TextStyle planned = TextStyle::caption;
  int sectionGap = 24;
  int checklistWidth = 420;
  int checklistHeight = 220;
  int buttonGap = 12;
  int missingGap = 16;
};
// This compiles without an initialiser because each member has a default; a new member needs one
// too.
constexpr FocusScreenMetrics kFocusScreen;

const QString kFocusAdjustFailed = QStringLiteral("Aanpassen is niet gelukt.");

PlainLabel* focusScreenLabel(const QString& text, TextStyle style, Tone tone, QWidget* parent) {
  return new PlainLabel(text, style, tone, parent);
}

}  // namespace

// The row callbacks are set up while _checklistRows is still null. That works because rows are
// made during a sync in render, after buildChecklist has created the parent.
FocusScreen::FocusScreen(ScreenContext& context, QString boardId, QString cardId, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _boardId(std::move(boardId)),
      _cardId(std::move(cardId)),
      _rows({.key = &ChecklistItem::id,
             .make =
                 [this](const ChecklistItem& item) {
                   auto* row = new FocusCheckRow(item, _checklistRows);
                   // The click keeps the item's id and not the item, because update may give the
                   // same row newer text or a new done state later.
                   connect(row, &QAbstractButton::clicked, this, [this, id = item.id()] {
                     runFromUi(this, _context.messages, QString(),
                               _context.state.notifier(checklistItemsProvider(_cardId))->toggleDone(_boardId, id),
                               "ticking a checklist item");
                   });
                   return row;
                 },
             .update = [](FocusCheckRow* row, const ChecklistItem& item) { row->setItem(item); },
             .same = [](const ChecklistItem& a,
                        const ChecklistItem& b) { return a.text() == b.text() && a.done() == b.done(); }}) {
  setObjectName(QStringLiteral("focus-screen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kFocusScreen.padding, kFocusScreen.padding, kFocusScreen.padding, 0);
  outer->setSpacing(0);

  auto* back = new Button(Icon::arrowLeft, QStringLiteral("Terug (de timer loopt door)"), this);
  back->setObjectName(QStringLiteral("focus-back"));
  // Closes the page and leaves the session alone, so the clock runs on or stays paused as it was.
  connect(back, &QAbstractButton::clicked, this, [this] {
    if (Route* route = Route::of(this)) route->close();
  });
  outer->addWidget(back, 0, Qt::AlignLeft);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  _states = new PageStates(QStringLiteral("focus"), {.spinner = double(kFocusScreen.spinner)});
  _states->setAutoFillBackground(false);
  scroll->setWidget(_states);
  outer->addWidget(scroll, 1);

  _states->addWidget(buildMissing());
  _states->addWidget(buildContent());

  // A click cannot wait for the ending, so the coroutine runs detached; finish itself turns away a
  // second press while the first is under way.
  connect(_done, &QAbstractButton::clicked, this, [this] { detach(finish(true), "ending a focus session"); });
  connect(_stop, &QAbstractButton::clicked, this, [this] { detach(finish(false), "ending a focus session"); });
  connect(_toggle, &QAbstractButton::clicked, this, [this] { toggle(); });

  escapeGoesBack(this, back);
  // Comes after all building and connecting, because the first reports already lead to render.
  watchHolders();
  render();
}

// Makes the page for a card that is not on the board. render decides when it shows, and offers its
// stop button only if the running session belongs to this card.
QWidget* FocusScreen::buildMissing() {
  auto* missing = new QWidget;
  _missing = missing;
  auto* missingLayout = new QVBoxLayout(missing);
  missingLayout->setSpacing(kFocusScreen.missingGap);
  missingLayout->addStretch(1);
  auto* missingText = new PlainLabel(kFocusCardGone, TextStyle::body, Tone::muted, missing);
  missingText->setObjectName(QStringLiteral("focus-missing"));
  missingText->setAlignment(Qt::AlignCenter);
  missingLayout->addWidget(missingText, 0, Qt::AlignHCenter);
  // Without this way out, a session on a deleted card could never end.
  _endMissing = new Button(ButtonKind::outlined, QStringLiteral("Timer stoppen"), missing);
  _endMissing->setObjectName(QStringLiteral("focus-end-missing"));
  connect(_endMissing, &QAbstractButton::clicked, this,
          [this] { detach(endForMissingCard(), "ending a focus session on a missing card"); });
  missingLayout->addWidget(_endMissing, 0, Qt::AlignHCenter);
  missingLayout->addStretch(1);
  return missing;
}

// Builds the normal page from top to bottom with empty title and planned time; render fills these
// in. It also creates the three buttons that the constructor connects afterwards, so it has to run
// before those connects.
QWidget* FocusScreen::buildContent() {
  auto* content = new QWidget;
  _content = content;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, kFocusScreen.padding, 0, kFocusScreen.padding);
  column->setSpacing(0);
  column->addStretch(1);
  auto* caption = focusScreenLabel(QStringLiteral("Focus"), kFocusScreen.caption, Tone::muted, content);
  QFont captionFont = caption->font();
  captionFont.setLetterSpacing(QFont::AbsoluteSpacing, kFocusScreen.captionSpacing);
  caption->setFont(captionFont);
  column->addWidget(caption, 0, Qt::AlignHCenter);
  column->addSpacing(kFocusScreen.captionGap);
  _title = new PlainLabel(QString(), TextStyle::displayMedium, Tone::ink, content);
  _title->setObjectName(QStringLiteral("focus-title"));
  _title->setAlignment(Qt::AlignCenter);
  _title->setWordWrap(true);
  column->addWidget(_title);
  column->addSpacing(kFocusScreen.titleGap);
  _clock = new FocusClock(_context.timers, _context.clock(), content);
  _clock->setObjectName(QStringLiteral("focus-clock"));
  column->addWidget(_clock, 0, Qt::AlignHCenter);
  auto* pausedLine = new QWidget(content);
  // The fixed height belongs to the holder, and only the label inside it is hidden. The checklist
  // and buttons therefore keep their place when the session is paused or resumed.
  pausedLine->setFixedHeight(kFocusScreen.pausedLine);
  auto* pausedLayout = new QHBoxLayout(pausedLine);
  pausedLayout->setContentsMargins(0, 0, 0, 0);
  _paused = new PlainLabel(QStringLiteral("Gepauzeerd"), TextStyle::body, Tone::muted, pausedLine);
  _paused->setObjectName(QStringLiteral("focus-paused"));
  pausedLayout->addWidget(_paused, 0, Qt::AlignCenter);
  column->addWidget(pausedLine);
  _planned = focusScreenLabel(QString(), kFocusScreen.planned, Tone::muted, content);
  _planned->setObjectName(QStringLiteral("focus-planned"));
  column->addWidget(_planned, 0, Qt::AlignHCenter);
  column->addSpacing(kFocusScreen.sectionGap);

  buildChecklist(column);
  buildButtons(column);
  column->addStretch(1);
  return content;
}

// The column must already be installed on its widget, because parentWidget() is null for a loose
// layout and the scroll area would get no parent.
void FocusScreen::buildChecklist(QVBoxLayout* column) {
  QWidget* content = column->parentWidget();
  _checklistRows = new QWidget;
  _checklistRows->setAutoFillBackground(false);
  auto* rowsLayout = new QVBoxLayout(_checklistRows);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->setSpacing(0);
  // The rows need their layout before the first sync, which render does as soon as the card is
  // known.
  _rows.setLayout(rowsLayout);
  // As tall as its rows up to its limit, then it scrolls inside itself.
  _checklist = new ContentScrollArea(_checklistRows, content);
  _checklist->setObjectName(QStringLiteral("focus-checklist"));
  _checklist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _checklist->setMaximumSize(kFocusScreen.checklistWidth, kFocusScreen.checklistHeight);
  _checklist->viewport()->setAutoFillBackground(false);
  auto* checklistRow = new QHBoxLayout;
  checklistRow->addStretch(1);
  // The large stretch gives the list nearly all the width until it reaches its maximum; after that
  // the two sides share the rest. In a column 1000 wide the list takes 420 and each side about
  // 290.
  checklistRow->addWidget(_checklist, 100);
  checklistRow->addStretch(1);
  column->addLayout(checklistRow);
  column->addSpacing(kFocusScreen.sectionGap);
}

void FocusScreen::buildButtons(QVBoxLayout* column) {
  QWidget* content = column->parentWidget();
  auto* buttons = new QWidget(content);
  auto* flow = new FlowLayout(kFocusScreen.buttonGap, kFocusScreen.buttonGap, buttons);
  _done = new Button(ButtonKind::filled, QStringLiteral("Klaar"), buttons);
  _done->setObjectName(QStringLiteral("focus-done"));
  _done->setGlyph(Icon::check);
  _toggle = new Button(ButtonKind::outlined, QStringLiteral("Pauze"), buttons);
  _toggle->setObjectName(QStringLiteral("focus-toggle"));
  _toggle->setGlyph(Icon::pause);
  _stop = new Button(ButtonKind::text, QStringLiteral("Stoppen"), buttons);
  _stop->setObjectName(QStringLiteral("focus-stop"));
  // One height for the row, so the text button's label lines up with the others.
  _stop->setMinimumHeight(_done->sizeHint().height());
  flow->addWidget(_done);
  flow->addWidget(_toggle);
  flow->addWidget(_stop);
  column->addWidget(buttons, 0, Qt::AlignHCenter);
}

// Each listener stores its value and then redraws everything. During the first report the board is
// still unset, so render shows the loading state instead of a missing card.
void FocusScreen::watchHolders() {
  ProviderContainer& state = _context.state;
  _sessionWatch = state.listen(
      focusSessionProvider,
      [this](const std::optional<FocusSession>& session) {
        _session = session;
        render();
      },
      Fire::immediately);
  _workspaceWatch = state.listen(
      boardWorkspaceProvider(_boardId),
      [this](const AsyncValue<BoardWorkspace>& workspace) {
        _workspace = workspace;
        render();
      },
      Fire::immediately);
  _checklistWatch = state.listen(
      checklistItemsProvider(_cardId),
      [this](const AsyncValue<QList<ChecklistItem>>& items) {
        // A checklist that is loading or has failed without a value becomes an empty list, which
        // render hides.
        _items = items.currentValueOrNone().value_or(QList<ChecklistItem>());
        render();
      },
      Fire::immediately);
}

// The listeners end before any member or child widget is destroyed, so a late change cannot call
// render on a screen that is half gone.
FocusScreen::~FocusScreen() {
  _sessionWatch = Subscription();
  _workspaceWatch = Subscription();
  _checklistWatch = Subscription();
}

// Empty both when the board has no value and when the card is not on it; render tells these apart.
// The result is a copy, so a caller can keep it across a wait while the board changes.
std::optional<QuorvelCard> FocusScreen::currentCard() const {
  if (!_workspace) return std::nullopt;
  const auto& workspace = _workspace->currentValueOrNone();
  if (!workspace) return std::nullopt;
  for (const QuorvelCard& card : workspace->cards()) {
    if (card.id() == _cardId) return card;
  }
  return std::nullopt;
}

// The app has one session, which may belong to another card. Then this page still shows its own
// card, but without a running clock and with its buttons disabled.
bool FocusScreen::own() const { return _session && _session->cardId() == _cardId; }

void FocusScreen::render() {
  // Before the constructor has made every part.
  if (!_stop) return;
  const std::optional<QuorvelCard> card = currentCard();
  if (!card) {
    // A board that reloads while keeping its old value does not count as loading. If the card is
    // absent from that value, the missing page shows at once.
    const bool loading = !_workspace || (!_workspace->hasValue() && _workspace->isLoading());
    if (loading) {
      _states->showLoading();
    } else {
      _states->setCurrentWidget(_missing);
    }
    _endMissing->setVisible(own());
    _endMissing->setEnabled(!_busy);
    _clock->setSession(std::nullopt);
    return;
  }
  _states->setCurrentWidget(_content);
  _title->setText(card->title());
  const bool mine = own();
  const bool paused = mine && !_session->isRunning();
  // Passing no session for another card's timer keeps that card's time off this clock.
  _clock->setSession(mine ? _session : std::nullopt);
  _paused->setVisible(paused);
  // Without planned minutes the old text stays in the label, which is harmless because the label
  // is hidden below.
  if (card->durationMinutes()) {
    _planned->setText(QStringLiteral("Ingepland: ") + QString::number(*card->durationMinutes()) +
                      QStringLiteral(" min"));
  }
  _planned->setVisible(card->durationMinutes().has_value());
  _rows.sync(_items);
  _checklist->setVisible(!_items.isEmpty());
  _toggle->setText(paused ? QStringLiteral("Verder") : QStringLiteral("Pauze"));
  _toggle->setGlyph(paused ? Icon::play : Icon::pause);
  for (Button* button : {_done, _toggle, _stop}) button->setEnabled(mine && !_busy);
}

// Goes through render so that the buttons of both pages follow the flag together with the
// session's owner.
void FocusScreen::setBusy(bool busy) {
  _busy = busy;
  render();
}

// Does not touch the button itself: the notifier changes the session, the subscription reports it,
// and render swaps the text and glyph. The check on own() also guarantees that _session has a
// value here.
void FocusScreen::toggle() {
  if (!own() || _busy) return;
  const auto notifier = _context.state.notifier(focusSessionProvider);
  const QDateTime now = _context.now();
  detach(_session->isRunning() ? notifier->pause(now) : notifier->resume(now), "pausing a focus session");
}

// The order is: settle the time, tick the card, fetch the total, close the page, show the message,
// and offer a new planned time. The last four depend on the ending having succeeded, and ticking
// and the total also need done.
QCoro::Task<void> FocusScreen::finish(bool done) {
  const std::optional<FocusSession> session = _context.state.read(focusSessionProvider);
  if (!session || _busy) co_return;
  // Set before the first wait, so a second press finds the flag and returns.
  setBusy(true);
  // Taken before the waits, so the completed state and planned minutes used below are those at the
  // moment of the press.
  const std::optional<QuorvelCard> card = currentCard();
  // The screen may be gone after any wait: from here on only copies are used, and the screen
  // only through its guard.
  QPointer<FocusScreen> self(this);
  ScreenContext context = _context;
  const QString boardId = _boardId;
  const QString cardId = _cardId;
  QPointer<Navigator> navigator(&context.navigator);
  Button* pressed = done ? _done : _stop;
  try {
    std::optional<FocusEnd> ending;
    {
      // The inner block ends this waiting sign once the time is settled, before the card is ticked
      // and the total fetched.
      const BusyAfterWait waiting(context.timers, pressed);
      ending = co_await endOrDropFocusSession(context, *session, context.now(), false);
    }
    const FocusEnd end = *ending;
    // The session still runs. The user has already seen a message or declined to stop, so only the
    // buttons are released.
    if (!end.ended()) {
      if (self) self->setBusy(false);
      co_return;
    }
    FocusCompletion completion = FocusCompletion::none;
    std::optional<int> total;
    // With nothing saved because the card is gone or the timer was dropped, the card is not
    // ticked, even after "Klaar". A session that was too short does not count here: after 5
    // seconds the card is still ticked.
    const bool unsaved = end.kind == FocusEndKind::cardGone || end.kind == FocusEndKind::dropped;
    if (done && card && !unsaved) {
      completion = FocusCompletion::completed;
      // toggleCompleted flips the state, so calling it on a finished card would reopen it. Such a
      // card is simply reported as completed.
      if (!card->completed()) {
        try {
          co_await context.state.notifier(boardWorkspaceProvider(boardId))->toggleCompleted(cardId);
        } catch (...) {
          completion = FocusCompletion::failed;
        }
      }
      try {
        // Fetched after the ending, so the total can include the period just sent.
        total = co_await fetchSpentSeconds(context.state, cardId);
      } catch (...) {
        // Without a total there is simply no offer.
      }
    }
    if (!self) co_return;
    std::optional<int> suggestion;
    // A total exists only if the branch above ran, and that branch checked card, so reading it
    // here is valid.
    if (total) suggestion = suggestDuration(card->durationMinutes(), *total);
    // The page closes before the offer appears, so the question belongs to the screen underneath.
    // From here the offer uses the navigator and the copies.
    if (Route* route = Route::of(self)) route->close();
    context.messages.replace(focusEndMessage(end, completion));
    if (suggestion && navigator) {
      const bool accepted = co_await offerFocusDuration(
          *navigator, focusDurationOfferText(*total, card->durationMinutes(), *suggestion), *suggestion);
      if (accepted) {
        CardDetails details;
        details.durationMinutes = Maybe<int>(*suggestion);
        // The screen has closed: said while the bar exists.
        runFromUi(&context.messages, context.messages,
                  context.state.notifier(boardWorkspaceProvider(boardId))->updateCardDetails(cardId, details),
                  {.failureText = kFocusAdjustFailed, .besideShown = true, .what = "adjusting the planned time"});
      }
    }
    if (self) self->setBusy(false);
  } catch (...) {
    // The buttons are released before the error travels on to detach; otherwise a screen that
    // stays open would remain busy.
    if (self) self->setBusy(false);
    throw;
  }
}

// The short form of finish for a card that cannot be ticked or given a new planned time. Unlike
// finish it checks the session's card itself, so it leaves a session on another card alone.
QCoro::Task<void> FocusScreen::endForMissingCard() {
  const std::optional<FocusSession> session = _context.state.read(focusSessionProvider);
  if (!session || session->cardId() != _cardId || _busy) co_return;
  setBusy(true);
  QPointer<FocusScreen> self(this);
  ScreenContext context = _context;
  FocusEnd end;
  try {
    end = co_await endOrDropFocusSession(context, *session, context.now(), false);
  } catch (...) {
    if (self) self->setBusy(false);
    throw;
  }
  if (!self) co_return;
  // Released for every outcome, so after a failure or a declined offer the stop button can be
  // pressed again.
  self->setBusy(false);
  if (!end.ended()) co_return;
  if (Route* route = Route::of(self)) route->close();
  context.messages.replace(focusEndMessage(end, FocusCompletion::none));
}

// The scroll area and its pages do not fill their own background, so this colour shows through
// them.
void FocusScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel
