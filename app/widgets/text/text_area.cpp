/*
 * Wraps a plain-text editor in a box that paints the background and focus ring and takes its
 * height from the count of wrapped lines. An edit first reaches the document's contentsChange,
 * where text past the limit is removed, and then textChanged, which drops the cached line count,
 * asks the parent layout for a new height, places the editor again and emits the text. An event
 * filter follows the editor's focus, since the outer widget only passes focus on to it.
 */
#include "app/widgets/text/text_area.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/theme/app_palette.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/glass/kit_paint.h"

namespace quorvel {

namespace {

// Enter submits instead of breaking the line; only plain text comes in.
class TextAreaEditor final : public QPlainTextEdit {
public:
  explicit TextAreaEditor(QWidget* parent) : QPlainTextEdit(parent) {}

  std::function<void()> onSubmit;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter is consumed here even with no onSubmit set, so it neither breaks the line nor travels
    // on to a parent. A read-only editor leaves the key to the base class.
    if (enter && !isReadOnly()) {
      if (event->modifiers() & Qt::ShiftModifier) {
        insertPlainText(QStringLiteral("\n"));
      } else if (onSubmit) {
        onSubmit();
      }
      event->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }

  bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText()) insertPlainText(source->text());
  }
};

// An editor paints no box of its own: the field paints it.
void clearEditorBackground(QWidget* editor) {
  QPalette palette = editor->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  editor->setPalette(palette);
  editor->setAutoFillBackground(false);
}

}  // namespace

TextArea::TextArea(QWidget* parent, TextAreaMetrics metrics) : QWidget(parent), _m(metrics) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setCursor(Qt::IBeamCursor);
  auto* editor = new TextAreaEditor(this);
  editor->onSubmit = [this] { emit submitted(text()); };
  _editor = editor;
  _editor->setFrameShape(QFrame::NoFrame);
  _editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  _editor->setTabChangesFocus(true);
  _editor->document()->setDocumentMargin(0);
  _editor->setFont(textFont(_m.style));
  _editor->viewport()->setAutoFillBackground(false);
  // A click into the field after Tab brought it takes its ring away.
  connect(&FocusVisibility::instance(), &FocusVisibility::changed, this, [this] { update(); });
  clearEditorBackground(_editor);
  clearEditorBackground(_editor->viewport());
  _editor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  _editor->installEventFilter(this);
  connect(_editor->document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int added) { cutToMaxLength(position, added); });
  connect(_editor, &QPlainTextEdit::textChanged, this, [this] {
    // Dropped before the _cutting check, so the removal made by a cut also invalidates the count.
    _countedWidth = -1;
    if (_cutting) return;  // the edit that was cut reports the text once it is whole
    updateGeometry();
    layoutEditor();
    emit textChanged(text());
  });
  setFocusProxy(_editor);
  layoutEditor();
}

QString TextArea::text() const { return _editor->toPlainText(); }

void TextArea::setText(const QString& text) {
  // Equal text is left alone because setPlainText would reset the caret and the undo history.
  if (text != this->text()) _editor->setPlainText(text);
}

void TextArea::showText(const QString& text) {
  if (!isFocused()) setText(text);
}

void TextArea::setHint(const QString& hint) {
  // The hint is also the editor's name, unless the screen named the editor itself.
  if (_editor->accessibleName() == _editor->placeholderText()) _editor->setAccessibleName(hint);
  _editor->setPlaceholderText(hint);
}

QString TextArea::hint() const { return _editor->placeholderText(); }

void TextArea::setReadOnly(bool readOnly) {
  _editor->setReadOnly(readOnly);
  // Has to follow setReadOnly, which sets the interaction flags itself and would overwrite these.
  if (readOnly) _editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  update();
}

bool TextArea::isReadOnly() const { return _editor->isReadOnly(); }

void TextArea::setMaxLength(int units) {
  _maxLength = std::max(0, units);
  // The whole text is passed as if just put in, so a lowered limit takes the excess off its end.
  cutToMaxLength(0, int(text().size()));
}

bool TextArea::isFocused() const { return _editor->hasFocus(); }

void TextArea::cutToMaxLength(int position, int added) {
  if (_maxLength <= 0 || _cutting) return;
  QTextDocument* document = _editor->document();
  const int length = document->characterCount() - 1;  // without the closing paragraph mark
  const int excess = length - _maxLength;
  if (excess <= 0) return;
  // What was just put in gives way, from its end; what stood there before stays.
  const int end = std::min(position + added, length);
  // With a limit of 10, putting 5 units at position 3 of an 8-unit text gives length 13 and excess
  // 3: end is 8, start is 5, and [5, 8) goes, leaving the first two new units and all the old
  // text.
  int start = std::max(position, end - excess);
  // Start at or below the limit keeps start + excess within the document, as the limit plus the
  // excess is exactly its length.
  start = std::min(start, _maxLength);
  // Stepping back removes both halves of a split pair, so the result may be one unit under the
  // limit: with a limit of 3, "ab" plus a two-unit character gives start 3, moved to 2, and [2, 4)
  // is removed.
  if (start > 0 && document->characterAt(start - 1).isHighSurrogate()) --start;
  // The removal raises contentsChange and textChanged again. The flag must stay set until
  // endEditBlock has returned, or those signals would start another cut or report the text
  // halfway.
  _cutting = true;
  QTextCursor cursor(document);
  // Joined to the edit that overflowed, so a single undo takes back both.
  cursor.joinPreviousEditBlock();
  cursor.setPosition(start);
  cursor.setPosition(std::max(end, start + excess), QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  cursor.endEditBlock();
  _cutting = false;
}

double TextArea::lineHeight() const {
  // Measured at the first query and then kept, which is why the constructor sets the font before
  // it calls layoutEditor.
  if (_lineHeight <= 0) {
    // As the editor lays out its lines: with the font's leading.
    QTextLayout layout(QStringLiteral("X"), _editor->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    _lineHeight = line.height();
  }
  return _lineHeight;
}

int TextArea::lineCount(double width) const {
  // Counts in layouts of its own, because the width asked about need not be the one the editor has
  // now. One width is remembered; -1 marks the count as stale and matches no real query, as
  // editorWidth never goes below 10.
  if (width == _countedWidth) return _counted;
  int lines = 0;
  const QTextOption option = _editor->document()->defaultTextOption();
  for (QTextBlock block = _editor->document()->begin(); block.isValid(); block = block.next()) {
    QTextLayout layout(block.text(), _editor->font());
    // The document's option carries the editor's wrap mode; with another one the lines counted
    // here would differ from those shown.
    layout.setTextOption(option);
    layout.beginLayout();
    int blockLines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++blockLines;
    }
    layout.endLayout();
    // An empty paragraph still takes up a line.
    lines += std::max(1, blockLines);
  }
  _countedWidth = width;
  _counted = lines;
  return lines;
}

// The floor keeps the wrapping width positive in a very narrow field: with a padding of 16, a
// width of 280 leaves 248, while 30 would leave -2 and gives 10.
double TextArea::editorWidth(int width) const { return std::max(10.0, width - 2 * _m.paddingX); }

double TextArea::editorHeight(int width) const {
  // Both bounds are raised to at least 1, and minLines must not exceed maxLines, as std::clamp
  // requires. Six lines of text with bounds 1 and 4 show 4; at a line height of 20 that makes 81,
  // and a vertical padding of 14 brings heightForWidth to 109.
  const int shown = std::clamp(lineCount(editorWidth(width)), std::max(1, _m.minLines), std::max(1, _m.maxLines));
  // The editor scrolls unless a pixel is left below its last whole line.
  return std::ceil(shown * lineHeight()) + 1;
}

int TextArea::heightForWidth(int width) const { return int(std::ceil(2 * _m.paddingY + editorHeight(width))); }

QSize TextArea::sizeHint() const { return {280, heightForWidth(std::max(width(), 280))}; }

QSize TextArea::minimumSizeHint() const { return {120, sizeHint().height()}; }

void TextArea::resizeEvent(QResizeEvent*) { layoutEditor(); }

// Only places the editor inside the field. The field's own height comes from the parent layout
// after updateGeometry, and resizeEvent then calls this again.
void TextArea::layoutEditor() {
  _editor->setGeometry(QRectF(_m.paddingX, _m.paddingY, editorWidth(width()), editorHeight(width())).toRect());
}

void TextArea::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  p.setPen(Qt::NoPen);
  p.setBrush(GlassSurface::inputFillOf(this).value_or(palette.sunken));
  p.drawRoundedRect(box, _m.radius, _m.radius);
  if (_keyboardFocus && isFocused() && FocusVisibility::instance().keyboard())
    paintFocusRing(p, box, _m.radius, palette.accent);
}

// Only observes: the base class returns false, so the editor still handles its focus events. The
// ring depends on the reason focus arrived, which is known only at FocusIn and so is stored for
// paintEvent. Losing focus to another window or a pop-up, such as a context menu, does not count
// as the end of editing.
bool TextArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _editor && event->type() == QEvent::FocusIn) {
    _keyboardFocus = isKeyboardFocus(static_cast<QFocusEvent*>(event)->reason());
    update();
  } else if (watched == _editor && event->type() == QEvent::FocusOut) {
    _keyboardFocus = false;
    update();
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (!isReadOnly() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      emit editingFinished(text());
  }
  return QWidget::eventFilter(watched, event);
}

void TextArea::mousePressEvent(QMouseEvent* event) {
  // A press in the padding puts the caret in the text.
  _editor->setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

}  // namespace quorvel
