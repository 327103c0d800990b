/*
 * Draws a rounded input box with a floating label around one of three editors, which the mode
 * picks once in the constructor and every accessor then finds through a null check. Text and focus
 * changes in the editor come back through signals and the event filter to refreshLabel, which sets
 * the hint and moves the tween that paintEvent reads. Layout, painting and the size queries share
 * boxHeight and its helpers, so a change to one of those measures moves all three together. A
 * change that can alter the height calls updateGeometry for the parent's layout as well as
 * layoutChildren for the field's own children.
 */
#include "app/widgets/text/text_field.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QValidator>
#include <cmath>

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/motion/tween.h"
#include "app/widgets/text/line_editor.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/typed_text.h"

namespace quorvel {

namespace {

using namespace std::chrono_literals;

constexpr auto kFloat = 150ms;

// Masks passwords with "•".
class MaskStyle final : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

QStyle* maskStyle() {
  // Shared by every field and ended with the application, after the last widget.
  static QPointer<MaskStyle> style;
  // The pointer clears itself when the application object deletes the style, so a later
  // application in the same process gets a new style instead of a dangling one.
  if (!style) {
    style = new MaskStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

// An editor paints no box of its own: the field paints it.
void clearBackground(QWidget* editor) {
  // Works on a copy of the editor's palette, so its other colours, such as those of text and
  // selection, stay as they were.
  QPalette palette = editor->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  editor->setPalette(palette);
  editor->setAutoFillBackground(false);
}

}  // namespace

// The order matters: refreshLabel asks the editor for its text and focus, and layoutChildren reads
// both the editor and _lineLabel. _lineLabel has no value before it is created below, so nothing
// in the three builders may cause a layout.
TextField::TextField(const QString& label, Mode mode, QWidget* parent, TextFieldMetrics metrics)
    : QWidget(parent), _mode(mode), _m(metrics), _label(label), _float(new Tween(this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setCursor(Qt::IBeamCursor);
  const QFont textFontValue = textFont(_m.text);
  _textHeight = QFontMetricsF(textFontValue).height();

  if (mode == Mode::readOnly) {
    buildViewer(textFontValue);
  } else if (mode == Mode::longLine) {
    buildLongLine(textFontValue);
  } else {
    buildLine(textFontValue);
  }

  _lineLabel = new PlainLabel({}, TextStyle::label, Tone::muted, this);
  QFont lineFont = textFont(TextStyle::small);
  _lineLabel->setFont(lineFont);
  _lineLabel->setWordWrap(true);
  _lineLabel->hide();
  // Set without animation, so a read-only field with a label starts with the label already
  // floated.
  refreshLabel(false);
  layoutChildren();
  nameEditor();
}

void TextField::buildViewer(const QFont& textFontValue) {
  _viewer = new QPlainTextEdit(this);
  _viewer->setReadOnly(true);
  _viewer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The wrap mode and the zero document margin below match what TextFit::wrappedHeight uses. If
  // they differed, the measured height would no longer fit the text, and with the scroll bars off
  // the rest could not be reached.
  _viewer->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  _viewer->setFrameShape(QFrame::NoFrame);
  _viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _viewer->document()->setDocumentMargin(0);
  _viewer->setFont(textFontValue);
  _viewer->viewport()->setAutoFillBackground(false);
  clearBackground(_viewer);
  clearBackground(_viewer->viewport());
  // Both widgets are watched: focus events arrive at the editor itself, wheel events at its
  // viewport.
  _viewer->installEventFilter(this);
  _viewer->viewport()->installEventFilter(this);
  connect(_viewer->document(), &QTextDocument::contentsChanged, this, [this] {
    // The copy has to be taken before the two calls below, since editorHeight measures _viewerText
    // and would otherwise answer for the old text. This form does not emit the field's
    // textChanged.
    _viewerText = _viewer->toPlainText();
    updateGeometry();
    layoutChildren();
  });
  _viewer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setFocusProxy(_viewer);
}

void TextField::buildLongLine(const QFont& textFontValue) {
  _longLine = new LineEditor(this);
  _longLine->setFont(textFontValue);
  clearBackground(_longLine);
  _longLine->installEventFilter(this);
  connect(_longLine, &LineEditor::textChanged, this, [this](const QString& text) {
    refreshLabel(true);
    emit textChanged(text);
  });
  connect(_longLine, &LineEditor::returnPressed, this, &TextField::submitted);
  setFocusProxy(_longLine);
}

void TextField::buildLine(const QFont& textFontValue) {
  _line = new QLineEdit(this);
  _line->setFrame(false);
  _line->setFont(textFontValue);
  // A widget does not own a style set on it, which is why all fields can share this one.
  _line->setStyle(maskStyle());
  _line->setTextMargins(0, 0, 0, 0);
  clearBackground(_line);
  if (_mode == Mode::password) _line->setEchoMode(QLineEdit::Password);
  // Puts the validator in place from the start with the limit the line already has, so pasted
  // breaks become spaces even if no screen sets a limit. The password form gets a validator when
  // setMaxLength is called.
  if (_mode == Mode::text) setMaxLength(_line->maxLength());
  _line->installEventFilter(this);
  // QLineEdit emits this for setText as well as for typing, so a screen that writes a value hears
  // it back. The equality check in TextField::setText ends such a round trip.
  connect(_line, &QLineEdit::textChanged, this, [this](const QString& text) {
    refreshLabel(true);
    emit textChanged(text);
  });
  connect(_line, &QLineEdit::returnPressed, this, &TextField::submitted);
  // Focus given to the field lands in the editor, so isFocused has to ask the editor and not the
  // field.
  setFocusProxy(_line);
}

void TextField::nameEditor() {
  // The painted label (or, without one, the hint) is the editor's name for assistive technology,
  // unless the screen named the editor itself.
  QWidget* edit = editor();
  const QString name = _label.isEmpty() ? _hint : _label;
  if (edit->accessibleName() == _editorName && name != _editorName) edit->setAccessibleName(name);
  _editorName = edit->accessibleName();
}

// One of the three pointers is set by the constructor and stays set, so the result is not null
// once a builder has run.
QWidget* TextField::editor() const {
  if (_line) return _line;
  if (_longLine) return _longLine;
  return _viewer;
}

QString TextField::text() const {
  if (_line) return _line->text();
  if (_longLine) return _longLine->text();
  return _viewer->toPlainText();
}

void TextField::setText(const QString& text) {
  // Setting the same text again on a QLineEdit would move the cursor to the end and drop the undo
  // history.
  if (text == this->text()) return;
  if (_line) {
    _line->setText(text);
  } else if (_longLine) {
    _longLine->setText(text);
  } else {
    _viewer->setPlainText(text);
    refreshLabel(false);
  }
}

// A value skipped because of the focus is not stored: the caller has to show it again once the
// focus has left.
void TextField::showText(const QString& text) {
  if (isFocused() || text == this->text()) return;
  setText(text);
}

void TextField::setLabel(const QString& label) {
  if (label == _label) return;
  _label = label;
  nameEditor();
  updateGeometry();
  layoutChildren();
  update();
}

void TextField::setHint(const QString& hint) {
  _hint = hint;
  // The same rule as in refreshLabel: a label at rest stands where the hint would go, so the hint
  // waits until the label floats or there is none. The viewer has no placeholder.
  const QString shown = labelFloats() || _label.isEmpty() ? _hint : QString();
  if (_line) _line->setPlaceholderText(shown);
  if (_longLine) _longLine->setPlaceholderText(shown);
  nameEditor();
}

void TextField::setHelper(const QString& helper) {
  if (helper == _helper) return;
  _helper = helper;
  refreshLine();
}

// An error takes the line over from the helper, which returns when the error is cleared. The extra
// update is for the painted label, whose colour depends on the error too.
void TextField::setError(const QString& error) {
  if (error == _error) return;
  _error = error;
  refreshLine();
  update();
}

// The choice is remembered in every mode but reaches an editor only in the password form.
void TextField::setPasswordHidden(bool hidden) {
  _passwordHidden = hidden;
  if (_line && _mode == Mode::password) _line->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setTrailing(std::optional<Icon> icon, const QString& tooltip) {
  if (!icon) {
    delete _trailing;
    _trailing = nullptr;
  } else if (!_trailing) {
    _trailing = new Button(*icon, tooltip, this);
    ButtonMetrics m = buttonMetrics(ButtonKind::icon);
    _trailing->setMetrics(m);
    _trailing->setFixedSize(int(_m.trailingSize), int(_m.trailingSize));
    // The field keeps the focus when its button is used, so typing goes on.
    _trailing->setFocusPolicy(Qt::TabFocus);
    connect(_trailing, &QAbstractButton::clicked, this, &TextField::trailingClicked);
    // A child added to a parent that is already on screen stays hidden until it is shown.
    _trailing->show();
  } else {
    _trailing->setGlyph(*icon);
    _trailing->setToolTip(tooltip);
    _trailing->setAccessibleName(tooltip);
  }
  // The button narrows the editor: with the default metrics the space kept free on the right grows
  // from 16 to 40 + 6 = 46.
  layoutChildren();
}

bool TextField::isFocused() const { return editor()->hasFocus(); }

bool TextField::labelFloats() const {
  if (_label.isEmpty()) return false;
  return _mode == Mode::readOnly || isFocused() || !text().isEmpty();
}

void TextField::refreshLabel(bool animate) {
  const double target = labelFloats() ? 1.0 : 0.0;
  const QString hint = target > 0 || _label.isEmpty() ? _hint : QString();
  if (_line) _line->setPlaceholderText(hint);
  if (_longLine) _longLine->setPlaceholderText(hint);
  // Compares with where the tween is heading, not where it is, so a keystroke during the animation
  // does not start it again.
  if (target == _float->target()) return;
  if (animate) {
    _float->to(target, kFloat, motion::easeOut());
  } else {
    _float->set(target);
  }
}

void TextField::refreshLine() {
  const QString& shown = _error.isEmpty() ? _helper : _error;
  _lineLabel->setText(shown);
  _lineLabel->setTone(_error.isEmpty() ? Tone::muted : Tone::danger);
  // Visibility has to change before the two calls below, because hasHeightForWidth, lineHeight and
  // layoutChildren all read it.
  _lineLabel->setVisible(!shown.isEmpty());
  updateGeometry();
  layoutChildren();
}

// With the default metrics a width of 300 leaves 300 - 16 - 16 = 268, or 300 - 16 - 46 = 238
// beside a button. The floor of 10 keeps the result positive for a field that is narrower than its
// padding.
double TextField::editorWidth(int width) const {
  const double right = _trailing ? _m.trailingSize + _m.trailingInset : _m.paddingX;
  return std::max(10.0, width - _m.paddingX - right);
}

double TextField::editorHeight(int width) const {
  if (_viewer) {
    // Asked by every paint and height query: laid out once per text and width.
    const double wrapped = _viewerFit.wrappedHeight(_viewerText, _viewer->font(), editorWidth(width));
    // An empty text still takes the height of one line.
    return std::max(std::ceil(wrapped), std::ceil(_textHeight));
  }
  return std::ceil(_textHeight) + 2;
}

// With a label the text starts below the floated position even while the label rests, so it does
// not jump when the label moves. With a labelTop of 8 and a floated label of 12 pixels, that is 8
// + ceil(16.2) = 25.
double TextField::editorTop() const {
  if (_label.isEmpty()) return _m.paddingY;
  return _m.labelTop + std::ceil(textPixelSize(_m.floatedLabel) * 1.35);
}

// For an editor 22 high the default box is 2 * 14 + 22 = 50 without a label. With one, and the
// editor's top at 25, it is 25 + 22 + 14 - 4 = 57, just above the minimum of 56.
double TextField::boxHeight(int width) const {
  if (_label.isEmpty()) return 2 * _m.paddingY + editorHeight(width);
  return std::max(_m.labelledHeight, editorTop() + editorHeight(width) + _m.paddingY - 4);
}

int TextField::lineHeight(int width) const {
  // Asks isHidden and not isVisible: in a field that is not on screen yet the line is not visible,
  // but it still needs its room.
  if (_lineLabel->isHidden()) return 0;
  return int(_m.lineGap) + _lineLabel->heightForWidth(std::max(1, width - int(2 * _m.paddingX)));
}

bool TextField::hasHeightForWidth() const { return _viewer || !_lineLabel->isHidden(); }

int TextField::heightForWidth(int width) const { return int(std::ceil(boxHeight(width))) + lineHeight(width); }

// Before a widget is first resized, width() holds a default that says nothing about its place, so
// WA_Resized decides whether to use it. The hinted width stays 280 either way.
QSize TextField::sizeHint() const {
  // Once placed, at its own width: a helper or error line may wrap below 280.
  const int w = testAttribute(Qt::WA_Resized) && width() > 0 ? width() : 280;
  return {280, heightForWidth(w)};
}

QSize TextField::minimumSizeHint() const { return {120, sizeHint().height()}; }

// The old width can be -1 at the first resize; the lower bounds in editorWidth and lineHeight let
// the height query below take it.
void TextField::resizeEvent(QResizeEvent* event) {
  layoutChildren();
  // A layout keeps the height it was told for a width; a width that wraps the line otherwise tells it anew.
  if (hasHeightForWidth() && heightForWidth(event->size().width()) != heightForWidth(event->oldSize().width()))
    updateGeometry();
}

// Places the children and does not request a new geometry, so resizeEvent can call it without
// starting another layout round.
void TextField::layoutChildren() {
  const double box = boxHeight(width());
  // The line edit draws its text 2 pixels in; it starts that much earlier so text and label align.
  const int inset = editsLine() ? 2 : 0;
  // The inset is taken from the left and added to the width, so the right edge stays where it was.
  const QRectF editorBox(_m.paddingX - inset, editorTop(), editorWidth(width()) + inset, editorHeight(width()));
  editor()->setGeometry(editorBox.toRect());
  if (_trailing) _trailing->move(int(width() - _m.trailingInset - _m.trailingSize), int((box - _m.trailingSize) / 2));
  if (!_lineLabel->isHidden()) {
    const int w = std::max(1, width() - int(2 * _m.paddingX));
    _lineLabel->setGeometry(int(_m.paddingX), int(box + _m.lineGap), w, _lineLabel->heightForWidth(w));
  }
}

void TextField::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Covers the box alone; the helper or error line below it stands on whatever is behind the
  // field.
  const QRectF box(0, 0, width(), boxHeight(width()));
  p.setPen(Qt::NoPen);
  p.setBrush(GlassSurface::inputFillOf(this).value_or(palette.sunken));
  p.drawRoundedRect(box, _m.radius, _m.radius);
  if (_label.isEmpty()) return;

  // The label rests where the text goes and floats up, smaller, once there is text or focus.
  const double t = _float->value();
  const QFont font = textFontBetween(_m.text, _m.floatedLabel, t);
  const QFontMetricsF metrics(font);
  // With a box of 56 and a font height of 20 the label rests at 18. Halfway to a labelTop of 8 its
  // top is 18 + (8 - 18) * 0.5 = 13.
  const double restTop = (box.height() - metrics.height()) / 2;
  const double top = restTop + (_m.labelTop - restTop) * t;
  QColor color = palette.muted;
  // An error wins over the focus colour, and a read-only field keeps the muted colour when
  // focused.
  if (!_error.isEmpty()) {
    color = palette.danger;
  } else if (isFocused() && _mode != Mode::readOnly) {
    color = palette.accent;
  }
  p.setFont(font);
  p.setPen(color);
  const double right = _trailing ? _m.trailingSize + _m.trailingInset : _m.paddingX;
  const QRectF labelBox(_m.paddingX, top, width() - _m.paddingX - right, metrics.height());
  // The fit is kept for one font, so it is measured anew while the label changes size and reused
  // once it stands still.
  p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, _labelFit.elided(_label, font, labelBox.width()));
}

namespace {

// Cuts what came in beyond the limit, just before the cursor where the insert ended.
// A text field's line stays one line: a pasted break becomes a space.
class UnitLimit final : public QValidator {
public:
  UnitLimit(int units, bool oneLine, QObject* parent) : QValidator(parent), _units(units), _oneLine(oneLine) {}
  // Edits the input in place and accepts it, and QLineEdit then takes the edited text and cursor.
  // Returning Invalid would refuse a whole paste instead of shortening it.
  State validate(QString& input, int& cursor) const override {
    if (_oneLine) toOneLine(input, cursor);
    const qsizetype over = input.size() - _units;
    if (over <= 0) return Acceptable;
    // With a limit of 5, pasting "XY" after "ab" in "abcde" gives "abXYcde" with the cursor at 4
    // and 2 units over. The cut runs from 2 to 4, which leaves "abcde" and the cursor at 2.
    qsizetype start = std::max<qsizetype>(0, cursor - over);
    qsizetype end = start + over;
    // Never half a pair: the high half goes with a low one cut away, and the cut takes the low
    // half of a pair it would split.
    if (start > 0 && input[start - 1].isHighSurrogate() && input[start].isLowSurrogate()) --start;
    // Keeping pairs whole can leave the text shorter than the limit: "abcd" and one emoji are 6
    // units, and a limit of 5 takes both halves and leaves 4.
    if (end < input.size() && input[end].isLowSurrogate() && end > 0 && input[end - 1].isHighSurrogate()) ++end;
    input.remove(start, end - start);
    cursor = int(std::min<qsizetype>(start, input.size()));
    if (input.size() > _units) input.truncate(_units);
    return Acceptable;
  }

private:
  int _units;
  bool _oneLine;
};

}  // namespace

void TextField::setMaxLength(int units) {
  if (_longLine) _longLine->setMaxLength(units);
  if (!_line) return;
  // QLineEdit does not own its validator, so without this each call would leave one more child on
  // the line. A validator set from outside, such as the one from keepOneLine, goes too.
  delete _line->validator();
  _line->setValidator(new UnitLimit(units, _mode == Mode::text, _line));
  _line->setText(_line->text());
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
  // The viewer is as tall as its text, so it has nothing to scroll: the wheel goes on to the page.
  if (_viewer && (watched == _viewer || watched == _viewer->viewport()) && event->type() == QEvent::Wheel) {
    // Returning true keeps the viewer from handling the wheel, while the ignored event lets Qt
    // offer it to the parent.
    event->ignore();
    return true;
  }
  // Qt moves the focus before it sends either event, so labelFloats already sees the new state.
  // The event is not consumed, and the repaint is needed even when the label stays put, since its
  // colour follows the focus.
  if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    refreshLabel(true);
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void TextField::mousePressEvent(QMouseEvent* event) {
  // A press anywhere in the box puts the caret in the text.
  editor()->setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

}  // namespace quorvel
