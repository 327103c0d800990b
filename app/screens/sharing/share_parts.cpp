/*
 * Builds the pieces a sharing view is made of: the Dutch texts, a role chip, a member row, an open
 * invitation row and the panel for a new invitation. The rows and the panel build their child
 * widgets once in the constructor, and a later present() call fills in new data without rebuilding
 * them. Sizes and fonts come largely from kShareMetrics, so measuring and painting work from the
 * same numbers. Avatars, the chip and the panel backgrounds are painted by hand; the other texts
 * and buttons are child widgets. Nothing here connects a button to an action: the child pointers
 * are public for the owner to do that.
 */
#include "app/screens/sharing/share_parts.h"

#include "app/screens/common/sharing_texts.h"
#include "app/screens/sharing/invite_qr.h"
#include "app/services/date_utils.h"
#include "app/services/outside_text.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace quorvel {

namespace {

// The chip measures and paints with the DemiBold variant from here; if the two differed, its text
// would no longer fit the width that sizeHint() reserved.
QFont shareSmallFont(QFont::Weight weight = QFont::Normal) {
  QFont font = textFont(kShareMetrics.smallText);
  font.setWeight(weight);
  return font;
}

PlainLabel* shareMutedSmall(const QString& text, QWidget* parent) {
  auto* label = new PlainLabel(text, TextStyle::small, Tone::muted, parent);
  label->setFont(shareSmallFont());
  return label;
}

}  // namespace

// The switch has no default, so a compiler can warn when a role is added. A value outside the
// enumerators falls through to an empty string.
QString shareRoleLabel(BoardRole role) {
  switch (role) {
    case BoardRole::owner:
      return QStringLiteral("Eigenaar");
    case BoardRole::editor:
      return QStringLiteral("Bewerker");
    case BoardRole::viewer:
      return QStringLiteral("Lezer");
  }
  return {};
}

// Gives an index from 0 to count - 1. With no colours it gives 0, which is not a valid index into
// an empty list, so avatarColor() checks for that first. Changing the hash would give existing
// members other colours.
int shareAvatarColorIndex(const QString& userId, int count) {
  if (count <= 0) return 0;
  // FNV-1a over the UTF-16 units: fixed, unlike qHash, which is seeded per run.
  std::uint32_t hash = 2166136261u;
  // Each unit is mixed in whole, not byte by byte. The unsigned product wraps at 32 bits, which is
  // well defined and part of the hash.
  for (const QChar unit : userId) {
    hash ^= unit.unicode();
    hash *= 16777619u;
  }
  // The hash is read as signed and made positive in 64 bits, because the lowest 32-bit value has
  // no positive counterpart in 32. For the id "a" the hash is 0xE40C292C, or -468965076 signed;
  // with 8 colours, 468965076 % 8 gives index 4.
  const auto value = static_cast<std::int32_t>(hash);
  return int(std::llabs(static_cast<long long>(value)) % count);
}

QString shareCreatedSummary(const BoardInvite& invite) {
  const QString uses =
      invite.maxUses() == 1 ? QStringLiteral("1 keer") : QString::number(invite.maxUses()) + QStringLiteral(" keer");
  return shareRoleLabel(invite.role()) + QStringLiteral(" · tot ") + shortDate(invite.expiresAt()) +
         QStringLiteral(" · ") + uses + QStringLiteral(" te gebruiken");
}

// Sets the uses so far against the maximum, where shareCreatedSummary() names only the maximum
// because the invitation is new.
QString shareOpenInviteText(const BoardInvite& invite) {
  return shareRoleLabel(invite.role()) + QStringLiteral(" · tot ") + shortDate(invite.expiresAt()) +
         QStringLiteral(" · ") + QString::number(invite.uses()) + QStringLiteral(" van ") +
         QString::number(invite.maxUses()) + QStringLiteral(" gebruikt");
}

// --- role chip ---------------------------------------------------------------------------------

ShareRoleChip::ShareRoleChip(QWidget* parent) : FocusRingButton(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Until setRole() says that the chip opens a menu, it is a plain label and stays out of the tab
  // order.
  setFocusPolicy(Qt::NoFocus);
}

// Switches the chip between label and menu button: focus, cursor and caret follow opensMenu
// together. Both the text and the caret change the width, so the layout has to ask for sizeHint()
// again before the repaint.
void ShareRoleChip::setRole(BoardRole role, bool opensMenu) {
  setText(shareRoleLabel(role));
  _menu = opensMenu;
  setFocusPolicy(opensMenu ? Qt::StrongFocus : Qt::NoFocus);
  setCursor(opensMenu ? Qt::PointingHandCursor : Qt::ArrowCursor);
  updateGeometry();
  update();
}

// Rounded up, so that a fractional text width is not cut off. A text 50 wide gives 2 * 10 + 50 =
// 70, and with the caret 70 + 4 + 12 = 86.
QSize ShareRoleChip::sizeHint() const {
  const QFontMetricsF metrics(shareSmallFont(QFont::DemiBold));
  const ShareMetrics& m = kShareMetrics;
  double width = 2 * m.chipPaddingX + metrics.horizontalAdvance(text());
  if (_menu) width += m.caretGap + m.caretSize;
  return {int(std::ceil(width)), int(std::ceil(2 * m.chipPaddingY + metrics.height()))};
}

void ShareRoleChip::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  const ShareMetrics& m = kShareMetrics;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Half the height as radius makes the ends full half circles at any font size.
  const double radius = shape.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(palette.sunken);
  p.drawRoundedRect(shape, radius, radius);
  QColor content = palette.muted;
  // Only a chip with a menu is dimmed when disabled; a plain role label keeps its normal colour,
  // since there is nothing to switch off.
  if (_menu && !isEnabled()) content = withOpacity(content, StateLayer{}.disabledContent);
  // The state layer goes over the pill and under the text. Pressed wins over hover, as the pointer
  // is usually over the chip in both cases.
  if (_menu && isEnabled() && (isDown() || underMouse())) {
    p.setBrush(withOpacity(content, isDown() ? StateLayer{}.pressed : StateLayer{}.hover));
    p.drawRoundedRect(shape, radius, radius);
  }
  if (hasKeyboardFocus()) paintFocusRing(p, shape, radius, palette.accent);
  p.setFont(shareSmallFont(QFont::DemiBold));
  p.setPen(content);
  // Mirrors the sum in sizeHint(). At a width of 86 the text runs from 10 to 60, then a gap of 4,
  // and the caret from 64 to 76, leaving 10 on the right.
  const QRectF label(m.chipPaddingX, 0, width() - 2 * m.chipPaddingX - (_menu ? m.caretGap + m.caretSize : 0),
                     height());
  p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
  if (_menu) {
    const QRectF caret(width() - m.chipPaddingX - m.caretSize, (height() - m.caretSize) / 2, m.caretSize, m.caretSize);
    paintIcon(p, caret, Icon::caretDown, IconFace::regular, content);
  }
}

// --- member row --------------------------------------------------------------------------------

ShareMemberRow::ShareMemberRow(const BoardMember& member, QWidget* parent) : QWidget(parent), _member(member) {
  const ShareMetrics& m = kShareMetrics;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, m.rowPadding, 0, m.rowPadding);
  row->setSpacing(m.rowGap);
  // The avatar is painted in the room left for it.
  row->addSpacing(2 * m.avatarRadius + m.rowGap);
  auto* text = new QVBoxLayout;
  text->setSpacing(0);
  name = new ElidedLabel(QString(), TextStyle::body, Tone::ink, this);
  text->addWidget(name);
  email = new ElidedLabel(QString(), TextStyle::small, Tone::muted, this);
  email->setFont(shareSmallFont());
  text->addWidget(email);
  row->addLayout(text, 1);
  chip = new ShareRoleChip(this);
  row->addWidget(chip, 0, Qt::AlignVCenter);
  // The layout knows nothing of the painted avatar's height, so it is reserved here: 2 * 18 + 2 *
  // 6 = 48.
  setMinimumHeight(2 * m.avatarRadius + 2 * m.rowPadding);
  // Starts without a role menu; the owner calls present() again with manage set where the role may
  // be changed.
  present(member, false);
}

// Can be called again, also for another member: the object names carry the user id and move along
// with it. The final update() is needed because the avatar is painted from _member and no child
// widget would trigger its repaint.
void ShareMemberRow::present(const BoardMember& member, bool manage) {
  _member = member;
  const QString id = member.userId();
  name->setObjectName(QStringLiteral("share-member-name-") + id);
  email->setObjectName(QStringLiteral("share-member-email-") + id);
  chip->setObjectName(QStringLiteral("share-member-role-") + id);
  name->setText(isolatedName(member.displayName()) + (member.isYou() ? QStringLiteral(" (jij)") : QString()));
  email->setText(member.email());
  chip->setRole(member.role(), manage);
  // Passing an empty text removes a tooltip left from an earlier call with manage set.
  chip->setToolTip(manage ? QStringLiteral("Rol van ") + isolatedName(member.displayName()) : QString());
  chip->setAccessibleName(shareRoleLabel(member.role()));
  update();
}

QColor ShareMemberRow::avatarColor() const {
  const QList<QColor>& colors = AppPalette::of(this).boardColors;
  if (colors.isEmpty()) return AppPalette::of(this).accent;
  return colors[shareAvatarColorIndex(_member.userId(), int(colors.size()))];
}

void ShareMemberRow::paintEvent(QPaintEvent*) {
  const ShareMetrics& m = kShareMetrics;
  const QColor color = avatarColor();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Sits at the left edge, in the space the constructor reserved, and is centred vertically: in a
  // row 60 high the circle of 36 starts at 12.
  const QRectF circle(0, (height() - 2.0 * m.avatarRadius) / 2, 2.0 * m.avatarRadius, 2.0 * m.avatarRadius);
  p.setPen(Qt::NoPen);
  // The disc is a light tint of the same colour that the initials use at full strength.
  p.setBrush(withOpacity(color, m.avatarTint));
  p.drawEllipse(circle);
  p.setPen(color);
  p.setFont(textFont(m.initials));
  p.drawText(circle, Qt::AlignCenter, _member.initials());
}

// --- open invitation row -----------------------------------------------------------------------

ShareInviteRow::ShareInviteRow(const BoardInvite& invite, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  text = new PlainLabel(QString(), TextStyle::body, Tone::muted, this);
  row->addWidget(text, 1);
  revoke = new Button(Icon::xCircle, QStringLiteral("Uitnodiging intrekken"), this);
  revoke->setTone(Tone::danger);
  row->addWidget(revoke);
  present(invite);
}

// Refreshes the use count in place. The id is part of all three object names, so they change too
// when the row is given another invitation.
void ShareInviteRow::present(const BoardInvite& invite) {
  setObjectName(QStringLiteral("share-invite-") + invite.id());
  text->setObjectName(QStringLiteral("share-invite-text-") + invite.id());
  revoke->setObjectName(QStringLiteral("share-revoke-") + invite.id());
  text->setText(shareOpenInviteText(invite));
}

// --- created invitation ------------------------------------------------------------------------

ShareCreatedPanel::ShareCreatedPanel(QWidget* parent) : QWidget(parent) {
  const ShareMetrics& m = kShareMetrics;
  setObjectName(QStringLiteral("share-created"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(m.panelInset, m.panelInset, m.panelInset, m.panelInset);
  column->setSpacing(0);
  addCode(column);
  addCopyButtons(column);
  addQr(column);
  addNotes(column);
  // Comes last because it needs both copy buttons to exist; it also gives them their first icons.
  showCopied(0);
}

void ShareCreatedPanel::addCode(QVBoxLayout* column) {
  const ShareMetrics& m = kShareMetrics;
  code = new PlainLabel(QString(), TextStyle::headlineMedium, Tone::ink, this);
  code->setObjectName(QStringLiteral("share-code"));
  QFont codeFont = textFont(m.code);
  codeFont.setLetterSpacing(QFont::AbsoluteSpacing, m.codeSpacing);
  code->setFont(codeFont);
  code->setAlignment(Qt::AlignCenter);
  // Lets the code be selected and copied by hand, besides the copy button.
  code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  column->addWidget(code);
  column->addSpacing(m.codeGap);

  summary = shareMutedSmall(QString(), this);
  summary->setObjectName(QStringLiteral("share-created-summary"));
  summary->setAlignment(Qt::AlignCenter);
  summary->setWordWrap(true);
  column->addWidget(summary);
  column->addSpacing(m.summaryGap);
}

void ShareCreatedPanel::addCopyButtons(QVBoxLayout* column) {
  const ShareMetrics& m = kShareMetrics;
  auto* buttons = new QWidget(this);
  auto* flow = new FlowLayout(m.buttonGap, m.buttonGap, buttons);
  // A copy of the outlined metrics, so the smaller icon stays limited to these two buttons.
  ButtonMetrics small = buttonMetrics(ButtonKind::outlined);
  small.iconSize = m.copyIcon;
  copyCode = new Button(ButtonKind::outlined, QStringLiteral("Kopieer code"), buttons);
  copyCode->setObjectName(QStringLiteral("share-copy-code"));
  copyCode->setMetrics(small);
  flow->addWidget(copyCode);
  copyLink = new Button(ButtonKind::outlined, QStringLiteral("Kopieer link"), buttons);
  copyLink->setObjectName(QStringLiteral("share-copy-link"));
  copyLink->setMetrics(small);
  flow->addWidget(copyLink);
  // The buttons sit in their own widget, where the flow layout can wrap them; equal stretches on
  // both sides keep that widget centred.
  auto* centred = new QHBoxLayout;
  centred->addStretch(1);
  centred->addWidget(buttons);
  centred->addStretch(1);
  column->addLayout(centred);
  column->addSpacing(m.buttonsGap);
}

void ShareCreatedPanel::addQr(QVBoxLayout* column) {
  const ShareMetrics& m = kShareMetrics;
  _qrBox = new QWidget(this);
  _qrBox->setObjectName(QStringLiteral("share-qr-box"));
  auto* box = new QVBoxLayout(_qrBox);
  box->setContentsMargins(m.qrInset, m.qrInset, m.qrInset, m.qrInset);
  qr = new InviteQr(_qrBox);
  qr->setObjectName(QStringLiteral("share-qr"));
  box->addWidget(qr);
  // Lets the panel paint the white background in eventFilter(), so the box can stay a plain
  // QWidget. The filter goes on after _qrBox is set, as eventFilter() compares against it.
  _qrBox->installEventFilter(this);
  column->addWidget(_qrBox, 0, Qt::AlignHCenter);
  column->addSpacing(m.qrGap);
}

void ShareCreatedPanel::addNotes(QVBoxLayout* column) {
  const ShareMetrics& m = kShareMetrics;
  auto* scan = shareMutedSmall(QStringLiteral("Scan met de camera van een telefoon"), this);
  scan->setAlignment(Qt::AlignCenter);
  column->addWidget(scan);
  column->addSpacing(m.scanGap);
  auto* once = shareMutedSmall(
      QStringLiteral("Deze code zie je maar één keer: de server bewaart hem niet. Deel hem nu, of maak later een "
                     "nieuwe."),
      this);
  once->setWordWrap(true);
  column->addWidget(once);
}

// Leaves the copy buttons as showCopied() last set them.
void ShareCreatedPanel::present(const NewInvite& made) {
  code->setText(made.code());
  summary->setText(shareCreatedSummary(made.invite()));
  qr->setLink(made.link());
}

// Sets both buttons on each call, so at most one reads "Gekopieerd"; a value other than 1 or 2
// resets both. The texts differ in width, hence the updateGeometry() calls.
void ShareCreatedPanel::showCopied(int which) {
  copyCode->setText(which == 1 ? QStringLiteral("Gekopieerd") : QStringLiteral("Kopieer code"));
  copyCode->setGlyph(which == 1 ? Icon::check : Icon::copy);
  copyLink->setText(which == 2 ? QStringLiteral("Gekopieerd") : QStringLiteral("Kopieer link"));
  copyLink->setGlyph(which == 2 ? Icon::check : Icon::link);
  copyCode->updateGeometry();
  copyLink->updateGeometry();
}

// Paints under the QR code and then lets the event go on to the box as usual. The painter lives
// inside the if block, so it has ended before the box handles its own paint event. The inset of 10
// keeps the square code clear of the corners: a radius of 14 cuts off only about 4 along the
// diagonal.
bool ShareCreatedPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _qrBox && event->type() == QEvent::Paint) {
    QPainter p(_qrBox);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The code's own white, in every theme.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(_qrBox->rect()), kShareMetrics.qrRadius, kShareMetrics.qrRadius);
  }
  return QWidget::eventFilter(watched, event);
}

void ShareCreatedPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(AppPalette::of(this).sunken);
  p.drawRoundedRect(QRectF(rect()), kShareMetrics.panelRadius, kShareMetrics.panelRadius);
}

}  // namespace quorvel
