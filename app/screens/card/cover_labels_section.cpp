/*
 * Draws the cover picker and the label chips of a card and turns clicks on them into card edits.
 * Each section has a render() that keeps the card for later clicks and leaves its widgets alone
 * when nothing it shows has changed. A click on a colour or a confirmed link goes out through
 * send(), a click on a label through edit(), and "+ label" first opens a dialog for the name. The
 * click itself neither moves the ring nor recolours a chip: both follow the card that render() was
 * given.
 */
#include "app/screens/card/cover_labels_section.h"

#include "app/screens/card/card_rules.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/cover_loader_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "app/widgets/text/typed_text.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <utility>

namespace quorvel {

// One round cover dot: a board colour, or the image-link choice.
class CardSheetCoverDot final : public FocusRingButton {
public:
  CardSheetCoverDot(int colorIndex, QWidget* parent) : FocusRingButton(parent), _index(colorIndex) {
    setFixedSize(kCardSheet.dot, kCardSheet.dot);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Checked: the ring of the card's colour, or of its image on the image link's dot.
    setCheckable(true);
  }
  void setRinged(bool ringed) {
    setChecked(ringed);
    setAccessibleDescription(ringed ? QStringLiteral("Gekozen") : QString());
  }
  // The image link's dot: the chosen picture in it, once loaded; none for the plain icon.
  void setPicture(QImage picture) {
    _picture = std::move(picture);
    update();
  }
  bool showsPicture() const { return !_picture.isNull(); }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (_index < 0 && !_picture.isNull()) {
      paintPicture(p, shape);
    } else if (_index < 0) {
      p.setPen(QPen(palette.line, 1));
      p.setBrush(palette.sunken);
      p.drawEllipse(shape);
      paintIcon(p, shape.adjusted(7, 7, -7, -7), Icon::image, isChecked() ? IconFace::fill : IconFace::regular,
                isChecked() ? palette.ink : palette.muted);
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(palette.boardColors.value(_index));
      p.drawEllipse(shape);
    }
    if (isChecked()) {
      // The pen is centred on its path, so the path moves in by half the ring's width to keep the
      // outer edge on the dot's own edge. A ring 2 wide would be inset by 1.
      p.setPen(QPen(palette.ink, kCardSheet.ring));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(
          shape.adjusted(kCardSheet.ring / 2, kCardSheet.ring / 2, -kCardSheet.ring / 2, -kCardSheet.ring / 2));
    }
    if (showsFocusRing(this)) paintFocusRing(p, shape, shape.height() / 2, palette.accent);
  }

  // A click on a checkable button normally flips its checked state through this call. Left empty,
  // it keeps the ring under the control of setRinged(), so a dot is not ringed before the card has
  // that cover, nor when the image dot merely opens the link row.
  void nextCheckState() override {}

private:
  void paintPicture(QPainter& p, const QRectF& shape) const {
    QPainterPath circle;
    circle.addEllipse(shape);
    // Saved and restored so that the circular clip does not apply to the rings painted after the
    // picture.
    p.save();
    p.setClipPath(circle);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Filled, its middle kept, as the tile shows it.
    const QSizeF fitted = QSizeF(_picture.size()).scaled(shape.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(shape.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), _picture);
    p.restore();
  }

  // The position in the palette's board colours; a negative value marks the image link's dot.
  int _index;
  QImage _picture;
};

namespace {

// "Nieuw label": a name, or none.
class CardSheetLabelDialog final : public DialogSurface {
public:
  explicit CardSheetLabelDialog(const QString& typed) {
    setObjectName(QStringLiteral("new-label-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Nieuw label"), QStringLiteral("new-label-heading"), 24, 16);
    name = new TextField(QString(), TextField::Mode::text, this);
    name->setObjectName(QStringLiteral("new-label-name"));
    name->setHint(QStringLiteral("Naam"));
    fitWidth(name, 320);
    name->setText(typed);
    column->addWidget(name);
    column->addSpacing(20);
    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Aanmaken"));
    actions.cancel->setObjectName(QStringLiteral("new-label-cancel"));
    actions.confirm->setObjectName(QStringLiteral("new-label-create"));
    connect(actions.cancel, &QAbstractButton::clicked, this, [this] { closeDialog(this); });
    // The result has to be a QString, the type createLabel() asks showDialog() for. It may be
    // empty here: newLabelName() decides afterwards whether it counts as a name.
    connect(actions.confirm, &QAbstractButton::clicked, this,
            [this] { closeDialog(this, QVariant::fromValue(name->text().trimmed())); });
  }
  TextField* name;
};

// Shared by sizeHint() and paintEvent(), so a chip is measured in the same font it is drawn in.
QFont cardSheetChipFont() { return textFont(kCardSheet.labelChipText); }

}  // namespace

CardCoverSection::CardCoverSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent)
    : CardSection(context, boardId, origin, parent) {
  setObjectName(QStringLiteral("cover-picker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kCardSheet.headingGap);
  auto* header = new QHBoxLayout;
  header->addWidget(cardSheetHeading(QStringLiteral("Cover"), QStringLiteral("cover-heading"), this), 1);
  _none = new Button(ButtonKind::text, QStringLiteral("Geen cover"), this);
  _none->setObjectName(QStringLiteral("cover-none"));
  _none->setTone(Tone::muted);
  header->addWidget(_none);
  column->addLayout(header);
  column->addWidget(makeDots());
  column->addWidget(makeLinkRow());

  connect(&context.theme, &ThemeManager::paletteChanged, this, [this] { ringDots(); });
  connect(_none, &QAbstractButton::clicked, this, [this] { send(noCoverChoice(), "removing the cover"); });
  connect(_imageDot, &QAbstractButton::clicked, this, [this] {
    // The dot only opens or closes the link row; the cover changes in confirmLink(). The focus
    // moves to the field on opening alone.
    _linkRow->setVisible(!_linkRow->isVisible());
    if (_linkRow->isVisible()) _link->lineEdit()->setFocus(Qt::OtherFocusReason);
  });
  connect(_confirm, &QAbstractButton::clicked, this, [this] { confirmLink(); });
  connect(_link, &TextField::submitted, this, [this] { confirmLink(); });
  connect(_link, &TextField::textChanged, this, [this] { _link->setError(QString()); });
}

QWidget* CardCoverSection::makeDots() {
  auto* dots = new QWidget(this);
  auto* flow = new FlowLayout(kCardSheet.dotGap, kCardSheet.dotGap, dots);
  flow->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 6; ++i) {
    auto* dot = new CardSheetCoverDot(i, dots);
    dot->setObjectName(QStringLiteral("cover-color-") + QString::number(i));
    // As the new-board dialog names its colours.
    dot->setAccessibleName(QStringLiteral("Kleur %1").arg(i + 1));
    flow->addWidget(dot);
    _dots.append(dot);
    connect(dot, &QAbstractButton::clicked, this, [this, i] {
      // The colours are read at the click rather than captured, because the theme may have changed
      // since the dot was made. The index is checked against the list, and before the first
      // render() there is no card to change.
      const QList<QColor>& colors = AppPalette::of(this).boardColors;
      if (card() && i < colors.size()) send(coverColorChoice(colors[i]), "choosing a cover colour");
    });
  }
  _imageDot = new CardSheetCoverDot(-1, dots);
  _imageDot->setObjectName(QStringLiteral("cover-image"));
  _imageDot->setToolTip(QStringLiteral("Afbeeldingslink"));
  flow->addWidget(_imageDot);
  return dots;
}

QWidget* CardCoverSection::makeLinkRow() {
  _linkRow = new QWidget(this);
  auto* link = new QHBoxLayout(_linkRow);
  link->setContentsMargins(0, 0, 0, 0);
  _link = new TextField(QString(), TextField::Mode::text, _linkRow);
  _link->setObjectName(QStringLiteral("cover-link"));
  _link->setHint(QStringLiteral("https://... (afbeeldingslink)"));
  // One character over the limit still fits, so an address that is too long can be told from one
  // that exactly reaches the limit, instead of being cut off silently.
  _link->setMaxLength(kCoverLinkMaxLength + 1);
  link->addWidget(_link, 1);
  _confirm = new Button(Icon::check, QStringLiteral("Bevestigen"), _linkRow);
  _confirm->setObjectName(QStringLiteral("cover-link-confirm"));
  _confirm->setTone(Tone::accent);
  link->addWidget(_confirm, 0, Qt::AlignTop);
  _linkRow->hide();
  return _linkRow;
}

void CardCoverSection::render(const QuorvelCard& shown) {
  // Both flags compare with the card of the previous render(), so they must be worked out before
  // keep() replaces it. The new card is kept even when its cover is the same, as other fields may
  // differ.
  const bool first = !card();
  const bool same =
      !first && card()->coverColor() == shown.coverColor() && card()->coverImageUrl() == shown.coverImageUrl();
  // Shown to editors only.
  keep(shown, true);
  if (same) return;
  rendered();
  // Filled once: later cover changes leave the typed address alone.
  if (first) _link->setText(shown.coverImageUrl().value_or(QString()));
  _none->setVisible(coverKind(shown) != CoverKind::none);
  ringDots();
}

void CardCoverSection::ringDots() {
  const std::optional<QuorvelCard>& shown = card();
  // -1 matches no index in the loop below, so it clears the ring from all colour dots. That is
  // also the outcome when the palette changes before a card has been rendered.
  const int ringed = shown ? ringedCoverDot(AppPalette::of(this).boardColors, *shown) : -1;
  for (int i = 0; i < _dots.size(); ++i) _dots[i]->setRinged(i == ringed);
  const bool image = shown && coverKind(*shown) == CoverKind::image;
  _imageDot->setRinged(image);
  // Cheap to repeat on a palette change: showPicture() returns at once when the address is the
  // same.
  showPicture(image ? shown->coverImageUrl().value_or(QString()) : QString());
}

// In visual order. The link field and its button are listed even while their row is hidden.
QList<QWidget*> CardCoverSection::tabStops() const {
  QList<QWidget*> stops{_none};
  for (CardSheetCoverDot* dot : _dots) stops.append(dot);
  stops << _imageDot << _link->lineEdit() << _confirm;
  return stops;
}

// The picture of the card's image cover in the image link's dot; the icon while it loads, when it
// cannot be loaded, and for a colour cover.
void CardCoverSection::showPicture(const QString& address) {
  if (address == _pictureAddress) return;
  // Stored before the load starts because the callback compares against it. If the cover changes
  // from picture A to picture B while A is loading, A's late answer finds B's address here and is
  // dropped.
  _pictureAddress = address;
  _imageDot->setPicture({});
  if (address.isEmpty()) return;
  loadCover(context().state, address, this, [this, address](const QImage& image) {
    if (address == _pictureAddress) _imageDot->setPicture(image);
  });
}

void CardCoverSection::confirmLink() {
  const CoverLinkAnswer answer = coverLinkChoice(_link->text());
  if (!answer.details) {
    _link->setError(answer.reason);
    return;
  }
  send(*answer.details, "setting a cover image");
  // The field goes with its row: the focus stays in the cover section, on the image choice.
  if (_linkRow->isAncestorOf(QApplication::focusWidget())) _imageDot->setFocus(Qt::OtherFocusReason);
  // Hidden last: once the row is gone its field no longer has the focus, and the check above would
  // find nothing to move.
  _linkRow->hide();
}

CardSheetLabelChip::CardSheetLabelChip(QWidget* parent) : FocusRingButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CardSheetLabelChip::present(const CardSheetLabelEntry& entry) {
  _entry = entry;
  setText(entry.id.isEmpty() ? QStringLiteral("+ label") : entry.name);
  setEnabled(entry.enabled);
  setCursor(entry.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // A new name can change the chip's width, so the layout has to ask for sizeHint() again;
  // update() alone would only repaint it at the old size.
  updateGeometry();
  update();
}

QSize CardSheetLabelChip::sizeHint() const { return optionChipSize(text(), cardSheetChipFont(), _advance); }

void CardSheetLabelChip::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in, the 1 wide outline of "+ label" covers whole pixels and stays inside the
  // widget.
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = shape.height() / 2;
  QColor text = palette.muted;
  if (_entry.id.isEmpty()) {
    p.setPen(QPen(palette.line, 1));
    p.setBrush(Qt::NoBrush);
  } else if (_entry.attached) {
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(boardColorOf(_entry.color), kCardSheet.labelChipOpacity));
    text = AppPalette::onBoardColor();
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(palette.sunken);
  }
  p.drawRoundedRect(shape, radius, radius);
  if (showsFocusRing(this)) paintFocusRing(p, shape, radius, palette.accent);
  p.setPen(text);
  p.setFont(cardSheetChipFont());
  p.drawText(shape, Qt::AlignCenter, this->text());
}

CardLabelsSection::CardLabelsSection(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent)
    : CardSection(context, boardId, origin, parent),
      _chips({.key = [](const CardSheetLabelEntry& e) { return e.id; },
              .make = [this](const CardSheetLabelEntry& e) { return makeChip(e); },
              .update = [](CardSheetLabelChip* chip, const CardSheetLabelEntry& e) { chip->present(e); },
              .same = [](const CardSheetLabelEntry& a, const CardSheetLabelEntry& b) { return a == b; }}) {
  setObjectName(QStringLiteral("label-picker"));
  auto* flow = new FlowLayout(kCardSheet.chipGapX, kCardSheet.chipGapY, this);
  flow->setContentsMargins(0, 0, 0, 0);
  _chips.setLayout(flow);
}

void CardLabelsSection::render(const QList<QuorvelLabel>& labels, const QuorvelCard& shown, bool editable) {
  // Comes before the early return below: the click handlers read card() and canEdit(), which must
  // be current even when the chips look the same.
  keep(shown, editable);
  QList<CardSheetLabelEntry> entries;
  for (const QuorvelLabel& label : shownLabels(labels, shown, editable))
    entries.append({label.id(), label.name(), label.color(), shown.labelIds().contains(label.id()), editable});
  // Its empty id doubles as its key in _chips, so there can be only one such entry. Added last, it
  // follows the board's labels.
  if (editable) entries.append({QString(), QString(), QString(), false, true});
  if (entries == _entries) return;
  _entries = entries;
  rendered();
  _chips.sync(entries);
  setVisible(!entries.isEmpty());
}

QList<QWidget*> CardLabelsSection::tabStops() const {
  QList<QWidget*> stops;
  for (CardSheetLabelChip* chip : _chips.children()) stops.append(chip);
  return stops;
}

CardSheetLabelChip* CardLabelsSection::makeChip(const CardSheetLabelEntry& entry) {
  auto* chip = new CardSheetLabelChip(this);
  chip->setObjectName(entry.id.isEmpty() ? QStringLiteral("label-add") : QStringLiteral("label-") + entry.id);
  chip->present(entry);
  // Captures the chip rather than the entry, because present() may give it a newer one later. The
  // right to edit and the card are checked at the click for the same reason.
  connect(chip, &QAbstractButton::clicked, this, [this, chip] {
    if (!canEdit() || !card()) return;
    const QString id = chip->entry().id;
    if (id.isEmpty()) {
      detach(createLabel(), "making a label");
    } else {
      edit(board().toggleLabel(card()->id(), id), "toggling a label");
    }
  });
  return chip;
}

// `typed` is taken by value so that the coroutine owns it across its suspension. The section can
// be destroyed while the dialog is open, so `self` is tested before any member is used again. A
// cancelled dialog or a name that newLabelName() rejects ends it without an edit.
QCoro::Task<void> CardLabelsSection::createLabel(QString typed) {
  QPointer<CardLabelsSection> self(this);
  auto* dialog = new CardSheetLabelDialog(typed);
  const std::optional<QString> answer =
      co_await showDialog<QString>(context().navigator, dialog, {.autofocus = dialog->name->lineEdit()});
  if (!self || !answer) co_return;
  const std::optional<QString> name = newLabelName(*answer);
  if (!name) co_return;
  const QString color = newLabelColor(AppPalette::of(this).boardColors, context().now().toMSecsSinceEpoch());
  // A refused name goes through askAgain() back into createLabel(), which opens the dialog with
  // that name filled in; this can repeat until a name is accepted or the user cancels. The
  // callback holds its own copy of the name, since this coroutine may have finished by then.
  edit(withOutcome(board().createLabel(*name, color),
                   [self, refused = *name] {
                     if (self) detach(self->askAgain(refused), "asking again for a refused label");
                   }),
       "making a label");
}

QCoro::Task<void> CardLabelsSection::askAgain(QString refused) {
  QPointer<CardLabelsSection> self(this);
  const bool onTop = co_await whenOnTop(this, context().navigator);
  // Checked again after the wait, during which the section may have gone or the user may have lost
  // the right to edit.
  if (!self || !onTop || !canEdit()) co_return;
  co_await createLabel(std::move(refused));
}

}  // namespace quorvel
