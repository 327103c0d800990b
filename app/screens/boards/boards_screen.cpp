/*
 * Shows the user's boards as a grid of tiles under a header with controls, with a quick-add button
 * floating over it. State flows one way: listeners on the providers render boards, inbox count and
 * theme icon, while clicks open other screens or start coroutines that change state through the
 * notifiers, after which the listeners redraw. Header and grid compute their own layout, and their
 * height for a width must agree with how they place their children. The coroutines can outlive the
 * screen, so they check a guarded pointer after waiting.
 */
#include "app/screens/boards/boards_screen.h"

#include "app/screens/boards/board_tiles.h"
#include "app/screens/boards/new_board_dialog.h"
#include "app/screens/boards/theme_menu.h"
#include "app/screens/common/version_footer.h"
#include "app/state/auto_refresh_providers.h"
#include "app/state/boards_notifier.h"
#include "app/state/inbox_provider.h"
#include "app/state/session.h"
#include "app/state/theme_mode_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/auto_refresh.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/page_header.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/keys/text_field_focus.h"
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>

namespace quorvel {

namespace {

struct BoardsScreenMetrics {
  int margin = 20;
  int headerGap = 12;
  int wideHeader = 560;  // from this width title and controls share one row
  int titleGap = 4;      // between the title and the controls below it
  int controlGap = 4;
  int spinner = 40;
  int maxTile = 260;
  double tileAspect = 1.3;
  int tileGap = 14;
  int floating = 56;
  int floatingIcon = 24;
  int gridBottom = 80;  // room for the floating button under the last row
};
constexpr BoardsScreenMetrics kBoardsScreen;

}  // namespace

// The title and the six controls: one row when wide enough, else the title above the controls.
class BoardsScreen::Header final : public QWidget {
public:
  // control() appends each button to `_controls`, so the order of these calls is the order from
  // left to right.
  explicit Header(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("boards-header"));
    title = new PlainLabel(QStringLiteral("Jouw borden"), TextStyle::displayLarge, Tone::ink, this);
    title->setObjectName(QStringLiteral("boards-title"));
    search = control(Icon::magnifyingGlass, QStringLiteral("Zoeken (/)"), QStringLiteral("search-button"));
    calendar = control(Icon::calendarBlank, QStringLiteral("Kalender"), QStringLiteral("calendar-button"));
    today = control(Icon::sunHorizon, QStringLiteral("Vandaag"), QStringLiteral("today-button"));
    theme = control(Icon::desktop, QStringLiteral("Thema"), QStringLiteral("theme-button"));
    settings = control(Icon::gear, QStringLiteral("Instellingen"), QStringLiteral("settings-button"));
    signOut = control(Icon::signOut, QStringLiteral("Uitloggen"), QStringLiteral("sign-out-button"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  bool hasHeightForWidth() const override { return true; }
  // Has to switch at the same width as resizeEvent(); with a different limit the layout would
  // reserve one row while two are placed, or the reverse.
  int heightForWidth(int width) const override {
    const int titleHeight = title->sizeHint().height();
    const int controlHeight = _controls.first()->sizeHint().height();
    if (width >= kBoardsScreen.wideHeader) return std::max(titleHeight, controlHeight);
    return titleHeight + kBoardsScreen.titleGap + controlHeight;
  }
  QSize sizeHint() const override { return {kBoardsScreen.wideHeader, heightForWidth(kBoardsScreen.wideHeader)}; }
  // A minimum width of 0 lets the window become narrower than the single row. The height that goes
  // with it is that of the stacked form, the title above the controls.
  QSize minimumSizeHint() const override { return {0, heightForWidth(0)}; }

  PlainLabel* title;
  Button* search;
  Button* calendar;
  Button* today;
  Button* theme;
  Button* settings;
  Button* signOut;

protected:
  void resizeEvent(QResizeEvent*) override {
    const int w = width();
    const QSize control = _controls.first()->sizeHint();
    const int titleHeight = title->sizeHint().height();
    if (w >= kBoardsScreen.wideHeader) {
      const int row = std::max(titleHeight, control.height());
      // Six controls with five gaps between them: at 40 wide each that is 6 * 40 + 5 * 4 = 260, so
      // in a header of 800 they start at 540 and the title gets the 536 before the gap.
      const int controlsWidth =
          int(_controls.size()) * control.width() + (int(_controls.size()) - 1) * kBoardsScreen.controlGap;
      int x = w - controlsWidth;
      title->setGeometry(0, (row - titleHeight) / 2, std::max(0, x - kBoardsScreen.controlGap), titleHeight);
      for (Button* button : _controls) {
        button->setGeometry(x, (row - control.height()) / 2, control.width(), control.height());
        x += control.width() + kBoardsScreen.controlGap;
      }
      return;
    }
    title->setGeometry(0, 0, w, titleHeight);
    const int top = titleHeight + kBoardsScreen.titleGap;
    // Each control is centred in an equal share of the width: at 360 a share is 60, so controls of
    // 40 start at 10, 70 and so on up to 310. Rounding each position on its own keeps errors from
    // adding up.
    const double slot = double(w) / _controls.size();
    for (int i = 0; i < _controls.size(); ++i) {
      const int x = int(std::lround(slot * i + (slot - control.width()) / 2));
      _controls[i]->setGeometry(x, top, control.width(), control.height());
    }
  }

private:
  Button* control(Icon icon, const QString& tooltip, const QString& key) {
    auto* button = new Button(icon, tooltip, this);
    button->setObjectName(key);
    button->setTone(Tone::ink);
    _controls.append(button);
    return button;
  }
  QList<Button*> _controls;
};

// The tiles: the inbox, the boards in order, "Nieuw bord" and "Deelnemen met code", in as many
// columns of at most the tile width as fit.
class BoardsScreen::Grid final : public QWidget {
public:
  explicit Grid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("boards-grid"));
    inbox = new InboxTile(this);
    newBoard = new NewTile(Icon::plus, QStringLiteral("Nieuw bord"), this);
    newBoard->setObjectName(QStringLiteral("new-board-tile"));
    join = new NewTile(Icon::userPlus, QStringLiteral("Deelnemen met code"), this);
    join->setObjectName(QStringLiteral("join-board-tile"));
    // The scroll area sizes the grid by its height for the width only when the policy says so.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  // Tiles matched by board id: changed ones are updated, new ones fade in, gone ones go.
  void setBoards(const QList<Board>& boards, const std::function<void(const Board&)>& open) {
    // Tiles look this up when clicked, so those kept from an earlier call also use the latest
    // callback.
    _open = open;
    _tiles.sync(boards);
    // Built anew after each sync, because it holds plain pointers and tiles of boards that are
    // gone must not remain in it. Placement, tab order and the grid's height all follow this one
    // list.
    _order = {inbox};
    for (BoardTile* tile : _tiles.children()) _order.append(tile);
    _order.append(newBoard);
    _order.append(join);
    updateTabOrder();
    // The number of rows may have changed, so the scroll area is told to ask for the height again.
    // When the size turns out the same no resize event comes, which is why the tiles are also
    // placed directly.
    updateGeometry();
    placeTiles();
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const auto [columns, tile] = columnsFor(width);
    // `_order` is empty until the first setBoards(), but the three fixed tiles exist already, so
    // there is room for at least those.
    const int count = std::max<int>(3, int(_order.size()));
    // Division rounded up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    return rows * tile.height() + (rows - 1) * kBoardsScreen.tileGap + kBoardsScreen.gridBottom;
  }
  QSize sizeHint() const override { return {kBoardsScreen.maxTile, heightForWidth(kBoardsScreen.maxTile)}; }

  InboxTile* inbox;
  NewTile* newBoard;
  NewTile* join;

protected:
  void resizeEvent(QResizeEvent*) override { placeTiles(); }

private:
  std::pair<int, QSize> columnsFor(int width) const {
    // Rounds up so that a tile is never wider than `maxTile`. Adding one gap to the width makes
    // each column count as tile plus gap: at 808 that is 822 / 274 = 3 columns of exactly 260, and
    // at 809 it becomes 4 columns of 191. At least one column remains for a width of 0, which also
    // keeps the divisions by `columns` valid.
    const int columns = std::max(
        1, int(std::ceil(double(width + kBoardsScreen.tileGap) / (kBoardsScreen.maxTile + kBoardsScreen.tileGap))));
    const double tileWidth = std::max(0.0, double(width - (columns - 1) * kBoardsScreen.tileGap) / columns);
    return {columns, QSize(int(tileWidth), int(tileWidth / kBoardsScreen.tileAspect))};
  }
  void placeTiles() {
    const auto [columns, tile] = columnsFor(width());
    // The step stays fractional, and only the final position is rounded. At a width of 800 the
    // step is 271.33, so three columns start at 0, 271 and 543, and the last tile of 257 ends
    // exactly at 800; adding up whole numbers would drift away from the right edge.
    const double step = double(width() - (columns - 1) * kBoardsScreen.tileGap) / columns + kBoardsScreen.tileGap;
    for (int i = 0; i < _order.size(); ++i) {
      const int row = i / columns;
      const int column = i % columns;
      _order[i]->setGeometry(int(std::lround(column * step)), row * (tile.height() + kBoardsScreen.tileGap),
                             tile.width(), tile.height());
    }
  }
  void updateTabOrder() {
    // Chains each tile to the one before it, so Tab follows the order on screen even though new
    // board tiles are created after the fixed ones.
    for (int i = 1; i < _order.size(); ++i) setTabOrder(_order[i - 1], _order[i]);
  }

  // The single place where a board is turned into what its tile shows. The comparison in `_tiles`
  // uses it too, so a board that changed only in other fields leaves its tile alone.
  static BoardTile::Shown shownOf(const Board& board) {
    return {.name = board.name(),
            .color = boardColorOf(board.color()),
            .memberCount = board.memberCount(),
            .readOnly = board.role() == BoardRole::viewer};
  }

  BoardTile* makeTile(const Board& board) {
    auto* tile = new BoardTile(shownOf(board), this);
    // The click handler captures a copy of the id and not the board, as the reference is only good
    // during this call.
    const QString id = board.id();
    tile->setObjectName(QStringLiteral("board-tile-") + id);
    // The board as last given, also when an equal refresh skipped the tile.
    connect(tile, &QAbstractButton::clicked, this, [this, id] {
      // The record can be missing and the callback empty; in both cases the click does nothing.
      if (const Board* board = _tiles.record(id); board && _open) _open(*board);
    });
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly.
    tile->show();
    tile->enter();
    return tile;
  }

  std::function<void(const Board&)> _open;
  KeyedChildren<Board, BoardTile> _tiles{
      {.key = &Board::id,
       .make = [this](const Board& board) { return makeTile(board); },
       .update = [](BoardTile* tile, const Board& board) { tile->setShown(shownOf(board)); },
       .same = [](const Board& a, const Board& b) { return shownOf(a) == shownOf(b); }}};
  // In display order; the widgets are owned through their Qt parent, not by this list.
  QList<QWidget*> _order;
};

// Widgets come first and listeners last: the listeners that fire immediately call the render
// methods from inside this constructor, and those need the header, the grid and the page states to
// exist.
BoardsScreen::BoardsScreen(ScreenContext context, QWidget* parent) : QWidget(parent), _context(context) {
  setObjectName(QStringLiteral("boards-screen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kBoardsScreen.margin, kBoardsScreen.margin, kBoardsScreen.margin, kBoardsScreen.margin);
  column->setSpacing(0);
  _header = new Header(this);
  markPageHeader(_header);
  column->addWidget(_header);
  column->addSpacing(kBoardsScreen.headerGap);

  _area = new PageStates(QStringLiteral("boards"), {.spinner = kBoardsScreen.spinner}, this);

  _scroll = new QScrollArea(_area);
  _scroll->setFrameShape(QFrame::NoFrame);
  // The grid takes the width of the viewport and gets its height from heightForWidth(), so it only
  // ever scrolls vertically.
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _grid = new Grid(_scroll);
  _scroll->setWidget(_grid);
  _area->addWidget(_scroll);
  // The stretch gives this area all height that the header and footer don't need.
  column->addWidget(_area, 1);
  _footer = new VersionFooter(_context, this);
  column->addWidget(_footer);

  // Not added to the layout, since it floats over the grid; placeFloatingButton() sets its
  // position.
  _quickAdd = new Button(ButtonKind::filled, QString(), this);
  _quickAdd->setObjectName(QStringLiteral("quick-add-button"));
  _quickAdd->setToolTip(QStringLiteral("Snel toevoegen (I)"));
  _quickAdd->setAccessibleName(QStringLiteral("Snel toevoegen (I)"));
  _quickAdd->setGlyph(Icon::plus);
  ButtonMetrics floating = buttonMetrics(ButtonKind::filled);
  floating.iconSize = kBoardsScreen.floatingIcon;
  // (56 - 24) / 2 = 16 on each side, which centres the icon in the fixed square of the button.
  floating.paddingX = floating.paddingY = (kBoardsScreen.floating - kBoardsScreen.floatingIcon) / 2.0;
  floating.iconGap = 0;
  _quickAdd->setMetrics(floating);
  _quickAdd->setFixedSize(kBoardsScreen.floating, kBoardsScreen.floating);
  _context.messages.standAbove(_quickAdd);
  // The bar can appear, vanish or move without the screen being resized, so its own events are
  // watched as well.
  _scroll->verticalScrollBar()->installEventFilter(this);

  connect(_grid->inbox, &QAbstractButton::clicked, this, [this] { openInbox(_context); });
  connect(_grid->newBoard, &QAbstractButton::clicked, this,
          [this] { runFromUi(this, _context.messages, kActionFailed, createBoard(), "creating a board"); });
  connect(_grid->join, &QAbstractButton::clicked, this,
          [this] { runFromUi(this, _context.messages, {}, joinBoard(_grid->join), "joining a board"); });
  connect(_header->search, &QAbstractButton::clicked, this, [this] { openSearch(_context); });
  connect(_header->calendar, &QAbstractButton::clicked, this, [this] { openCalendar(_context); });
  connect(_header->today, &QAbstractButton::clicked, this, [this] { openToday(_context); });
  connect(_header->theme, &QAbstractButton::clicked, this,
          [this] { runFromUi(this, _context.messages, {}, chooseThemeMode(), "theme menu"); });
  connect(_header->settings, &QAbstractButton::clicked, this, [this] { openSettings(); });
  connect(_header->signOut, &QAbstractButton::clicked, this,
          [this] { runFromUi(this, _context.messages, {}, quorvel::signOut(_context.state), "signing out"); });
  connect(_quickAdd, &QAbstractButton::clicked, this, [this] { detach(openQuickAdd(_context), "quick add"); });

  // Whatever moved the focus to a tile, its tile comes into view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The signal covers the whole application, so focus outside the grid is filtered out, as is
    // focus on the grid itself. The vertical margin of one gap keeps a tile from sticking to the
    // edge.
    if (now && now != _grid && _grid->isAncestorOf(now)) _scroll->ensureWidgetVisible(now, 0, kBoardsScreen.tileGap);
  });

  ProviderContainer& state = _context.state;
  _refresh = new AutoRefresh(this,
                             {.interval = state.read(boardsRefreshIntervalProvider),
                              .onRefresh = [&state]() -> QCoro::Task<void> {
                                // Captures the container and not the screen, so a reload still
                                // under way doesn't touch the screen.
                                state.invalidate(inboxProvider);
                                co_await state.notifier(boardsProvider)->silentReload();
                              },
                              .canRefresh = [] { return !isTypingInTextField(); },
                              .onlyWhenRouteCurrent = true},
                             _context.lifecycle, _context.timers);

  // The values that these listeners return are kept in members, as are the two that follow.
  _boards = state.listen(
      boardsProvider, [this](const AsyncValue<QList<Board>>& boards) { renderBoards(boards); }, Fire::immediately);
  _inbox = state.listen(
      inboxProvider, [this](const AsyncValue<InboxInfo>& inbox) { renderInbox(inbox); }, Fire::immediately);
  _themeMode = state.listen(
      themeModeProvider, [this](ThemeMode mode) { renderThemeMode(mode); }, Fire::immediately);
  // Doesn't fire immediately: the interval was already read when `_refresh` was made, and only
  // later changes matter.
  _interval = state.listen(boardsRefreshIntervalProvider,
                           [this](std::chrono::milliseconds interval) { _refresh->setInterval(interval); });
}

BoardsScreen::~BoardsScreen() = default;

void BoardsScreen::renderBoards(const AsyncValue<QList<Board>>& boards) {
  // A value is looked for before an error, so a state that carries both keeps showing the boards
  // instead of replacing them with a failure.
  if (const auto& list = boards.currentValueOrNone()) {
    _grid->setBoards(*list, [this](const Board& board) { openBoard(_context, board.id()); });
    _area->setCurrentWidget(_scroll);
  } else if (boards.isError()) {
    _area->showFailure(loadFailureText(QStringLiteral("Kon borden niet laden."), boards.failure()));
  } else {
    _area->showLoading();
  }
}

void BoardsScreen::renderInbox(const AsyncValue<InboxInfo>& inbox) {
  const auto& info = inbox.currentValueOrNone();
  // Without a value, while loading or after a failure, the count is 0 and the tile reads "Leeg".
  _grid->inbox->setCount(info ? info->cardCount() : 0);
}

void BoardsScreen::renderThemeMode(ThemeMode mode) { _header->theme->setGlyph(themeModeIcon(mode)); }

// The qualification is needed: inside the class the bare name finds this member and not the free
// function.
void BoardsScreen::openSettings() { quorvel::openSettings(_context); }

QCoro::Task<void> BoardsScreen::createBoard() {
  QPointer<BoardsScreen> self(this);
  // Taken before the first wait because addLists() below is reached without another check of
  // `self`: the lists are still made when the screen went away while the board was being created,
  // and by then `_context` may no longer be read.
  ProviderContainer& state = _context.state;
  std::optional<NewBoardChoice> start;
  // A board the server refused comes back in the dialog as it was typed and chosen.
  while (true) {
    const std::optional<NewBoardChoice> choice = co_await showNewBoardDialog(_context, start);
    // `self` is tested first, as the dialog may have ended because the screen did. Cancelling and
    // an empty name both stop here with nothing created.
    if (!self || !choice || choice->name.isEmpty()) co_return;
    // Declared outside the try block so that the board is still there for adding its lists, and
    // optional because it has no value until the call succeeds.
    std::optional<Board> board;
    try {
      board = co_await state.notifier(boardsProvider)->createBoard(choice->name, colorText(choice->color));
    } catch (...) {
      // Nothing was made: said so, and the dialog opens again with the choice.
      if (!self) co_return;
      _context.messages.showMessage(
          {.text = actionFailureText(std::current_exception(), kActionFailed), .duration = std::chrono::seconds(4)});
      // The next round opens the dialog with this choice. Looping back is also what makes waiting
      // possible again, since a coroutine can't use co_await inside a catch handler.
      start = choice;
      continue;
    }
    // On a failure what was created stays; the rest of the lists is not made.
    co_await state.notifier(boardsProvider)->addLists(board->id(), choice->boardTemplate.listNames());
    co_return;
  }
}

QCoro::Task<void> BoardsScreen::joinBoard(QWidget* origin) {
  // The tile is guarded separately from the screen: if either is gone once the join flow ends, no
  // board is opened.
  QPointer<QWidget> tile(origin);
  QPointer<BoardsScreen> self(this);
  const std::optional<Board> joined = co_await openJoin(_context);
  if (!self || !tile || !joined) co_return;
  openBoard(_context, joined->id());
}

QCoro::Task<void> BoardsScreen::chooseThemeMode() {
  QPointer<BoardsScreen> self(this);
  const ThemeMode current = _context.state.read(themeModeProvider);
  const std::optional<ThemeMode> chosen = co_await showThemeMenu(_context.navigator, _header->theme, current);
  // Closing the menu without a pick leaves the mode as it was.
  if (!self || !chosen) co_return;
  // The header's icon isn't touched here; the listener on the theme mode calls renderThemeMode()
  // when the value changes.
  _context.state.notifier(themeModeProvider)->setThemeMode(*chosen);
}

void BoardsScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

void BoardsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFloatingButton();
}

bool BoardsScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _scroll->verticalScrollBar()) {
    // Show and Hide decide whether the bar counts at all, Move and Resize where its left edge is;
    // placeFloatingButton() depends on both.
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
        placeFloatingButton();
        break;
      default:
        break;
    }
  }
  // The event is only observed: the result of the base class is passed on, so the scroll bar still
  // handles it.
  return QWidget::eventFilter(watched, event);
}

bool BoardsScreen::event(QEvent* event) {
  // The version line is placed by the layout, after the resize: the button follows it.
  const bool done = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest) placeFloatingButton();
  return done;
}

void BoardsScreen::placeFloatingButton() {
  // Above the version line, over the room the grid leaves under its last row.
  const int bottom = std::min(height() - kBoardsScreen.margin, _footer->geometry().top());
  // Left of the grid's scroll bar, so the bar's end stays in reach.
  int right = width() - kBoardsScreen.margin;
  // isVisibleTo() tells whether the bar would show once the screen does, so the position is
  // already right before the screen itself is visible; isVisible() would be false then.
  if (const QScrollBar* bar = _scroll->verticalScrollBar(); bar->isVisibleTo(this)) {
    // The bar's position is mapped to this screen's coordinates, as its own are relative to its
    // parent. In a screen 900 wide the margin gives 880; a bar at 866 lowers that to 862, and the
    // button's left edge lands at 806.
    right = std::min(right, bar->mapTo(this, QPoint(0, 0)).x() - kBoardsScreen.controlGap);
  }
  _quickAdd->move(right - kBoardsScreen.floating, bottom - kBoardsScreen.floating);
  // Keeps the button above its sibling widgets, which would otherwise cover it and take its clicks
  // if they were stacked later.
  _quickAdd->raise();
}

}  // namespace quorvel
