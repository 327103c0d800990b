/*
 * Builds the form for a new board and hands its answer back to the awaiting caller. Two rows of
 * buttons, colour dots and template chips, behave as single-choice groups: a click goes to
 * chooseColor or chooseTemplate, which stores an index and then sets the checked state of the
 * whole row from it. The chosen colour also becomes the fill of the chips. "Aanmaken" closes the
 * dialog with the value of choice(), which is read from the text field and the two indices, while
 * "Annuleren" closes it without a value.
 */
#include "app/screens/boards/new_board_dialog.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace quorvel {

namespace {

struct NewBoardDialogMetrics {
  int contentWidth = 360;
  int padding = 24;
  int titleGap = 16;
  int sectionGap = 16;
  int headingGap = 8;
  int actionsGap = 20;
  int dot = 28;
  double ring = 2;
  double ringGap = 2;
  int dotSpacing = 10;
  int chipSpacing = 8;
  double chosenOpacity = 0.85;
};
constexpr NewBoardDialogMetrics kNewBoardDialog;

// One board colour as a circle; the chosen one has a ring in the ink colour.
class BoardColorDot final : public FocusRingButton {
public:
  BoardColorDot(const QColor& color, QWidget* parent) : FocusRingButton(parent), _color(color) {
    setFixedSize(kNewBoardDialog.dot, kNewBoardDialog.dot);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }
  QColor color() const { return _color; }

protected:
  // QAbstractButton would toggle a checkable button on click, so a second click on the chosen dot
  // would leave no colour chosen. With this empty, the checked state changes only through
  // setChecked(), which chooseColor calls for the whole row.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    // The widget stays 28 wide in both states, so choosing a dot does not shift the row. A chosen
    // disc is inset by 2 + 2 = 4 on each side and is drawn 20 across.
    const double inset = isChecked() ? kNewBoardDialog.ring + kNewBoardDialog.ringGap : 0;
    p.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    if (isChecked()) {
      // A pen is centred on its path. Moving the path in by half the ring's width, 1, keeps the
      // whole stroke inside the widget: the ring takes 0 to 2 from the edge, the gap 2 to 4, and
      // the disc starts at 4.
      const double half = kNewBoardDialog.ring / 2;
      p.setPen(QPen(palette.ink, kNewBoardDialog.ring));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(box.adjusted(half, half, -half, -half));
    }
    // The chosen dot already carries a ring in the same ink colour, so only an unchosen one draws
    // the focus ring.
    if (hasKeyboardFocus() && !isChecked()) paintFocusRing(p, box, box.height() / 2, palette.ink);
  }

private:
  QColor _color;
};

// A template choice: filled with the chosen colour when chosen, sunken otherwise.
class TemplateChip final : public FocusRingButton {
public:
  TemplateChip(const QString& label, QWidget* parent) : FocusRingButton(parent) {
    setText(label);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Makes Qt repaint the chip when the pointer enters or leaves, which the underMouse() branch
    // in paintEvent depends on.
    setAttribute(Qt::WA_Hover);
  }
  // Called for every chip, chosen or not, so a chip that is chosen later already has the current
  // board colour.
  void setFill(const QColor& color) {
    _fill = color;
    update();
  }
  // Rounded up so the label is not cut by a fraction of a pixel. The size policy is Fixed, so a
  // layout gives the chip exactly this size.
  QSize sizeHint() const override {
    const QFontMetricsF metrics(labelFont());
    return {int(std::ceil(2 * _m.paddingX + metrics.horizontalAdvance(text()))),
            int(std::ceil(2 * _m.paddingY + metrics.height()))};
  }

protected:
  // As with the dots, a click must not toggle the chip by itself; chooseTemplate sets the state of
  // the whole row.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    const bool chosen = isChecked();
    const QColor content = chosen ? AppPalette::onBoardColor() : palette.muted;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(chosen ? withOpacity(_fill, kNewBoardDialog.chosenOpacity) : palette.sunken);
    p.drawRoundedRect(shape, radius, radius);
    const StateLayer layer;
    // The hover or press layer goes over the fill and under the label, tinted with the label's
    // colour. Pressed wins when both hold.
    if (isDown() || underMouse()) {
      p.setBrush(withOpacity(content, isDown() ? layer.pressed : layer.hover));
      p.drawRoundedRect(shape, radius, radius);
    }
    if (hasKeyboardFocus()) paintFocusRing(p, shape, radius, chosen ? palette.ink : palette.accent);
    p.setPen(content);
    p.setFont(labelFont());
    p.drawText(shape, Qt::AlignCenter, text());
  }

private:
  QFont labelFont() const { return textFont(_m.label); }
  OptionChipMetrics _m;
  QColor _fill;
};

// The field and the two buttons are public because showNewBoardDialog connects them and picks the
// first focus. The constructor needs at least one palette colour and one template, since it
// chooses index 0 of both.
class NewBoardDialog final : public DialogSurface {
public:
  explicit NewBoardDialog(const AppPalette& palette) {
    setObjectName(QStringLiteral("new-board-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Nieuw bord"), QStringLiteral("new-board-title"),
                                       kNewBoardDialog.padding, kNewBoardDialog.titleGap);

    name = new TextField(QString(), TextField::Mode::text, this);
    name->setObjectName(QStringLiteral("new-board-name"));
    name->setHint(QStringLiteral("Naam"));
    fitWidth(name, kNewBoardDialog.contentWidth);
    column->addWidget(name);
    column->addSpacing(kNewBoardDialog.sectionGap);

    auto* colors = new QHBoxLayout;
    colors->setSpacing(kNewBoardDialog.dotSpacing);
    for (int i = 0; i < palette.boardColors.size(); ++i) {
      auto* dot = new BoardColorDot(palette.boardColors[i], this);
      dot->setObjectName(QStringLiteral("board-color-%1").arg(i));
      dot->setAccessibleName(QStringLiteral("Kleur %1").arg(i + 1));
      colors->addWidget(dot);
      _dots.append(dot);
      // The index is captured by value and equals the dot's position in _dots, because dots are
      // appended in palette order.
      QObject::connect(dot, &QAbstractButton::clicked, this, [this, i] { chooseColor(i); });
    }
    colors->addStretch(1);
    column->addLayout(colors);
    column->addSpacing(kNewBoardDialog.sectionGap);

    column->addWidget(new PlainLabel(QStringLiteral("Sjabloon"), TextStyle::title, Tone::ink, this));
    column->addSpacing(kNewBoardDialog.headingGap);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(kNewBoardDialog.chipSpacing);
    for (int i = 0; i < boardTemplates().size(); ++i) {
      auto* chip = new TemplateChip(boardTemplates()[i].name(), this);
      chip->setObjectName(QStringLiteral("template-chip-%1").arg(i));
      chips->addWidget(chip);
      _chips.append(chip);
      QObject::connect(chip, &QAbstractButton::clicked, this, [this, i] { chooseTemplate(i); });
    }
    chips->addStretch(1);
    column->addLayout(chips);
    column->addSpacing(kNewBoardDialog.actionsGap);

    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Aanmaken"));
    cancel = actions.cancel;
    cancel->setObjectName(QStringLiteral("new-board-cancel"));
    create = actions.confirm;
    create->setObjectName(QStringLiteral("new-board-create"));

    // Must come after both rows are built: chooseColor reads _dots and passes the fill on to every
    // chip in _chips.
    chooseColor(0);
    chooseTemplate(0);
  }

  // Colour and template are looked up by value, the template by its name. Without a match the
  // constructor's choice of index 0 stays.
  void startFrom(const NewBoardChoice& start) {
    name->setText(start.name);
    for (int i = 0; i < _dots.size(); ++i) {
      if (_dots[i]->color() == start.color) chooseColor(i);
    }
    for (int i = 0; i < boardTemplates().size(); ++i) {
      if (boardTemplates()[i].name() == start.boardTemplate.name()) chooseTemplate(i);
    }
  }

  // A name made only of spaces comes back as an empty string.
  NewBoardChoice choice() const {
    return {name->text().trimmed(), _dots[_color]->color(), boardTemplates()[_template]};
  }

  TextField* name;
  Button* cancel;
  Button* create;

private:
  // The index must be valid for _dots. Every dot is set, not just the new one, so that the earlier
  // choice is cleared.
  void chooseColor(int index) {
    _color = index;
    for (int i = 0; i < _dots.size(); ++i) _dots[i]->setChecked(i == index);
    for (TemplateChip* chip : _chips) chip->setFill(_dots[index]->color());
  }
  void chooseTemplate(int index) {
    _template = index;
    for (int i = 0; i < _chips.size(); ++i) _chips[i]->setChecked(i == index);
  }

  QList<BoardColorDot*> _dots;
  QList<TemplateChip*> _chips;
  // Positions in _dots and in boardTemplates(); the checked states of the buttons follow these
  // two.
  int _color = 0;
  int _template = 0;
};

}  // namespace

// This is a plain function that returns showDialog's task, not a coroutine. The dialog is built
// and `start` is read before it returns, so a temporary may be passed for `start`.
QCoro::Task<std::optional<NewBoardChoice>> showNewBoardDialog(ScreenContext context,
                                                              const std::optional<NewBoardChoice>& start) {
  // The target palette, not one passing by during a theme change.
  auto* dialog = new NewBoardDialog(context.theme.isDark() ? AppPalette::dark() : AppPalette::light());
  if (start) dialog->startFrom(*start);
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  // The type put in the QVariant has to stay the one showDialog is instantiated with below.
  QObject::connect(dialog->create, &QAbstractButton::clicked, dialog,
                   [dialog] { closeDialog(dialog, QVariant::fromValue(dialog->choice())); });
  return showDialog<NewBoardChoice>(context.navigator, dialog, {.autofocus = dialog->name->lineEdit()});
}

}  // namespace quorvel
