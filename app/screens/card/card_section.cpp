/*
 * Gives the parts of the card sheet their common ground. keep stores the card and the right to
 * edit; send and edit then pass changes to card_edits with the board id and the widget on which a
 * failure is told. Until keep has run, send drops what it is given. The heading and the row icon
 * are small pieces for laying out the parts.
 */
#include "app/screens/card/card_section.h"

#include "app/screens/card/card_edits.h"
#include "app/state/board_workspace_notifier.h"
#include "app/theme/app_palette.h"
#include "app/widgets/text/plain_label.h"
#include "platform/provider_container.h"

#include <QPainter>

#include <utility>

namespace quorvel {

CardSection::CardSection(ScreenContext& context, QString boardId, QWidget* origin, QWidget* parent)
    : QWidget(parent), _context(context), _boardId(std::move(boardId)), _origin(origin) {}

void CardSection::keep(const QuorvelCard& card, bool canEdit) {
  _card = card;
  _canEdit = canEdit;
}

BoardWorkspaceNotifier& CardSection::board() const {
  return *_context.state.notifier(boardWorkspaceProvider(_boardId));
}

// The QPointer turns null when the page is destroyed, and from then on the part itself is used.
QWidget* CardSection::failureOrigin() { return _origin ? _origin.data() : this; }

void CardSection::send(CardDetails details, const char* what) {
  if (!_card) return;
  runCardUpdate(_context, failureOrigin(), _boardId, _card->id(), std::move(details), what);
}

void CardSection::edit(QCoro::Task<void> task, const char* what) {
  runBoardEdit(_context, failureOrigin(), _boardId, std::move(task), what);
}

PlainLabel* cardSheetHeading(const QString& text, const QString& key, QWidget* parent) {
  auto* heading = new PlainLabel(text, TextStyle::titleSmall, Tone::muted, parent);
  heading->setObjectName(key);
  return heading;
}

CardSheetRowIcon::CardSheetRowIcon(Icon icon, QWidget* parent) : QWidget(parent), _icon(icon) {
  setFixedSize(kCardSheet.rowIcon, kCardSheet.rowIcon);
}

void CardSheetRowIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The colour is looked up at each paint, so a changed palette shows with the next repaint.
  paintIcon(p, QRectF(rect()), _icon, IconFace::regular, AppPalette::of(this).muted);
}

}  // namespace quorvel
