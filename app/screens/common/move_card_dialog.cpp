/*
 * Lets the user pick a board and then a list in a single dialog that switches between two steps.
 * The chosen board is the step: without one the rows are boards, with one they are that board's
 * lists. Provider subscriptions call render, which reads the current data again and rebuilds the
 * title, page, rows and tab order from it. A click goes through pick, which either moves on to the
 * list step or closes the dialog with the choice as its result. Nothing is moved here; the caller
 * gets the ids and names.
 */
#include "app/screens/common/move_card_dialog.h"

#include "app/state/board_workspace_notifier.h"
#include "app/state/boards_notifier.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "platform/provider_container.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct MoveCardDialogMetrics {
  int padding = 24;
  int titleGap = 16;
  int contentWidth = 320;
  int contentMaxHeight = 360;
  int rowHeight = 44;
  int rowPaddingX = 12;
  int rowRadius = 10;
  double dot = 12;
  int dotGap = 12;
  double trailingIcon = 18;
  double spinner = 40;
  int stateHeight = 120;
  int actionsGap = 16;
};
constexpr MoveCardDialogMetrics kMoveCardDialog;

// One tappable row: a board with its colour dot and an arrow, or a list by its name.
class MoveTargetRow final : public FocusRingButton {
public:
  // The name is not set here: makeRow calls present right after construction, and later updates
  // take the same way.
  MoveTargetRow(QString id, std::optional<QColor> dot, QWidget* parent) : FocusRingButton(parent), _dot(dot) {
    setObjectName(QStringLiteral("move-target-") + id);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kMoveCardDialog.rowHeight);
  }

  // Dropping the cached text matters when the name changes but the width does not, since
  // paintEvent would otherwise keep drawing the old name.
  void present(const QString& name, std::optional<QColor> dot) {
    _dot = dot;
    setText(name);
    setAccessibleName(name);
    _elided.clear();
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    const MoveCardDialogMetrics& m = kMoveCardDialog;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StateLayer layer;
    if (isDown() || underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(palette.ink, isDown() ? layer.pressed : layer.hover));
      p.drawRoundedRect(QRectF(rect()), m.rowRadius, m.rowRadius);
    }
    // The keyboard's place shows as a ring, unlike the pointer's hover.
    if (hasKeyboardFocus())
      paintFocusRing(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m.rowRadius, palette.accent);
    double x = m.rowPaddingX;
    double right = width() - m.rowPaddingX;
    // The dot also decides on the arrow, so a row without one is a list, the last step. In a row
    // 320 wide the name gets 36 to 278 with a dot, and 12 to 308 without.
    if (_dot) {
      p.setPen(Qt::NoPen);
      p.setBrush(*_dot);
      p.drawEllipse(QRectF(x, (height() - m.dot) / 2.0, m.dot, m.dot));
      x += m.dot + m.dotGap;
      const QRectF arrow(right - m.trailingIcon, (height() - m.trailingIcon) / 2.0, m.trailingIcon, m.trailingIcon);
      paintIcon(p, arrow, Icon::caretRight, IconFace::regular, palette.muted);
      right = arrow.left() - m.dotGap;
    }
    const QFont font = textFont(TextStyle::body);
    // Eliding is done again only when the text was cleared or the room changed, not on every hover
    // repaint.
    if (_elided.isEmpty() || _elidedWidth != right - x) {
      _elidedWidth = right - x;
      _elided = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, std::max(0.0, _elidedWidth));
    }
    p.setFont(font);
    p.setPen(palette.ink);
    p.drawText(QRectF(x, 0, std::max(0.0, right - x), height()), Qt::AlignVCenter | Qt::AlignLeft, _elided);
  }

  void resizeEvent(QResizeEvent* event) override {
    _elided.clear();
    QAbstractButton::resizeEvent(event);
  }

private:
  std::optional<QColor> _dot;
  QString _elided;
  double _elidedWidth = 0;
};

// What render wants shown as one row. The id is the key that ties it to an existing row; the dot
// stays empty for a list.
struct MoveTarget {
  QString id;
  QString name;
  std::optional<QColor> dot;
};

// Both steps share the same widgets; only their contents and visibility differ, so render must set
// everything that depends on the step.
class MoveCardDialog final : public DialogSurface {
public:
  explicit MoveCardDialog(const ScreenContext& context) : _context(context) {
    setObjectName(QStringLiteral("move-card-dialog"));
    const MoveCardDialogMetrics& m = kMoveCardDialog;
    auto* column = new QVBoxLayout(this);
    const int edge = shadowMargin() + m.padding;
    column->setContentsMargins(edge, edge, edge, edge - 8);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), this);
    back->setObjectName(QStringLiteral("move-back"));
    header->addWidget(back);
    title = new ElidedLabel(QString(), TextStyle::headlineMedium, Tone::ink, this);
    title->setObjectName(QStringLiteral("move-title"));
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addSpacing(m.titleGap);

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("move-content"));
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    _states = new PageStates(
        QStringLiteral("move"),
        {.spinner = m.spinner, .failureAlignment = Qt::AlignLeft | Qt::AlignVCenter, .fitShownPage = true}, content);
    _states->loadingPage()->setFixedHeight(m.stateHeight);
    stack->addWidget(_states);
    stack->addStretch(1);
    _empty = new PlainLabel(QString(), TextStyle::body, Tone::muted, _states);
    _empty->setObjectName(QStringLiteral("move-empty"));
    _empty->setWordWrap(true);
    _states->addWidget(_empty);
    _rows = new QWidget(_states);
    auto* rows = new QVBoxLayout(_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    _targets.setLayout(rows);
    _states->addWidget(_rows);
    auto* scroll = new ContentScrollArea(content, this);
    scroll->setObjectName(QStringLiteral("move-scroll"));
    fitWidth(scroll, m.contentWidth);
    scroll->setMaximumHeight(m.contentMaxHeight);
    column->addWidget(scroll);

    column->addSpacing(m.actionsGap);
    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    cancel = new Button(ButtonKind::text, QStringLiteral("Annuleren"), this);
    cancel->setObjectName(QStringLiteral("move-cancel"));
    actions->addWidget(cancel);
    column->addLayout(actions);

    connect(back, &QAbstractButton::clicked, this, [this] { chooseBoard(std::nullopt); });
    // Must stay after the widgets above are made and the rows have their layout: firing
    // immediately runs render from within the constructor.
    _boards = _context.state.listen(
        boardsProvider, [this](const AsyncValue<QList<Board>>&) { render(); }, Fire::immediately);
  }

  Button* back;
  ElidedLabel* title;
  Button* cancel;

private:
  // Enters the list step with a board, or goes back to the board step with none. The choice is
  // stored first because render reads it.
  void chooseBoard(std::optional<Board> board) {
    _chosen = std::move(board);
    // Lets go of the former board's subscription, so that its changes no longer cause a render in
    // the new step.
    _workspace = {};
    if (_chosen) {
      // Firing immediately takes the place of the render call in the other branch, so the loading
      // state or the lists appear at once.
      _workspace = _context.state.listen(
          boardWorkspaceProvider(_chosen->id()), [this](const AsyncValue<BoardWorkspace>&) { render(); },
          Fire::immediately);
    } else {
      render();
    }
    // The clicked row belongs to the step just left, so focus moves to the new step's first row,
    // or to "Annuleren" while the lists are still loading. Renders that come later do not move it.
    firstFocus()->setFocus(Qt::OtherFocusReason);
  }

public:
  // The first row, or "Annuleren" while there is none.
  QWidget* firstFocus() const {
    if (_targets.children().isEmpty()) return cancel;
    return _targets.children().front();
  }

private:
  // Loading or failed, for the step the dialog is at; the data once it is there.
  template <typename T>
  const T* showState(const AsyncValue<T>& value, const QString& failure) {
    // Data goes before the error and loading checks, so a value that is still held stays on screen
    // during a reload or after a failed one.
    const std::optional<T>& data = value.currentValueOrNone();
    if (data) return &*data;
    if (value.isError()) {
      _states->showFailure(loadFailureText(failure, value.failure()));
    } else {
      _states->showLoading();
    }
    return nullptr;
  }

  // Safe to repeat at any time: it takes nothing from the previous render and reads the providers
  // itself, whichever subscription called it.
  void render() {
    back->setVisible(_chosen.has_value());
    title->setText(_chosen ? _chosen->name() : QStringLiteral("Verplaatsen naar…"));
    QList<MoveTarget> targets;
    // Set only once data is there, so it doubles as the sign that loading is done. While unset,
    // showState has already chosen the page.
    std::optional<QString> empty;
    if (!_chosen) {
      const auto boards = _context.state.read(boardsProvider);
      if (const QList<Board>* list = showState(boards, QStringLiteral("Kon de borden niet laden."))) {
        // Boards where the user is only a viewer are left out. If that leaves none, the empty text
        // shows, just as for a user without boards.
        for (const Board& board : *list) {
          if (board.role() != BoardRole::viewer)
            targets.append({board.id(), board.name(), boardColorOf(board.color())});
        }
        empty = QStringLiteral("Je hebt nog geen bord om naartoe te verplaatsen.");
      }
    } else {
      const auto workspace = _context.state.read(boardWorkspaceProvider(_chosen->id()));
      if (const BoardWorkspace* board = showState(workspace, QStringLiteral("Kon het bord niet laden."))) {
        for (const BoardList& list : board->activeLists()) targets.append({list.id(), list.name(), std::nullopt});
        empty = QStringLiteral("Dit bord heeft nog geen lijsten.");
      }
    }
    // Loaded: the rows, or why there are none.
    if (empty && targets.empty()) {
      _empty->setText(*empty);
      _states->setCurrentWidget(_empty);
    } else if (empty) {
      _states->setCurrentWidget(_rows);
    }
    // Runs while loading or failed too, with no targets then, so rows of the previous step do not
    // linger and firstFocus falls back to "Annuleren".
    _targets.sync(targets);
    QList<QWidget*> order{back};
    for (MoveTargetRow* row : _targets.children()) order << row;
    order << cancel;
    // Chains neighbours in pairs: with two rows that is back, first row, second row, cancel. Done
    // on each render because rows made later would otherwise fall outside this order.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  }

  MoveTargetRow* makeRow(const MoveTarget& target) {
    auto* row = new MoveTargetRow(target.id, target.dot, _rows);
    row->present(target.name, target.dot);
    // The row keeps just the id; pick looks up the rest at the click, so a renamed board or list
    // is returned with its current name.
    const QString id = target.id;
    connect(row, &QAbstractButton::clicked, this, [this, id] { pick(id); });
    return row;
  }

  // Searches the data as it is now. A board or list that has gone since the row was drawn is not
  // found, and the click does nothing.
  void pick(const QString& id) {
    if (!_chosen) {
      const auto boards = _context.state.read(boardsProvider).currentValueOrNone();
      if (!boards) return;
      for (const Board& board : *boards) {
        if (board.id() == id) return chooseBoard(board);
      }
      return;
    }
    const auto workspace = _context.state.read(boardWorkspaceProvider(_chosen->id())).currentValueOrNone();
    if (!workspace) return;
    for (const BoardList& list : workspace->activeLists()) {
      if (list.id() == id) {
        // The value must be a MoveChoice, the type that showMoveCardDialog asks showDialog for.
        closeDialog(this, QVariant::fromValue(MoveChoice{_chosen->id(), _chosen->name(), list.id(), list.name()}));
        return;
      }
    }
  }

  // A copy: the sheet that asks can close, and take its context along, before this dialog is deleted.
  ScreenContext _context;
  std::optional<Board> _chosen;
  PageStates* _states;
  PlainLabel* _empty;
  QWidget* _rows;
  // Rows are matched by id: a renamed target reaches its row through present, and a new id gets a
  // row from makeRow. The parent of new rows, _rows, is set in the constructor before the first
  // sync.
  KeyedChildren<MoveTarget, MoveTargetRow> _targets{
      {.key = &MoveTarget::id,
       .make = [this](const MoveTarget& target) { return makeRow(target); },
       .update = [](MoveTargetRow* row, const MoveTarget& target) { row->present(target.name, target.dot); }}};
  // Declared after the widgets' pointers and the rows, so these two are destroyed before them.
  Subscription _boards;
  Subscription _workspace;
};

}  // namespace

// The dialog copies the context, so the reference is needed only during this call.
QCoro::Task<std::optional<MoveChoice>> showMoveCardDialog(ScreenContext& context) {
  auto* dialog = new MoveCardDialog(context);
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  // The first render has already run in the constructor, so focus starts on the first board if the
  // boards were loaded, else on "Annuleren".
  return showDialog<MoveChoice>(context.navigator, dialog, {.autofocus = dialog->firstFocus()});
}

}  // namespace quorvel
