/*
 * Runs the page of one board: its columns of cards, the filter, the buttons to share and to open
 * the archive, and the composer for a new list. BoardScreen listens to the workspace provider and
 * passes each value to Content, which keeps a copy and draws it; a change of the filter draws that
 * same copy again. What the user does goes to the workspace notifier through runFromUi and returns
 * as a new workspace, so the page does not alter the workspace itself. A refused change brings the
 * server's board back, and a refused name or title returns to where it was typed. Content has to
 * go before the rest of the page, since a drag that ends in its columns calls back into the page.
 */
#include "app/screens/board/board_screen.h"

#include "app/models/api_exception.h"
#include "app/screens/board/archive_sheet.h"
#include "app/screens/board/card_slot_index.h"
#include "app/screens/board/insert_slot.h"
#include "app/screens/board/list_column.h"
#include "app/screens/board/nearest_slot.h"
#include "app/screens/board/new_card_dialog.h"
#include "app/screens/common/unreadable_records_text.h"
#include "app/state/auto_refresh_providers.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/boards_notifier.h"
#include "app/state/cover_loader_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/busy_after_wait.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/outside_press.h"
#include "app/widgets/controls/sideways_wheel.h"
#include "app/widgets/drag/drop_target.h"
#include "app/widgets/frame/auto_refresh.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/page_header.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/glass/glass_look.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/keys/text_field_focus.h"
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "app/widgets/text/typed_text.h"
#include "platform/async_value.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

struct BoardScreenMetrics {
  int spinner = 40;
  int margin = 16;
  int barPadding = 10;
  int barGap = 6;
  int bannerPadding = 12;
  int bannerIcon = 16;
  TextStyle bannerText = TextStyle::bodySmall;
  int filterGap = 8;
  int chipGap = 8;
  double chipOpacity = 0.85;
  int rowGap = 12;
  int composerWidth = 280;
  int composerRadius = 18;
  int composerPadding = 12;
  int focusLookAhead = 64;
};
constexpr BoardScreenMetrics kBoardScreen;

const QString kBoardScreenListKind = QStringLiteral("list");

// The board's open cards by list, in position order, pointing into its workspace.
struct BoardScreenFiled {
  // A list without open cards has no entry, so a reader must cope with a missing key. The pointers
  // are good only while the workspace's cards live.
  QHash<QString, std::vector<const QuorvelCard*>> byList;
  bool anyArchived = false;
};

// What a change the page starts without awaiting it repairs when the server refuses it: the
// server's board comes back on screen (the holder forgets the signature of a refused write, so the
// reload applies it). The next refresh tick retries a failed reload and deals with a lost access.
UiAction boardScreenEdit(ProviderContainer& state, QString boardId, const char* what) {
  // Captures the container and the id but not the page, so the repair can still run after the page
  // has closed. `what` is a bare pointer; the callers pass string literals.
  return {.repair = repairWhile(
              state, [&state, boardId] { return state.notifier(boardWorkspaceProvider(boardId))->silentRefresh(); }),
          .what = what};
}

// A filter chip: the chip's colour at 85 % with white text when selected, sunken and muted when not.
class BoardFilterChip final : public FocusRingButton {
public:
  BoardFilterChip(const QString& label, QColor color, QWidget* parent) : FocusRingButton(parent), _color(color) {
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  // Repaints without a new layout, since the size follows from the text and the font alone.
  void setColor(QColor color) {
    _color = color;
    update();
  }
  QSize sizeHint() const override { return optionChipSize(text(), chipFont(), _advance); }

protected:
  // A checkable button would flip itself on a click. Here the click only changes the filter, and
  // renderChips() sets the check from it, so chip and filter cannot disagree.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the smoothed edge stays inside the widget. A chip 30 high
    // gets a shape 29 high and a radius of 14.5, which makes both ends half circles.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? withOpacity(_color, kBoardScreen.chipOpacity) : palette.sunken);
    p.drawRoundedRect(shape, radius, radius);
    if (hasKeyboardFocus()) paintFocusRing(p, shape, radius, palette.accent);
    p.setPen(isChecked() ? AppPalette::onBoardColor() : palette.muted);
    p.setFont(chipFont());
    p.drawText(shape, Qt::AlignCenter, text());
  }

private:
  static QFont chipFont() { return textFont(TextStyle::label); }
  QColor _color;
  // Mutable because the const sizeHint() hands it to optionChipSize().
  mutable TextAdvance _advance;
};

}  // namespace

// Everything the page shows once the board is loaded, and the page states around it.
class BoardScreen::Content final : public PageStates {
public:
  // Builds the parts once, in the order they stand from top to bottom. They stay empty until
  // render() or showBoardFailure() decides what is seen.
  Content(BoardScreen& screen, ScreenContext& context, const QString& boardId)
      : PageStates(QStringLiteral("board"), {.spinner = kBoardScreen.spinner}, &screen),
        _screen(screen),
        _context(context),
        _boardId(boardId),
        _columns({.key = &BoardList::id,
                  .make = [this](const BoardList& list) { return makeColumn(list); },
                  .update = [](ListColumn* column, const BoardList& list) { column->setList(list); }}) {
    page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kBoardScreen.margin, kBoardScreen.margin, kBoardScreen.margin, 0);
    column->setSpacing(kBoardScreen.rowGap);
    buildTopBar(column);
    buildBanner(column);
    // Says how many of the board's records the server sent could not be read and are left out.
    unreadable = new PlainLabel(QString(), TextStyle::small, Tone::muted, page);
    unreadable->setObjectName(QStringLiteral("board-unreadable"));
    unreadable->setWordWrap(true);
    unreadable->hide();
    column->addWidget(unreadable);
    buildFilterBar(column);
    buildRow(column);
    // A board that could not be loaded keeps its back button above this text.
    pageFailure = new PlainLabel(QString(), TextStyle::body, Tone::muted, page);
    pageFailure->setAlignment(Qt::AlignCenter);
    pageFailure->setWordWrap(true);
    pageFailure->hide();
    column->addWidget(pageFailure, 1);
    addWidget(page);
    // The text above stands in for the page states' own.
    failure()->setObjectName(QString());
    pageFailure->setObjectName(QStringLiteral("board-error"));
  }

  // Uses the same page as the board, stripped down to the back button and the text. `_failed`
  // tells the next render() to bring the hidden parts back; the last workspace is kept.
  void showBoardFailure(const QString& text) {
    _failed = true;
    title->setText(QString());
    for (QWidget* part :
         {static_cast<QWidget*>(filterButton), static_cast<QWidget*>(share), static_cast<QWidget*>(archive), banner,
          static_cast<QWidget*>(unreadable), filterBar, static_cast<QWidget*>(row)})
      part->hide();
    pageFailure->setText(text);
    pageFailure->show();
    setCurrentWidget(page);
  }

  // Left to the QWidget destructor, the columns would go only after Content's own members were
  // gone, while their dragChanged callback still goes through this object to the page.
  ~Content() override {
    // While this part still stands: a drag a column holds ends now, and says so.
    for (ListColumn* column : findChildren<ListColumn*>()) delete column;
  }

  // The board's data, or the filter, changed.
  void render(const BoardWorkspace& workspace) {
    // Brings back what showBoardFailure() hid. The banner and the line about unreadable records
    // are not in this list, because they are set from the workspace further down, and the filter
    // bar returns only if it was open.
    if (_failed) {
      _failed = false;
      pageFailure->hide();
      for (QWidget* part : {static_cast<QWidget*>(filterButton), static_cast<QWidget*>(share),
                            static_cast<QWidget*>(archive), static_cast<QWidget*>(row)})
        part->show();
      filterBar->setVisible(_filterOpen);
    }
    // The copy serves rerender() and the columns' actions, which run between two values of the
    // provider. On a rerender() the argument is this very member.
    _workspace = workspace;
    const Board& board = workspace.board();
    _readOnly = board.role() == BoardRole::viewer;
    title->setText(board.name());
    const BoardScreenFiled filed = fileCards(workspace);
    const bool archived = filed.anyArchived || !workspace.archivedLists().isEmpty();
    archive->setTone(archived ? Tone::accent : Tone::muted);
    // One member means the board is not shared: 1 gives the regular icon in ink, 2 or more the
    // filled icon in the accent colour.
    const bool shared = board.memberCount() > 1;
    share->setGlyph(Icon::users, shared ? IconFace::fill : IconFace::regular);
    share->setTone(shared ? Tone::accent : Tone::ink);
    banner->setVisible(_readOnly);
    // An empty text stands for nothing left out and hides the line.
    const QString leftOut = unreadableRecordsText(workspace);
    unreadable->setText(leftOut);
    unreadable->setVisible(!leftOut.isEmpty());
    renderChips(workspace);

    const QList<BoardList> lists = workspace.activeLists();
    // Matches the columns to the lists by id: it makes, drops and moves columns and updates the
    // ones that stay. It must come before the cards are handed out, as the loop below goes over
    // its result.
    const KeyedSync sync = _columns.sync(lists);
    // Read once, so that the columns judge deadlines against the same moment.
    const QDateTime now = _context.now();
    _chipsChanged = false;
    // The columns point into the workspace and keep it while they show its cards.
    const auto owner = std::make_shared<const BoardWorkspace>(workspace);
    for (qsizetype i = 0; i < _columns.children().size(); ++i) {
      ListColumn* column = _columns.children()[i];
      column->setReadOnly(_readOnly);
      // A list without open cards is missing from the map and gets an empty vector. Skipping the
      // call instead would leave the column showing the cards it had before.
      const auto found = filed.byList.constFind(column->list().id());
      column->setCards(shownCards(found == filed.byList.cend() ? std::vector<const QuorvelCard*>() : *found), owner,
                       workspace.labels(), now);
    }
    // Closed before it is hidden, so `_addingList` is false again and a role that later allows
    // changes starts with the plain button.
    if (_readOnly) closeListComposer();
    _composer->setVisible(!_readOnly);
    addList->setVisible(!_readOnly && !_addingList);
    // The row is laid out anew only when its columns changed, not at every refresh. The slot count
    // is checked as well: n lists need n + 1 slots, so 3 lists need 4.
    if (sync.made || sync.removed || !sync.moved.isEmpty() || _listSlots.size() != size_t(lists.size()) + 1) {
      placeColumns();
      // A list added from the open composer pushes it to the right: it stays in view for the next.
      if (sync.made && _addingList && _listComposer->isAncestorOf(QApplication::focusWidget()))
        QTimer::singleShot(0, _composer, [this] { row->ensureWidgetVisible(_composer, 0, 0); });
    }
    // Comes last, so the page that replaces the spinner is already filled.
    setCurrentWidget(page);
  }

  // Every list's open cards in position order, and whether any card is archived, from one pass
  // over the board's cards. As pointers into the workspace: a card is a large record, and a board
  // may hold thousands. The server sends a list's cards together and in order, so a run of cards
  // of one list is filed without looking its list up again, and a list already in order is not
  // sorted.
  static BoardScreenFiled fileCards(const BoardWorkspace& workspace) {
    BoardScreenFiled filed;
    // Points at a value inside the hash, and an insertion may move those. It is therefore fetched
    // again at each change of list and not used across another insertion.
    std::vector<const QuorvelCard*>* run = nullptr;
    const QString* runList = nullptr;
    for (const QuorvelCard& card : workspace.cards()) {
      // Skipped before the run is compared, so an archived card in the middle of a list does not
      // break that list's run.
      if (card.archived()) {
        filed.anyArchived = true;
        continue;
      }
      // Cards of lists A, A, B, A take three lookups: A, then B, then A again, and the last card
      // joins the first two. Filing is right in whatever order the cards come; the order only
      // saves lookups.
      if (!runList || card.listId() != *runList) {
        run = &filed.byList[card.listId()];
        runList = &card.listId();
      }
      run->push_back(&card);
    }
    const auto before = [](const QuorvelCard* a, const QuorvelCard* b) {
      return positionBefore(a->position(), b->position());
    };
    for (std::vector<const QuorvelCard*>& cards : filed.byList) {
      // Equal positions keep the order they came in, hence the stable sort. Positions 1, 2, 2
      // already count as sorted, because `before` is false for equal ones; 2, 1 does not.
      if (!std::is_sorted(cards.begin(), cards.end(), before)) std::stable_sort(cards.begin(), cards.end(), before);
    }
    return filed;
  }

  // An open filter bar with nothing chosen is not an active filter, so all cards stay in view.
  bool filterActive() const { return !_query.isEmpty() || !_labelFilter.isEmpty() || _dueOnly; }

  // The parts in use must all hold, but of the chosen labels one is enough. With the query "fac",
  // labels red and blue and the deadline chip on, a card "Factuur" with only blue and a due date
  // passes; without the date it does not.
  bool matchesFilter(const QuorvelCard& card) const {
    if (!_query.isEmpty() && !card.title().toLower().contains(_query.toLower())) return false;
    if (!_labelFilter.isEmpty()) {
      bool any = false;
      for (const QString& id : card.labelIds()) any = any || _labelFilter.contains(id);
      if (!any) return false;
    }
    if (_dueOnly && !card.dueDate()) return false;
    return true;
  }

  // Used to translate a drop, while the overload below fills the columns. Both go through
  // matchesFilter(), which keeps the slots counted on screen in step with the cards counted here.
  QList<QuorvelCard> shownCards(const QList<QuorvelCard>& cards) const {
    if (!filterActive()) return cards;
    QList<QuorvelCard> shown;
    for (const QuorvelCard& card : cards)
      if (matchesFilter(card)) shown.append(card);
    return shown;
  }
  // Takes the vector by value, so it can be thinned in place without touching the filed cards.
  std::vector<const QuorvelCard*> shownCards(std::vector<const QuorvelCard*> cards) const {
    if (filterActive()) std::erase_if(cards, [this](const QuorvelCard* card) { return !matchesFilter(*card); });
    return cards;
  }

  void toggleFilter() {
    // The button is hidden after a failure, but Ctrl+F still arrives here.
    if (_failed) return;
    if (_filterOpen) {
      // The filter lives only while its bar is open.
      _filterOpen = false;
      _query.clear();
      _labelFilter.clear();
      _dueOnly = false;
      filterBar->hide();
    } else {
      _filterOpen = true;
      // The field still holds the last search. Should emptying it emit textChanged, `_query` is
      // already empty and the handler returns, so the board is drawn only once, by the rerender()
      // below.
      filterField->setText(QString());
      filterBar->show();
      filterField->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
    filterButton->setGlyph(_filterOpen ? Icon::x : Icon::magnifyingGlass);
    rerender();
  }

  bool readOnly() const { return _readOnly; }
  bool filterOpen() const { return _filterOpen; }
  const std::optional<BoardWorkspace>& workspace() const { return _workspace; }
  // Callers allow for null, for a list that has no column now.
  ListColumn* column(const QString& listId) const { return _columns.child(listId); }
  // Closes the open composer, keeping its text; false when none was open.
  bool closeOpenComposer() {
    bool closed = false;
    // The call stands before the `||`, so each column is asked. The other way round, the first one
    // that closed would keep the rest open.
    for (ListColumn* column : _columns.children()) closed = column->closeOpenComposer() || closed;
    if (_listComposer->isVisible()) {
      closeListComposer();
      closed = true;
    }
    return closed;
  }

  QWidget* page = nullptr;
  ElidedLabel* title = nullptr;
  Button* back = nullptr;
  Button* filterButton = nullptr;
  Button* share = nullptr;
  Button* archive = nullptr;
  QWidget* banner = nullptr;
  PlainLabel* unreadable = nullptr;
  QWidget* filterBar = nullptr;
  TextField* filterField = nullptr;
  QScrollArea* row = nullptr;
  Button* addList = nullptr;
  PlainLabel* pageFailure = nullptr;

protected:
  // Paints the ground of two plain widgets: the banner with its eye, and the panel behind the list
  // composer while that is open. The event is passed on afterwards, so the widget still handles
  // its own paint. Whoever changes `_addingList` has to update `_composer`, or the panel stays as
  // it was last painted.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && (watched == banner || (watched == _composer && _addingList))) {
      auto* widget = static_cast<QWidget*>(watched);
      const AppPalette& palette = AppPalette::of(widget);
      QPainter p(widget);
      p.setRenderHint(QPainter::Antialiasing);
      if (watched == banner) {
        p.fillRect(widget->rect(), palette.sunken);
        // Centred in height: in a banner 40 high the icon of 16 starts at (40 - 16) / 2 = 12.
        // Sideways it runs from 12 to 28, within the room the banner's layout leaves before the
        // text.
        const QRectF icon(kBoardScreen.bannerPadding, (widget->height() - kBoardScreen.bannerIcon) / 2.0,
                          kBoardScreen.bannerIcon, kBoardScreen.bannerIcon);
        paintIcon(p, icon, Icon::eye, IconFace::regular, palette.muted);
      } else {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.sunken);
        p.drawRoundedRect(QRectF(widget->rect()), kBoardScreen.composerRadius, kBoardScreen.composerRadius);
      }
    }
    return PageStates::eventFilter(watched, event);
  }

private:
  BoardWorkspaceNotifier& notifier() { return *_context.state.notifier(boardWorkspaceProvider(_boardId)); }

  // A change the page starts without awaiting it: when the server refuses it, the server's board
  // comes back on screen and the failure message shows.
  void edit(QCoro::Task<void> task, const char* what) {
    // A viewer's change stops here, whichever control it came from.
    if (_readOnly) return;
    runFromUi(&_screen, _context.messages, std::move(task), boardScreenEdit(_context.state, _boardId, what));
  }

  void buildTopBar(QVBoxLayout* column) {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBoardScreen.barGap);
    back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), bar);
    back->setObjectName(QStringLiteral("board-back"));
    back->setTone(Tone::ink);
    row->addWidget(back);
    title = new ElidedLabel(QString(), TextStyle::headlineSmall, Tone::ink, bar);
    title->setObjectName(QStringLiteral("board-title"));
    row->addWidget(title, 1);
    filterButton = new Button(Icon::magnifyingGlass, QStringLiteral("Filteren (Ctrl+F)"), bar);
    filterButton->setObjectName(QStringLiteral("filter-button"));
    filterButton->setTone(Tone::ink);
    row->addWidget(filterButton);
    share = new Button(Icon::users, QStringLiteral("Delen"), bar);
    share->setObjectName(QStringLiteral("share-button"));
    row->addWidget(share);
    archive = new Button(Icon::archive, QStringLiteral("Archief"), bar);
    archive->setObjectName(QStringLiteral("archive-button"));
    row->addWidget(archive);
    auto* glass = new GlassSurface(bar, {.borderRadius = 22,
                                         .padding = QMargins(kBoardScreen.barPadding, kBoardScreen.barPadding,
                                                             kBoardScreen.barPadding, kBoardScreen.barPadding)});
    glass->setObjectName(QStringLiteral("board-top-bar"));
    column->addWidget(glass);
    markPageHeader(glass);

    // Outside a route there is nothing to close and the button does nothing.
    connect(back, &QAbstractButton::clicked, this, [this] {
      if (Route* route = Route::of(this)) route->close();
    });
    connect(filterButton, &QAbstractButton::clicked, this, [this] { toggleFilter(); });
    connect(share, &QAbstractButton::clicked, this, [this] { openShareSheet(_context, share, _boardId); });
    connect(archive, &QAbstractButton::clicked, this, [this] {
      // Carries no repair: opening the sheet changes nothing, and changes made in the sheet bring
      // their own.
      runFromUi(archive, _context.messages, {}, showArchiveSheet(_context, archive, _boardId), "the archive sheet");
    });
  }

  void buildBanner(QVBoxLayout* column) {
    banner = new QWidget;
    banner->setObjectName(QStringLiteral("read-only-banner"));
    // The background is left to eventFilter(), which knows the banner by this member.
    banner->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(kBoardScreen.bannerPadding, kBoardScreen.bannerPadding, kBoardScreen.bannerPadding,
                            kBoardScreen.bannerPadding);
    // The eye is painted in the room left for it.
    row->addSpacing(kBoardScreen.bannerIcon + kBoardScreen.barGap);
    auto* text = new PlainLabel(QStringLiteral("Alleen lezen: je bent lezer van dit bord en kunt niets wijzigen."),
                                TextStyle::small, Tone::muted, banner);
    text->setObjectName(QStringLiteral("read-only-text"));
    text->setFont(textFont(kBoardScreen.bannerText));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    banner->installEventFilter(this);
    banner->hide();
    column->addWidget(banner);
  }

  void buildFilterBar(QVBoxLayout* column) {
    filterBar = new QWidget;
    filterBar->setObjectName(QStringLiteral("filter-bar"));
    auto* layout = new QVBoxLayout(filterBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kBoardScreen.filterGap);
    filterField = new TextField(QString(), TextField::Mode::text, filterBar);
    filterField->setObjectName(QStringLiteral("filter-field"));
    filterField->setHint(QStringLiteral("Zoek op titel..."));
    layout->addWidget(filterField);
    auto* chips = new QScrollArea(filterBar);
    chips->setObjectName(QStringLiteral("filter-chips"));
    chips->setFocusPolicy(Qt::NoFocus);
    chips->setFrameShape(QFrame::NoFrame);
    chips->setWidgetResizable(true);
    chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips->viewport()->setAutoFillBackground(false);
    auto* chipRow = new QWidget(chips);
    _chipLayout = new QHBoxLayout(chipRow);
    _chipLayout->setContentsMargins(0, 0, 0, 0);
    _chipLayout->setSpacing(kBoardScreen.chipGap);
    // Has to exist before the first label chip, because makeLabelChip() takes its parent from it.
    // The accent given here is renewed at each render.
    _dueChip = new BoardFilterChip(QStringLiteral("Met deadline"), AppPalette::of().accent, chipRow);
    _dueChip->setObjectName(QStringLiteral("filter-chip-due"));
    _chipLayout->addWidget(_dueChip);
    _chipLayout->addStretch(1);
    // The deadline chip holds index 0 and the stretch the end, so the label chips go in from index
    // 1, between the two.
    _labelChips.setLayout(_chipLayout, 1);
    chips->setWidget(chipRow);
    chipRow->setAutoFillBackground(false);
    scrollSidewaysByWheel(chips);
    // Fixed to one chip and 4 pixels more, because a scroll area left free would take part of the
    // height meant for the columns.
    chips->setFixedHeight(_dueChip->sizeHint().height() + 4);
    layout->addWidget(chips);
    filterBar->hide();
    column->addWidget(filterBar);

    // Text that changes while the bar is closed, or that equals the query already in use, does not
    // redraw the board.
    connect(filterField, &TextField::textChanged, this, [this](const QString& text) {
      if (!_filterOpen || _query == text) return;
      _query = text;
      rerender();
    });
    connect(_dueChip, &QAbstractButton::clicked, this, [this] {
      _dueOnly = !_dueOnly;
      rerender();
    });
  }

  // Brings the chips in line with the filter and the board's labels. The accent is set each time,
  // as the theme may have changed since the chip was made.
  void renderChips(const BoardWorkspace& workspace) {
    _dueChip->setColor(AppPalette::of(this).accent);
    _dueChip->setChecked(_dueOnly);
    const KeyedSync chips = _labelChips.sync(workspace.labels());
    _chipsChanged = chips.made || chips.removed || !chips.moved.isEmpty();
    for (BoardFilterChip* chip : _labelChips.children()) {
      // The chip holds no label, so its id is read back from the property that makeLabelChip()
      // stored.
      const QString id = chip->property("labelId").toString();
      chip->setChecked(_labelFilter.contains(id));
    }
  }

  // The click handler captures only the id. Name and colour may change while the chip stands, but
  // the id is its key and stays.
  BoardFilterChip* makeLabelChip(const QuorvelLabel& label) {
    auto* chip = new BoardFilterChip(label.name(), boardColorOf(label.color()), _dueChip->parentWidget());
    const QString id = label.id();
    chip->setObjectName(QStringLiteral("filter-chip-") + id);
    chip->setProperty("labelId", id);
    connect(chip, &QAbstractButton::clicked, this, [this, id] {
      if (_labelFilter.contains(id)) {
        _labelFilter.remove(id);
      } else {
        _labelFilter.insert(id);
      }
      rerender();
    });
    return chip;
  }

  void buildRow(QVBoxLayout* column) {
    row = new QScrollArea;
    row->setObjectName(QStringLiteral("board-row"));
    // Tab goes to the columns' controls; the row scrolls to the one that has the focus.
    row->setFocusPolicy(Qt::NoFocus);
    row->setFrameShape(QFrame::NoFrame);
    // Lets the content take the height of the view, so the columns can fill it.
    row->setWidgetResizable(true);
    row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->viewport()->setAutoFillBackground(false);
    // The row only scrolls sideways: a plain wheel over it scrolls it so.
    scrollSidewaysByWheel(row);
    // All of the row takes a list: it lands in the list slot nearest the pointer.
    new DropTarget(
        row->viewport(),
        DropSpec{.kind = kBoardScreenListKind,
                 .onHover = [this](const DragItem&, QPoint local) { hoverListSlotAt(local); },
                 .onLeave = [this] { openInsertSlot(_hoveredListSlot, nullptr); },
                 .onDrop = [this](const DragItem& item, QPoint) { dropOnInsertSlot(_hoveredListSlot, item); }});
    _rowContent = new QWidget(row);
    _rowContent->setObjectName(QStringLiteral("board-row-content"));
    _rowLayout = new QHBoxLayout(_rowContent);
    _rowLayout->setContentsMargins(0, 0, 0, kBoardScreen.margin);
    _rowLayout->setSpacing(0);
    _rowLayout->setAlignment(Qt::AlignLeft);
    row->setWidget(_rowContent);
    _rowContent->setAutoFillBackground(false);
    column->addWidget(row, 1);

    _composer = new QWidget(_rowContent);
    _composer->setObjectName(QStringLiteral("add-list-composer"));
    _composer->setFixedWidth(kBoardScreen.composerWidth);
    // The panel behind the open composer is painted through eventFilter().
    _composer->installEventFilter(this);
    auto* composer = new QVBoxLayout(_composer);
    composer->setContentsMargins(kBoardScreen.composerPadding, kBoardScreen.composerPadding,
                                 kBoardScreen.composerPadding, kBoardScreen.composerPadding);
    addList = new Button(ButtonKind::text, QStringLiteral("Lijst toevoegen"), _composer);
    addList->setObjectName(QStringLiteral("add-list-button"));
    addList->setGlyph(Icon::plus);
    addList->setTone(Tone::ink);
    composer->addWidget(addList, 0, Qt::AlignLeft);
    _listComposer = new QWidget(_composer);
    auto* open = new QHBoxLayout(_listComposer);
    open->setContentsMargins(0, 0, 0, 0);
    open->setSpacing(4);
    _listName = new TextField(QString(), TextField::Mode::text, _listComposer);
    _listName->setObjectName(QStringLiteral("add-list-field"));
    _listName->setHint(QStringLiteral("Naam van de lijst"));
    open->addWidget(_listName, 1);
    auto* submit = new Button(Icon::check, QStringLiteral("Toevoegen"), _listComposer);
    submit->setObjectName(QStringLiteral("add-list-submit"));
    submit->setTone(Tone::accent);
    open->addWidget(submit);
    // Kept so that submitList() can show this button as busy while the server answers.
    _listSubmit = submit;
    auto* close = new Button(Icon::x, QStringLiteral("Sluiten"), _listComposer);
    close->setObjectName(QStringLiteral("add-list-close"));
    close->setTone(Tone::muted);
    open->addWidget(close);
    composer->addWidget(_listComposer);
    composer->addStretch(1);
    _listComposer->hide();

    connect(addList, &QAbstractButton::clicked, this, [this] {
      if (_readOnly) return;
      _addingList = true;
      addList->hide();
      _listComposer->show();
      // `_addingList` decides whether the panel is painted, so a change of it asks for a repaint.
      _composer->update();
      _listName->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
    connect(close, &QAbstractButton::clicked, this, [this] { closeListComposer(); });
    new OutsidePress(_listComposer, [this] { closeListComposer(); });
    connect(submit, &QAbstractButton::clicked, this, [this] { submitList(); });
    connect(_listName, &TextField::submitted, this, [this] { submitList(); });
    // Lays out the row before there is a board: no columns, so one slot and then the composer.
    placeColumns();
  }

  // May be called with nothing open, as render() does for a viewer. The typed name is left in the
  // field, so opening the composer again shows it.
  void closeListComposer() {
    _addingList = false;
    // The focus stays in the composer; hidden with it, Qt would hand it on to the Back button.
    const bool focused = _listComposer->isAncestorOf(QApplication::focusWidget());
    // The order counts: the button is shown before it gets the focus, and has the focus before the
    // composer is hidden.
    addList->setVisible(!_readOnly);
    if (focused && !_readOnly) addList->setFocus(Qt::OtherFocusReason);
    _listComposer->hide();
    _composer->update();
  }

  // A list dragged over the row at `local` (in its viewport) lands in the list slot nearest it.
  void hoverListSlotAt(QPoint local) {
    // Compared in global coordinates, because the slots lie in the scrolled content and not in the
    // viewport. Once the row is scrolled, the same local point lies over another slot.
    QWidget* view = row->viewport();
    openInsertSlot(_hoveredListSlot, nearestInsertSlot(_listSlots, Qt::Horizontal, view->mapToGlobal(local), view));
  }

  // Sends the trimmed name but keeps the raw text for a refusal: " Werk " is added as "Werk" and
  // comes back as " Werk ". A name of only spaces adds nothing and closes the composer.
  void submitList() {
    const QString typed = _listName->text();
    const QString name = typed.trimmed();
    if (!name.isEmpty()) {
      // The answer may come after the page has closed, so the callback checks this guard before it
      // touches the composer.
      QPointer<QWidget> guard(this);
      edit(busyWhileWaiting(_context.timers, _listSubmit,
                            withOutcome(notifier().addList(name),
                                        [this, guard, typed] {
                                          if (guard) giveBackListName(typed);
                                        })),
           "adding a list");
    }
    // Emptied without waiting for the server, so the next name can be typed while this one is
    // under way.
    _listName->setText(QString());
    // After a list the composer stays open for the next one.
    if (name.isEmpty())
      closeListComposer();
    else
      _listName->lineEdit()->setFocus(Qt::OtherFocusReason);
  }

  // A refused list's name comes back into the composer, open again; the focus stays where it is.
  void giveBackListName(const QString& typed) {
    if (_readOnly) return;
    putBackTyped(_listName, typed);
    _addingList = true;
    // Still on the composer's button since the add, the focus goes back into its field.
    const bool focused = addList->hasFocus();
    // The field's composer is shown before it gets the focus, and the button is hidden only after
    // losing it. Otherwise hiding the button would send the focus elsewhere.
    _listComposer->show();
    if (focused) _listName->lineEdit()->setFocus(Qt::OtherFocusReason);
    addList->hide();
    _composer->update();
  }

  ListColumn* makeColumn(const BoardList& list) {
    const QString listId = list.id();
    // The column reaches the notifier and the workspace only through these callbacks. They capture
    // the list id and look up the workspace or column when called, since either may have changed
    // since the column was made.
    ListColumnActions actions{
        .moveCard =
            [this, listId](const QString& cardId, int slot) {
              if (!_workspace) return;
              // `slot` counts the cards on screen, while the move needs a place among all of the
              // list's cards. With a, b, c, d in the list and a filter that shows b and d, slot 1
              // lies between b and d, where c is hidden. moveCardIndex() gets both orders to
              // bridge this; without a filter they are the same.
              QStringList all;
              for (const QuorvelCard& card : _workspace->cardsForList(listId)) all.append(card.id());
              QStringList shown;
              for (const QuorvelCard& card : shownCards(_workspace->cardsForList(listId))) shown.append(card.id());
              edit(notifier().moveCard(cardId, listId, moveCardIndex(shown, all, slot)), "moving a card");
            },
        .addCard =
            [this, listId](const QString& title, std::function<void()> refused) {
              // Only used to show the column's button as busy. Without a column there is no
              // button, and the card is added all the same.
              ListColumn* added = column(listId);
              edit(busyWhileWaiting(_context.timers, added ? added->composerSubmit() : nullptr,
                                    withOutcome(notifier().addCard(listId, title), std::move(refused))),
                   "adding a card");
            },
        .openCard = [this](const QString& cardId) { openCardSheet(_context, &_screen, _boardId, cardId); },
        .toggleCompleted =
            [this](const QString& cardId) { edit(notifier().toggleCompleted(cardId), "completing a card"); },
        .archiveList = [this, listId] { edit(notifier().archiveList(listId), "archiving a list"); },
        .dragChanged = [this](bool active) { _screen.setDragActive(active); },
        .loadCover =
            [this](const QString& address, QObject* context, std::function<void(const QImage&)> done) {
              loadCover(_context.state, address, context, std::move(done));
            },
        .paintPreviewPanel =
            [this](QPainter& p, const QRectF& box, double radius) {
              const AppPalette& palette = AppPalette::of(this);
              // Glass over a live blur: the preview paints what it passes over under this face.
              const GlassLook look = glassLook(palette, _context.theme.isDark(), std::nullopt, 28, 0.5);
              p.setRenderHint(QPainter::Antialiasing);
              QLinearGradient face(box.topLeft(), box.bottomRight());
              face.setStops(glassFaceStops(look));
              p.setPen(Qt::NoPen);
              p.setBrush(face);
              p.drawRoundedRect(box, radius, radius);
              p.setBrush(Qt::NoBrush);
              p.setPen(QPen(look.border, 1));
              // A pen of 1 pixel is centred on its path, so the path lies half a pixel inside the
              // box and the radius shrinks with it. For a box 100 wide the path is 99 wide and the
              // border ends at the edge of the face.
              p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
            },
        .row = row,
    };
    auto* column = new ListColumn(list, _context.navigator, std::move(actions), _rowContent);
    column->setReadOnly(_readOnly);
    return column;
  }

  // Rebuilds the row as a slot before each column, a last slot, the composer and a stretch. For
  // columns A and B that is slot 0, A, slot 1, B, slot 2, composer. A slot's index is therefore
  // the place where a dropped list goes.
  void placeColumns() {
    const QList<ListColumn*>& columns = _columns.children();
    const size_t needed = size_t(columns.size()) + 1;
    while (_listSlots.size() < needed) {
      auto* slot = new InsertSlot(Qt::Horizontal, {}, _rowContent);
      // The slot captures itself and not its index; dropList() looks the index up at the drop.
      slot->setOnAccept([this, slot](const DragItem& item) { dropList(slot, item); });
      slot->show();
      _listSlots.push_back(slot);
    }
    // Surplus slots are hidden at once but deleted later, because this can run while a slot is
    // still handling the drop that changed the lists.
    while (_listSlots.size() > needed) {
      InsertSlot* gone = _listSlots.back();
      _listSlots.pop_back();
      gone->hide();
      gone->deleteLater();
    }
    for (size_t i = 0; i < _listSlots.size(); ++i)
      _listSlots[i]->setObjectName(QStringLiteral("list-slot-") + QString::number(i));
    while (QLayoutItem* item = _rowLayout->takeAt(0)) delete item;
    // Emptying the layout deleted its items, not the widgets in them. Slots, columns and composer
    // still stand and are added again in their new order.
    for (int i = 0; i < columns.size(); ++i) {
      _rowLayout->addWidget(_listSlots[size_t(i)]);
      _rowLayout->addWidget(columns[i]);
    }
    _rowLayout->addWidget(_listSlots.back());
    _rowLayout->addWidget(_composer, 0, Qt::AlignTop);
    _rowLayout->addStretch(1);
  }

  void dropList(InsertSlot* slot, const DragItem& item) {
    // The pointer form of any_cast gives null for a payload that is no QString, where the other
    // form would throw.
    const QString* listId = std::any_cast<QString>(&item.payload);
    const auto found = std::find(_listSlots.begin(), _listSlots.end(), slot);
    // A slot that placeColumns() has taken out is no longer found, and its drop is ignored.
    if (!listId || found == _listSlots.end()) return;
    // The index counts the slots as they stand, with the dragged list still in the row: with A, B
    // and C, the place behind C is slot 3, also when A is the one dragged.
    edit(notifier().reorderList(*listId, int(found - _listSlots.begin())), "moving a list");
  }

  void rerender() {
    if (_workspace) render(*_workspace);
  }

  // Tab follows what the page shows, left to right and top to bottom, not the order in which its
  // parts were made: the top bar, the filter, each column in turn, then the new list's composer.
  QList<QWidget*> focusOrder() const {
    // Hidden and disabled widgets are listed too; focusNextPrevChild() passes them over when it
    // walks the order.
    QList<QWidget*> stops{back, filterButton, share, archive, filterField->lineEdit(), _dueChip};
    for (BoardFilterChip* chip : _labelChips.children()) stops.append(chip);
    for (ListColumn* column : _columns.children()) stops.append(column->focusOrder());
    for (QWidget* widget : _composer->findChildren<QWidget*>()) {
      if (widget->focusPolicy() & Qt::TabFocus) stops.append(widget);
    }
    // A field takes the focus for its line: each stop once, as the widget that holds the focus.
    QList<QWidget*> order;
    order.reserve(stops.size());
    for (QWidget* stop : stops) {
      while (stop->focusProxy()) stop = stop->focusProxy();
      // A text field and its inner line end up as the same widget. Listed twice, it would trap the
      // walk: in x, f, f, y, indexOf() gives the first f, the next stop is f again, and y is not
      // reached.
      if (!order.contains(stop)) order.append(stop);
    }
    return order;
  }

  // Tab and Backtab walk that order, round and round, past what cannot take the focus now, and
  // bring what they reach into view. The widgets' own focus chain is left as it is: putting
  // hundreds of tiles in their place in it is slow.
  bool focusNextPrevChild(bool next) override {
    QWidget* focus = QApplication::focusWidget();
    // Also asked when the widget with the focus is hidden: then the focus moves on unseen, as it
    // does anywhere.
    if (!focus || !focus->isVisible()) return PageStates::focusNextPrevChild(next);
    const QList<QWidget*> order = focusOrder();
    const qsizetype at = order.indexOf(focus);
    // Whatever has the focus outside this order moves on in Qt's own way.
    if (at < 0) return PageStates::focusNextPrevChild(next);
    const qsizetype count = order.size();
    for (qsizetype step = 1; step < count; ++step) {
      // Adding `count - step` instead of subtracting keeps the sum from going negative. With 5
      // stops, back from stop 0 gives (0 + 4) % 5 = 4, and forward from 4 gives (4 + 1) % 5 = 0.
      QWidget* candidate = order[(at + (next ? step : count - step)) % count];
      if (!(candidate->focusPolicy() & Qt::TabFocus) || !candidate->isVisible() || !candidate->isEnabled()) continue;
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      // Goes through the parents up to this page, because a control may lie in a scroll area
      // inside the row; each area on the way scrolls to it.
      for (QWidget* up = candidate->parentWidget(); up && up != this; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(candidate);
      }
      return true;
    }
    // No other stop can take the focus. Reporting the key as handled keeps the focus where it is
    // instead of letting it leave the page.
    return true;
  }

  BoardScreen& _screen;
  ScreenContext& _context;
  QString _boardId;
  // Empty until the first board arrives. A later failure leaves it in place.
  std::optional<BoardWorkspace> _workspace;
  bool _readOnly = false;
  bool _failed = false;
  bool _filterOpen = false;
  QString _query;
  QSet<QString> _labelFilter;
  bool _dueOnly = false;
  bool _addingList = false;
  bool _chipsChanged = false;

  QHBoxLayout* _chipLayout = nullptr;
  BoardFilterChip* _dueChip = nullptr;
  QWidget* _rowContent = nullptr;
  QHBoxLayout* _rowLayout = nullptr;
  QWidget* _composer = nullptr;
  QWidget* _listComposer = nullptr;
  TextField* _listName = nullptr;
  Button* _listSubmit = nullptr;
  // Their parent is `_rowContent`; placeColumns() keeps their number at one more than the columns.
  std::vector<InsertSlot*> _listSlots;
  // Weak, because placeColumns() may delete the slot while the drag is still going on.
  QPointer<InsertSlot> _hoveredListSlot;  // where a list dragged over the row would land
  // Gets no layout, unlike the label chips: slots stand between the columns, so placeColumns()
  // does the placing.
  KeyedChildren<BoardList, ListColumn> _columns;
  KeyedChildren<QuorvelLabel, BoardFilterChip> _labelChips{
      {.key = &QuorvelLabel::id,
       .make = [this](const QuorvelLabel& label) { return makeLabelChip(label); },
       .update =
           [](BoardFilterChip* chip, const QuorvelLabel& label) {
             chip->setText(label.name());
             chip->setColor(boardColorOf(label.color()));
             // A new name changes the size hint, and with a fixed size policy the layout goes by
             // that hint, so it has to be told.
             chip->updateGeometry();
           }},
      nullptr};
};

BoardScreen::BoardScreen(ScreenContext& context, QString boardId, std::optional<QString> openCardId, QWidget* parent)
    : QWidget(parent), _context(context), _boardId(std::move(boardId)), _openCardId(std::move(openCardId)) {
  setObjectName(QStringLiteral("board-screen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _content = new Content(*this, _context, _boardId);
  layout->addWidget(_content);

  _keys = new GlobalShortcuts(this, keyBindings(false), true);

  ProviderContainer& state = _context.state;
  // Keeps refreshing while another route covers the board, but not while the user types or drags,
  // when a new board would get in the way.
  auto* autoRefresh =
      new AutoRefresh(this,
                      {.interval = state.read(boardRefreshIntervalProvider),
                       .onRefresh = [this] { return refresh(); },
                       .canRefresh = [&state] { return !isTypingInTextField() && !state.read(dragActiveProvider); },
                       .onlyWhenRouteCurrent = false},
                      _context.lifecycle, _context.timers);
  // Comes after `_content` and `_keys`, because Fire::immediately calls render() during this line
  // and render() uses both.
  _workspace = state.listen(
      boardWorkspaceProvider(_boardId), [this](const AsyncValue<BoardWorkspace>& value) { render(value); },
      Fire::immediately);
  // Does not fire at once: the AutoRefresh above was made with the current interval.
  _interval = state.listen(boardRefreshIntervalProvider,
                           [autoRefresh](std::chrono::milliseconds interval) { autoRefresh->setInterval(interval); });
}

BoardScreen::~BoardScreen() {
  // Both listeners go first, so no new value can reach render() while the content is being taken
  // down.
  _workspace = Subscription();
  _interval = Subscription();
  // While the page still stands: a drag its columns held ends now, and says so.
  delete _content;
  _content = nullptr;
}

QList<ShortcutBinding> BoardScreen::keyBindings(bool failed) {
  // A plain "n" must stay a letter in a text field, so unlike Ctrl+F it is not allowed while
  // typing.
  QList<ShortcutBinding> bindings{
      {.character = QStringLiteral("n"), .callback = [this] { detach(newCard(), "a new card"); }},
      {.key = Qt::Key_F, .control = true, .callback = [this] { toggleFilter(); }, .allowWhileTyping = true}};
  if (failed) {
    // Without a board there is no composer or filter to close, so Escape leaves right away.
    bindings.append({.key = Qt::Key_Escape, .callback = [this] {
                       if (Route* route = Route::of(this)) route->close();
                     }});
  } else {
    // Escape closes an open composer first, then an open filter, then leaves the board.
    bindings.append({.key = Qt::Key_Escape,
                     .callback =
                         [this] {
                           // Each press does one step. With a composer and the filter open it
                           // takes three: the first closes the composer, the second the filter,
                           // the third leaves.
                           if (_content->closeOpenComposer()) return;
                           if (_content->filterOpen())
                             toggleFilter();
                           else
                             _content->back->click();
                         },
                     .allowWhileTyping = true});
  }
  return bindings;
}

void BoardScreen::render(const AsyncValue<BoardWorkspace>& value) {
  // An error counts as failure only when there is no value. A refresh that fails over a loaded
  // board leaves that board and its shortcuts in place.
  const bool failed = value.isError() && !value.hasValue();
  if (failed != _failed) {
    _failed = failed;
    _keys->setBindings(keyBindings(failed));
  }
  if (const auto& workspace = value.currentValueOrNone()) {
    _content->render(*workspace);
    if (_openCardId && !_cardOpened) {
      // Set before the card is looked for, so the first workspace uses the request up. A card
      // missing from it is not opened by a later refresh.
      _cardOpened = true;
      bool found = false;
      for (const QuorvelCard& card : workspace->cards()) found = found || card.id() == *_openCardId;
      if (found) openRequestedCard();
    }
  } else if (value.isError()) {
    _content->showBoardFailure(loadFailureText(QStringLiteral("Kon bord niet laden."), value.failure()));
  } else {
    _content->showLoading();
  }
}

void BoardScreen::openRequestedCard() {
  // The sheet's backdrop is a picture of the board: taken once the page has come in, not of the
  // page still sliding in.
  Navigator& navigator = _context.navigator;
  // The end of the transition calls this method again, which checks anew in case another has
  // begun. The single shot keeps later transitions from opening the card once more.
  if (navigator.isTransitioning()) {
    connect(
        &navigator, &Navigator::transitionEnded, this, [this] { openRequestedCard(); }, Qt::SingleShotConnection);
    return;
  }
  // Waits one round of the event loop, so pending events are handled before the picture is taken.
  // With `this` as context the call lapses when the page is gone.
  QTimer::singleShot(0, this, [this] { openCardSheet(_context, this, _boardId, *_openCardId); });
}

QCoro::Task<void> BoardScreen::refresh() {
  QPointer<BoardScreen> self(this);
  const auto notifier = _context.state.notifier(boardWorkspaceProvider(_boardId));
  // Noted in the catch and acted on after it, so the page is left outside the exception handler.
  // Errors that are no ApiException go on to the caller.
  bool gone = false;
  try {
    co_await notifier->silentRefresh();
  } catch (const ApiException& e) {
    // Any other refused refresh leaves the board as it was.
    gone = e.statusCode == 404;
  }
  // The page may have closed during the wait, and then there is nothing to leave.
  if (gone && self) leaveBecauseAccessIsGone();
}

void BoardScreen::leaveBecauseAccessIsGone() {
  // A further refresh may report the same loss before the page is gone. The message and the way
  // back then still happen once.
  if (_leaving) return;
  _leaving = true;
  _context.messages.replace(QStringLiteral("Je hebt geen toegang meer tot dit bord."));
  // Also takes away what was opened over the board, such as a card sheet.
  _context.navigator.popUntilFirst();
  // The lambda captures nothing and gets the container as a parameter. Captures would be lost with
  // the temporary lambda at the first suspension, while parameters live in the coroutine's frame.
  // It also leaves the page out, which is about to go.
  detach(
      [](ProviderContainer& state) -> QCoro::Task<void> {
        try {
          co_await state.notifier(boardsProvider)->reload();
        } catch (...) {
          // The home keeps the boards it had.
        }
      }(_context.state),
      "reloading the boards");
}

QCoro::Task<void> BoardScreen::newCard() {
  QPointer<BoardScreen> self(this);
  const std::optional<BoardWorkspace>& workspace = _content->workspace();
  // While the board loads, or if it never came, the key does nothing and gives no message.
  if (!workspace) co_return;
  MessageBar& messages = _context.messages;
  if (_content->readOnly()) {
    messages.replace(QStringLiteral("Je kunt dit bord alleen lezen."));
    co_return;
  }
  // A copy, since the workspace may be replaced while the dialog is open.
  const QList<BoardList> lists = workspace->activeLists();
  if (lists.isEmpty()) {
    messages.replace(QStringLiteral("Maak eerst een lijst om een kaart in te zetten."));
    co_return;
  }
  co_await askForCard(lists, std::nullopt);
}

// Serves both the first question and the one after a refusal, when `typed` carries the refused
// choice back into the dialog. This may repeat until the server takes the card or the user
// cancels.
QCoro::Task<void> BoardScreen::askForCard(QList<BoardList> lists, std::optional<NewCardChoice> typed) {
  QPointer<BoardScreen> self(this);
  const std::optional<NewCardChoice> choice = co_await showNewCardDialog(_context.navigator, std::move(lists), typed);
  // While the dialog was open the page may have closed or the role become viewer; no choice means
  // it was cancelled.
  if (!self || !choice || _content->readOnly()) co_return;
  // Back from the dialog the focus is where the card goes, not where it was (perhaps Back).
  if (ListColumn* column = _content->column(choice->listId)) column->focusComposer();
  const auto notifier = _context.state.notifier(boardWorkspaceProvider(_boardId));
  // Nothing awaits the dialog's card: a refusal goes the way of every other change, and the
  // dialog comes back with what was typed.
  runFromUi(this, _context.messages,
            withOutcome(notifier->addCard(choice->listId, choice->title),
                        [self, refused = *choice] {
                          // `refused` is a copy of the choice, because the answer may arrive after
                          // this coroutine has ended. The callback cannot await, so the new
                          // question runs detached.
                          if (self) detach(self->askAgain(refused), "asking again for a refused card");
                        }),
            boardScreenEdit(_context.state, _boardId, "adding a card"));
}

// Once the page is on top again, not over whatever the user opened meanwhile.
QCoro::Task<void> BoardScreen::askAgain(NewCardChoice refused) {
  QPointer<BoardScreen> self(this);
  const bool onTop = co_await whenOnTop(this, _context.navigator);
  // The wait may last long, so the page, its place on top and the role are all checked again.
  if (!self || !onTop || _content->readOnly()) co_return;
  const std::optional<BoardWorkspace>& workspace = _content->workspace();
  // Read anew after the wait, so the dialog offers the lists the board has now. Without a list
  // there is nowhere to put the card, and the question is dropped.
  if (!workspace || workspace->activeLists().isEmpty()) co_return;
  co_await askForCard(workspace->activeLists(), std::move(refused));
}

void BoardScreen::toggleFilter() { _content->toggleFilter(); }

// The constructor's canRefresh reads this same provider, so the automatic refresh pauses for as
// long as a drag is active.
void BoardScreen::setDragActive(bool active) { _context.state.notifier(dragActiveProvider)->set(active); }

// The page paints the ground itself, since the row and its content are set not to fill theirs.
void BoardScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel
