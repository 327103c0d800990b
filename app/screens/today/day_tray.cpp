/*
 * Draws a foldable list of cards under a header with their count, and works out how much height it
 * may take. setCards() is the way in: it stores the openness and the limit, lets the keyed
 * children make or drop rows, gives each row its card with the day and the time, and ends in
 * placeList(), which caps the scroll area. Touches go out through the three callbacks and change
 * nothing here; a fold shows once the owner calls setCards() again with the new openness.
 * listHeight() serves both that cap and heightFor(), so both come from one sum.
 */
#include "app/screens/today/day_tray.h"

#include "app/models/format_duration.h"
#include "app/screens/today/tray_model.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

struct DayTrayMetrics {
  int topInset = 4;
  int headerPadding = 8;
  int caret = 16;
  int headerGap = 8;
  int rowGap = 6;
  // Empty space under the last row. It is the bottom margin of the rows' layout and is also
  // counted in listHeight(); the two must use the same figure, or the list is cut off or left with
  // a gap.
  int listTail = 76;
  int rowHeight = 48;
  int rowRadius = 12;
  int rowStart = 4;
  int rowEnd = 12;
  int rowVertical = 2;
  int viewerSpace = 12;
  int completeIcon = 20;
  int barWidth = 4;
  int barHeight = 28;
  int barGap = 10;
  TextStyle reason = TextStyle::captionSmall;
  TextStyle duration = TextStyle::caption;
  int textGap = 8;
};
constexpr DayTrayMetrics kDayTray;

}  // namespace

// The tray's header: caret, title and count, tappable over its whole width.
class DayTrayHeader final : public FocusRingButton {
public:
  explicit DayTrayHeader(QWidget* parent) : FocusRingButton(parent) {
    setObjectName(QStringLiteral("tray-toggle"));
    setAccessibleName(QStringLiteral("Nog in te plannen"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  void show(int count, bool open) {
    // Every build of the day hands the same count again: nothing to paint then.
    if (count == _count && open == _open) return;
    _count = count;
    _open = open;
    setAccessibleName(QStringLiteral("Nog in te plannen, ") + QString::number(count));
    update();
  }
  int count() const { return _count; }
  QSize sizeHint() const override {
    const QFontMetricsF title(textFont(TextStyle::titleSmall));
    // The taller of title and caret with 8 above and below: a title of 20 gives 36, one of 12
    // gives 16 + 16 = 32. The tray's headerHeight() is built on this hint.
    return {200, int(std::ceil(std::max<double>(title.height(), kDayTray.caret) + 2 * kDayTray.headerPadding))};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    paintIcon(p, QRectF(0, middle - kDayTray.caret / 2.0, kDayTray.caret, kDayTray.caret),
              _open ? Icon::caretDown : Icon::caretRight, IconFace::regular, palette.muted);
    double x = kDayTray.caret + kDayTray.headerGap;
    const QFont title = textFont(TextStyle::titleSmall);
    const QString text = QStringLiteral("Nog in te plannen");
    p.setFont(title);
    p.setPen(palette.ink);
    const double titleWidth = QFontMetricsF(title).horizontalAdvance(text);
    p.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    x += titleWidth + kDayTray.headerGap;
    p.setFont(textFont(TextStyle::body));
    p.setPen(palette.muted);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, QString::number(_count));
    if (showsFocusRing(this)) paintFocusRing(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, palette.accent);
  }

private:
  int _count = 0;
  bool _open = false;
};

// One card still to plan: a tap plans it, the check completes it (not for a viewer).
class DayTrayRow final : public QWidget {
public:
  DayTrayRow(const UpcomingCard& card, const DayTrayActions& actions, QWidget* parent)
      : QWidget(parent), _card(card), _actions(actions) {
    setObjectName(QStringLiteral("tray-") + card.card().id());
    setFixedHeight(kDayTray.rowHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(this, QAccessible::ListItem);
    setAccessiblePressable(this);
    _complete = new Button(Icon::circle, QStringLiteral("Afvinken"), this);
    _complete->setObjectName(QStringLiteral("tray-complete"));
    _complete->setMetrics({.paddingX = 2, .paddingY = 2, .iconSize = double(kDayTray.completeIcon)});
    _complete->setTone(Tone::muted);
    // _card is read at the click, so the check completes the card last given by setCard(), not the
    // one the row was made with.
    connect(_complete, &QAbstractButton::clicked, this, [this] { _actions.onComplete(_card); });
  }

  // The reason needs the shown day and the time, so it is set here and not in the constructor; a
  // row has no reason until this has run. The spoken name is title, reason, duration, leaving out
  // what the card lacks.
  void setCard(const UpcomingCard& card, const QDateTime& day, const QDateTime& now) {
    _card = card;
    _reason = trayReason(card, day, now);
    _complete->setVisible(card.role() != BoardRole::viewer);
    QStringList said{card.card().title()};
    if (!_reason.text.isEmpty()) said.append(_reason.text);
    if (const std::optional<int>& minutes = card.card().durationMinutes()) said.append(formatDuration(*minutes));
    setAccessibleName(said.join(QStringLiteral(", ")));
    update();
  }
  const UpcomingCard& card() const { return _card; }

protected:
  void resizeEvent(QResizeEvent*) override {
    const QSize hint = _complete->sizeHint();
    _complete->setGeometry(kDayTray.rowStart, (height() - hint.height()) / 2, hint.width(), hint.height());
  }
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.surface);
    p.drawRoundedRect(QRectF(rect()), kDayTray.rowRadius, kDayTray.rowRadius);
    // isVisibleTo() asks for the check's own state, also while the tray around it is hidden.
    // Without the check the bar starts at 4 + 12 = 16 and the text at 16 + 4 + 10 = 30.
    double x = kDayTray.rowStart +
               (_complete->isVisibleTo(this) ? _complete->sizeHint().width() : double(kDayTray.viewerSpace));
    p.setBrush(boardColorOf(_card.boardColor()));
    p.drawRoundedRect(QRectF(x, (height() - kDayTray.barHeight) / 2.0, kDayTray.barWidth, kDayTray.barHeight), 2, 2);
    x += kDayTray.barWidth + kDayTray.barGap;
    double right = width() - kDayTray.rowEnd;
    if (const std::optional<int>& minutes = _card.card().durationMinutes()) {
      QFont font = textFont(kDayTray.duration);
      const QString text = formatDuration(*minutes);
      const double w = QFontMetricsF(font).horizontalAdvance(text);
      p.setFont(font);
      p.setPen(palette.muted);
      p.drawText(QRectF(right - w, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignRight, text);
      // The duration is placed first and moves the right edge in, so title and reason are
      // shortened before they reach it.
      right -= w + kDayTray.textGap;
    }
    const double textWidth = std::max(0.0, right - x);
    const QFont title = textFont(TextStyle::body);
    const QFont reason = textFont(kDayTray.reason);
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF reasonMetrics(reason);
    // Both lines are centred as one block. An empty reason still counts for its line, so a title
    // stands at the same height with and without one.
    const double top = (height() - titleMetrics.height() - reasonMetrics.height()) / 2;
    p.setFont(title);
    p.setPen(palette.ink);
    p.drawText(QRectF(x, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(_card.card().title(), Qt::ElideRight, textWidth));
    p.setFont(reason);
    p.setPen(_reason.overdue ? palette.danger : palette.muted);
    p.drawText(QRectF(x, top + titleMetrics.height(), textWidth, reasonMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, reasonMetrics.elidedText(_reason.text, Qt::ElideRight, textWidth));
    if (showsFocusRing(this))
      paintFocusRing(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kDayTray.rowRadius, palette.accent);
  }
  // Accepting the press makes this row the one that gets the release; ignored, it would go on to
  // the parent and no tap would follow.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _actions.onPlan(_card);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      _actions.onPlan(_card);
      return;
    }
    QWidget::keyPressEvent(event);
  }

private:
  UpcomingCard _card;
  // A reference to the tray's own callbacks, so the tray has to outlive the use of its rows.
  const DayTrayActions& _actions;
  TrayReason _reason;
  Button* _complete;
};

DayTray::DayTray(DayTrayActions actions, QWidget* parent) : QWidget(parent), _actions(std::move(actions)) {
  setObjectName(QStringLiteral("tray"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, kDayTray.topInset, 0, 0);
  column->setSpacing(0);
  _header = new DayTrayHeader(this);
  column->addWidget(_header);
  connect(_header, &QAbstractButton::clicked, this, [this] { _actions.onToggle(); });
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("tray-list"));
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _list = new QWidget(_scroll);
  _list->setAutoFillBackground(false);
  _scroll->viewport()->setAutoFillBackground(false);
  _rows = new QVBoxLayout(_list);
  _rows->setContentsMargins(0, 0, 0, kDayTray.listTail);
  _rows->setSpacing(kDayTray.rowGap);
  _scroll->setWidget(_list);
  column->addWidget(_scroll);
  // Built last, since the hooks make rows inside _list and the rows go into the _rows layout.
  _children = std::make_unique<KeyedChildren<UpcomingCard, DayTrayRow>>(
      KeyedChildren<UpcomingCard, DayTrayRow>::Hooks{
          .key = [](const UpcomingCard& card) { return card.card().id(); },
          .make = [this](const UpcomingCard& card) { return new DayTrayRow(card, _actions, _list); },
          // Rows take their card with the shown day, below.
          .update = [](DayTrayRow*, const UpcomingCard&) {}},
      _rows);
}

// Defined here, where DayTrayRow is a complete type; the header only declares it.
DayTray::~DayTray() = default;

void DayTray::setCards(const std::vector<UpcomingCard>& cards, const QDateTime& day, const QDateTime& now, bool open,
                       int heightLimit) {
  _open = open;
  _limit = std::max(heightLimit, 0);
  _header->show(int(cards.size()), open);
  // Rows are matched by card id first; the loop below then looks up each row's new record by the
  // id it already holds. The order matters: before the sync a new card has no row yet and a
  // dropped one still has.
  _children->sync(QList<UpcomingCard>(cards.begin(), cards.end()));
  for (DayTrayRow* row : _children->children()) {
    if (const UpcomingCard* card = _children->record(row->card().card().id())) row->setCard(*card, day, now);
  }
  placeList();
}

void DayTray::setHeightLimit(int heightLimit) {
  _limit = std::max(heightLimit, 0);
  placeList();
}

// Taken from the hint and not from the laid out height, so it answers before the first layout too.
int DayTray::headerHeight() const { return kDayTray.topInset + _header->sizeHint().height(); }

int DayTray::listHeight(int limit) const {
  if (!_open) return 0;
  const int rows = int(_children->children().size());
  // Three cards need 3 * 48 + 2 * 6 + 76 = 232. With a header height of 36 and a limit of 200 the
  // list gets 164 and scrolls; with a limit under 36 it gets 0. max(0, rows - 1) keeps an empty
  // list from counting a negative gap.
  const int needed = rows * kDayTray.rowHeight + std::max(0, rows - 1) * kDayTray.rowGap + kDayTray.listTail;
  return std::max(0, std::min(needed, limit - headerHeight()));
}

// The limit bounds the list, not the header: a limit of 20 with a header height of 36 still
// answers 36.
int DayTray::heightFor(int limit) const { return headerHeight() + listHeight(limit); }

void DayTray::placeList() {
  _scroll->setVisible(_open);
  // A limit, no least height: the day view's layout may take it back on a lower page.
  _scroll->setMinimumHeight(0);
  _scroll->setMaximumHeight(listHeight(_limit));
}

void DayTray::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The line lies inside the 4 pixels of top inset, where the header does not cover it.
  p.fillRect(QRect(0, 0, width(), 1), AppPalette::of(this).line);
}

}  // namespace quorvel
