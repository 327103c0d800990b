/*
 * Draws one inbox card as a pressable row with buttons for ticking, snoozing and moving. The row
 * holds no card: setCard copies the visible text into the labels and the date into the snooze
 * button, and can be called again for a changed card. User input goes out through the actions
 * given at construction, and a click or key press on the row itself opens the card.
 */
#include "app/screens/inbox/inbox_row.h"

#include "app/screens/common/snooze_menu.h"
#include "app/screens/inbox/inbox_row_details.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct InboxRowMetrics {
  int radius = 16;
  int paddingX = 8;
  int paddingY = 10;
  int gap = 4;
  int textGap = 2;
  TextStyle details = TextStyle::caption;
};
constexpr InboxRowMetrics kInboxRow;

}  // namespace

// Gathers the texts a row displays in one comparable value, which setCard uses to skip needless
// updates.
InboxRowShown inboxRowShown(const QuorvelCard& card) { return {card.title(), inboxRowDetails(card)}; }

InboxRow::InboxRow(ScreenContext& context, const QuorvelCard& card, InboxRowActions actions, QWidget* parent)
    : KeyboardFocusAware<QWidget>(parent), _actions(std::move(actions)) {
  setObjectName(QStringLiteral("inbox-row-") + card.id());
  // Tab reaches the row but a mouse click does not focus it.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleRole(this, QAccessible::ListItem);
  setAccessiblePressable(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kInboxRow.paddingX, kInboxRow.paddingY, kInboxRow.paddingX, kInboxRow.paddingY);
  row->setSpacing(kInboxRow.gap);

  auto* complete = new Button(Icon::circle, QStringLiteral("Afvinken"), this);
  complete->setObjectName(QStringLiteral("inbox-complete"));
  complete->setTone(Tone::muted);
  row->addWidget(complete, 0, Qt::AlignVCenter);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(kInboxRow.textGap);
  // One line each: every row of a kind has the same height, which a long inbox relies on.
  _title = new ElidedLabel(QString(), TextStyle::bodyLarge, Tone::ink, this);
  _title->setObjectName(QStringLiteral("inbox-card-title"));
  // Presses on the text pass through to the row; otherwise the labels would be dead spots for
  // opening the card.
  _title->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(_title);
  _details = new ElidedLabel(QString(), kInboxRow.details, Tone::muted, this);
  _details->setObjectName(QStringLiteral("inbox-details"));
  _details->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(_details);
  row->addLayout(texts, 1);

  _snooze = new SnoozeButton(
      context, [this](Snooze choice) { _actions.snooze(choice); }, this);
  row->addWidget(_snooze, 0, Qt::AlignVCenter);

  auto* move = new Button(Icon::arrowSquareOut, QStringLiteral("Verplaatsen naar…"), this);
  move->setObjectName(QStringLiteral("inbox-move"));
  move->setTone(Tone::muted);
  row->addWidget(move, 0, Qt::AlignVCenter);

  connect(complete, &QAbstractButton::clicked, this, [this] { _actions.complete(); });
  connect(move, &QAbstractButton::clicked, this, [this] { _actions.move(); });
  // Comes last because it uses the snooze button and both labels.
  setCard(card);
}

void InboxRow::setCard(const QuorvelCard& card) {
  // Set before the early return, because the comparison covers only the title and details and
  // could miss a changed date.
  _snooze->setCardDate(snoozeCardDate(card.dueDate(), card.startAt()));
  const InboxRowShown shown = inboxRowShown(card);
  // A card with no title and no details equals the initial _shown, so _filled makes sure the first
  // call still sets up the labels.
  if (shown == _shown && _filled) return;
  _filled = true;
  _shown = shown;
  _title->setText(shown.title);
  _details->setText(shown.details);
  _details->setVisible(!shown.details.isEmpty());
  setAccessibleName(shown.title);
}

void InboxRow::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A one-pixel line is centred on its path, so half a pixel inwards keeps the border sharp and
  // inside the widget: a width of 300 runs from 0.5 to 299.5.
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(palette.line, 1));
  p.setBrush(palette.surface);
  p.drawRoundedRect(shape, kInboxRow.radius, kInboxRow.radius);
  if (hasKeyboardFocus()) paintFocusRing(p, shape, kInboxRow.radius, palette.accent);
}

void InboxRow::mousePressEvent(QMouseEvent* event) {
  event->accept();
  _pressed = event->button() == Qt::LeftButton;
}

// Opens only if the left button went down on the row and came up within it, so dragging off
// cancels the press.
void InboxRow::mouseReleaseEvent(QMouseEvent* event) {
  const bool tapped = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tapped) _actions.open();
}

void InboxRow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    _actions.open();
    return;
  }
  // Other keys go to the base class, so normal key handling continues.
  KeyboardFocusAware<QWidget>::keyPressEvent(event);
}

}  // namespace quorvel
