/*
 * Lets the user edit a card's title and description in place and sends each as a whole. render()
 * brings the card's text into the field and sendIfChanged() takes typed text out, handing it to
 * the shared sendText(). Two things protect typing from being overwritten or sent needlessly:
 * _shown remembers what the field last showed of the card, and the numbers of refused and
 * completed sends tell whether a refused text is still being held.
 */
#include "app/screens/card/title_section.h"

#include "app/state/board_workspace_notifier.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_area.h"
#include "app/widgets/text/typed_text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace quorvel {

void CardTextSection::pressedAt(QWidget* target) {
  QWidget* typed = field();
  // A press on a child of the field, such as the inner editor of a text area, counts as inside. A
  // null target counts as elsewhere and sends.
  if (fieldHasFocus() && !(target && (target == typed || typed->isAncestorOf(target)))) sendIfChanged();
}

void CardTextSection::leftByPress(QObject* watched) {
  // Other watched objects may be reported too; only the field's own editor counts.
  if (watched == editor()) sendIfChanged();
}

void CardTextSection::sendText(CardDetails details, const char* what) {
  if (!card()) return;
  // Numbers the sends, since answers may arrive out of order. If send 1 is refused after send 2
  // went through, _refusedAt is 1 and _doneAt 2, so nothing is held; if 2 is refused after 1 went
  // through, the text is. std::max keeps a late answer from lowering either number.
  const int send = ++_sent;
  // The answer may come after the section is gone.
  QPointer<CardTextSection> self(this);
  edit(withOutcome(
           board().updateCardDetails(card()->id(), std::move(details)),
           [self, send] {
             if (self) self->_refusedAt = std::max(self->_refusedAt, send);
           },
           [self, send] {
             if (self) self->_doneAt = std::max(self->_doneAt, send);
           }),
       what);
}

CardTitleSection::CardTitleSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent)
    : CardTextSection(context, boardId, origin, parent) {
  // As tall as its line, like the field alone.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  _line = new QLineEdit(this);
  _line->setObjectName(QStringLiteral("card-title"));
  _line->setPlaceholderText(QStringLiteral("Titel"));
  _line->setAccessibleName(QStringLiteral("Titel"));
  keepOneLine(_line);
  // A title holds whatever the server holds, beyond the line editor's default of 32,767.
  _line->setMaxLength(std::numeric_limits<int>::max());
  _line->setFrame(false);
  _line->setFont(textFont(TextStyle::headlineLarge));
  QPalette titlePalette = _line->palette();
  // A transparent base lets the sheet's background show through the field.
  titlePalette.setColor(QPalette::Base, Qt::transparent);
  _line->setPalette(titlePalette);
  column->addWidget(_line);
  connect(_line, &QLineEdit::returnPressed, this, [this] { sendIfChanged(); });
}

void CardTitleSection::render(const QuorvelCard& shown, bool editable) {
  // Has to be read before keep(), which stores the card. The first call fills the field whatever
  // its focus; later ones leave it alone while the user is in it or a refused text is held.
  const bool first = !card();
  if (first) _line->setText(shown.title());
  if (first || canEdit() != editable) _line->setReadOnly(!editable);
  keep(shown, editable);
  if (!held() && !_line->hasFocus()) {
    // Set only when different, because QLineEdit::setText() clears the selection and undo history
    // and moves the cursor to the end.
    if (_line->text() != shown.title()) _line->setText(shown.title());
    // Read back from the field, not taken from the card, so that any difference in how the field
    // holds the text does not count as an edit.
    _shown = _line->text();
  }
}

// A field may show a title with a line break on one line: only a text that differs from the card's
// is sent.
void CardTitleSection::sendIfChanged() {
  if (!card() || !canEdit() || _line->text() == _shown) return;
  // Compared with the card again in its one-line form, as that is the text that would be sent.
  const QString text = oneLine(_line->text());
  if (text == card()->title()) return;
  // A card keeps a title: an emptied one is not sent, the field shows the card's again.
  if (text.trimmed().isEmpty()) {
    _line->setText(card()->title());
    return;
  }
  CardDetails details;
  details.title = text;
  sendText(std::move(details), "changing the title");
}

QWidget* CardTitleSection::field() const { return _line; }

QObject* CardTitleSection::editor() const { return _line; }

bool CardTitleSection::fieldHasFocus() const { return _line->hasFocus(); }

CardDescriptionSection::CardDescriptionSection(ScreenContext& context, const QString& boardId, QWidget* origin,
                                               QWidget* parent)
    : CardTextSection(context, boardId, origin, parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kCardSheet.headingGap);
  column->addWidget(cardSheetHeading(QStringLiteral("Beschrijving"), QStringLiteral("description-heading"), this));
  _area = new TextArea(this, {.style = TextStyle::body, .minLines = 1, .maxLines = 4});
  _area->setObjectName(QStringLiteral("card-description"));
  column->addWidget(_area);
  connect(_area, &TextArea::submitted, this, [this](const QString&) { sendIfChanged(); });
}

void CardDescriptionSection::render(const QuorvelCard& shown, bool editable) {
  const bool first = !card();
  if (first) _area->setText(shown.description().value_or(QString()));
  if (first || canEdit() != editable) {
    _area->setReadOnly(!editable);
    _area->setHint(editable ? QStringLiteral("Voeg details toe...") : QStringLiteral("Geen beschrijving"));
  }
  keep(shown, editable);
  if (!held()) {
    _area->showText(shown.description().value_or(QString()));
    // Not refreshed while the user is in the field, so that typed text still counts as a change
    // from what was shown.
    if (!_area->isFocused()) _shown = _area->text();
  }
}

void CardDescriptionSection::sendIfChanged() {
  const QString text = _area->text();
  // A missing description counts as an empty one, so an empty field on such a card sends nothing.
  // Emptying an existing description is sent, unlike an emptied title.
  if (!card() || !canEdit() || text == _shown || text == card()->description().value_or(QString())) return;
  CardDetails details;
  details.description = text;
  sendText(std::move(details), "changing the description");
}

QWidget* CardDescriptionSection::field() const { return _area; }

// The focus goes to a widget inside the text area, so leftByPress() has to compare with that one;
// for the title, field and editor are the same.
QObject* CardDescriptionSection::editor() const { return _area->editor(); }

bool CardDescriptionSection::fieldHasFocus() const { return _area->isFocused(); }

}  // namespace quorvel
