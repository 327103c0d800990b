/*
 * A single-line text field that paints itself and lays out only a window of the line around the
 * cursor, so a long line need not be laid out whole. Keys, mouse, input methods and assistive
 * tools end in a few text and cursor operations, and these share one last step that updates the
 * layout, scroll and caret and then emits the signals. Positions count UTF-16 units of the whole
 * line, while the layout counts from the window's start and also holds uncommitted input-method
 * text. Undo is a list of steps with a count of those now applied.
 */
#include "app/widgets/text/line_editor.h"

#include "app/widgets/text/typed_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace quorvel {

namespace {

// As a frameless line edit places its text.
constexpr int kLineEditorMarginX = 2;
// The boundary finder sees this much text on each side of a cut, enough for any usual cluster.
constexpr int kLineEditorClusterReach = 32;
// Code units laid out beyond the cursor on each side of a new window, to begin with.
constexpr int kLineEditorMargin = 160;

// What a line edit takes as typed text.
bool lineEditorAcceptsText(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const QChar c = text.at(0);
  if (c.category() == QChar::Other_Format) return true;
  // Ctrl with letters is a shortcut, AltGr (Ctrl+Alt) types.
  if (event->modifiers() == Qt::ControlModifier || event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier)) {
    return false;
  }
  if (c.isPrint()) return true;
  if (c.category() == QChar::Other_PrivateUse) return true;
  // Characters beyond U+FFFF come as a surrogate pair whose halves are not printable by
  // themselves: U+1F600 arrives as D83D DE00 and is let in here.
  return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

QString lineEditorMenuText(const char* source, std::optional<QKeySequence::StandardKey> key = std::nullopt) {
  // Translated in the context of Qt's own line edit, so Qt's catalogue serves this menu too. The
  // tab makes QMenu put the shortcut in its own column.
  QString text = QCoreApplication::translate("QLineEdit", source);
  if (key && QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
    const QString shortcut = QKeySequence(*key).toString(QKeySequence::NativeText);
    if (!shortcut.isEmpty()) text += u'\t' + shortcut;
  }
  return text;
}

// Presents the editor to assistive tools as editable text. It keeps no copy of the text: answers
// come from the widget, and offsets are UTF-16 units of the whole line, not of the laid-out
// window.
class LineEditorAccessible final : public QAccessibleWidget,
                                   public QAccessibleTextInterface,
                                   public QAccessibleEditableTextInterface {
public:
  explicit LineEditorAccessible(LineEditor* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

  LineEditor* editor() const { return static_cast<LineEditor*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return editor()->text();
    QString shown = QAccessibleWidget::text(t);
    if (t == QAccessible::Description && shown.isEmpty()) shown = editor()->placeholderText();
    return shown;
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    editor()->setText(text);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.selectableText = true;
    s.focusable = true;
    return s;
  }

  // Text.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index == 0 && editor()->hasSelectedText()) {
      *start = editor()->selectionStart();
      *end = editor()->selectionEnd();
    }
  }
  int selectionCount() const override { return editor()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) editor()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) editor()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return editor()->cursorPosition(); }
  void setCursorPosition(int position) override { editor()->setCursorPosition(position); }
  QString text(int start, int end) const override { return editor()->text().mid(start, end - start); }
  int characterCount() const override { return int(editor()->text().size()); }
  QRect characterRect(int offset) const override {
    LineEditor* e = editor();
    // Only the laid-out part has glyph positions, so an offset outside it gets an empty rectangle.
    // In right-to-left text the next offset lies to the left, hence the minimum and the absolute
    // width.
    const auto [from, to] = e->laidOutRange();
    if (offset < from || offset >= to) return {};
    const int left = e->cursorToX(offset);
    const int right = e->cursorToX(offset + 1);
    const QRect cursor = e->cursorRect();
    QRect r(std::min(left, right), cursor.top(), std::abs(right - left), cursor.height());
    return QRect(e->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return editor()->xToCursor(editor()->mapFromGlobal(point).x());
  }
  // The view follows the cursor and has no scrolling apart from it, so the cursor moves there,
  // which also drops a selection.
  void scrollToSubstring(int start, int) override { editor()->setCursorPosition(start); }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  // Editable text.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Selecting the range and inserting over it takes the usual editing path, so the change can be
  // undone, keeps to the maximum length and emits the signals. Deleting passes an empty text,
  // inserting an empty range.
  void replaceText(int start, int end, const QString& text) override {
    editor()->setSelection(start, end - start);
    editor()->insert(text);
  }
};

QAccessibleInterface* lineEditorAccessibleFactory(const QString&, QObject* object) {
  if (auto* editor = qobject_cast<LineEditor*>(object)) return new LineEditorAccessible(editor);
  return nullptr;
}

}  // namespace

LineEditor::LineEditor(QWidget* parent) : QWidget(parent), _margin(kLineEditorMargin) {
  static const bool installed = [] {
    QAccessible::installFactory(lineEditorAccessibleFactory);
    return true;
  }();
  Q_UNUSED(installed);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression);
  setCursor(Qt::IBeamCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Keeps the shaped glyphs between paints, so a caret blink draws from them instead of shaping
  // the text anew.
  _layout.setCacheEnabled(true);
}

LineEditor::~LineEditor() = default;

// --- text and selection ---

void LineEditor::setText(const QString& text) {
  // The whole present text counts as replaced, so the room is the full maximum length. The history
  // goes even when the text stays the same; its steps hold positions that would not fit another
  // text.
  const QString shown = limited(text, int(_text.size()));
  _history.clear();
  _undoDone = 0;
  _groupOpen = false;
  const int cursorBefore = _cursor;
  const int anchorBefore = _anchor;
  const bool differs = shown != _text;
  if (differs) {
    // Sent before _text is overwritten, since the event needs the old text beside the new.
    if (QAccessible::isActive()) {
      QAccessibleTextUpdateEvent replaced(this, 0, _text, shown);
      QAccessible::updateAccessibility(&replaced);
    }
    _text = shown;
    _windowValid = false;
    _laidOut = false;
    _margin = kLineEditorMargin;
  }
  _cursor = _anchor = int(_text.size());
  // Emits textChanged but not textEdited, and neither when the text is equal; the cursor goes to
  // the end in both cases.
  changed(cursorBefore, anchorBefore, differs ? TextChange::set : TextChange::none);
}

void LineEditor::setPlaceholderText(const QString& text) {
  if (text == _placeholder) return;
  _placeholder = text;
  if (_text.isEmpty()) update();
}

void LineEditor::setMaxLength(int units) {
  _maxLength = std::max(0, units);
  // Shortens through setText(), which also clears the history. A surrogate pair is not split: with
  // a maximum of 3, "ab" and an emoji (4 units) would be cut inside the pair, so "ab" remains.
  if (_text.size() > _maxLength) {
    int end = _maxLength;
    if (end > 0 && _text[end - 1].isHighSurrogate() && _text[end].isLowSurrogate()) --end;
    setText(_text.left(end));
  }
}

void LineEditor::setCursorPosition(int position) {
  breakUndoGroup();
  moveCursor(std::clamp(position, 0, int(_text.size())), false);
}

// A negative length puts the cursor before the anchor: start 8 and length -3 give anchor 8 and
// cursor 5. Each end is clamped by itself, so start -2 and length 5 select 0 to 3.
void LineEditor::setSelection(int start, int length) {
  breakUndoGroup();
  const int size = int(_text.size());
  const int from = std::clamp(start, 0, size);
  const int to = std::clamp(start + length, 0, size);
  const int cursorBefore = _cursor;
  const int anchorBefore = _anchor;
  _anchor = from;
  _cursor = to;
  changed(cursorBefore, anchorBefore, TextChange::none);
}

QString LineEditor::selectedText() const { return _text.mid(selectionStart(), selectionEnd() - selectionStart()); }

void LineEditor::selectAll() { setSelection(0, int(_text.size())); }

void LineEditor::deselect() {
  if (!hasSelectedText()) return;
  moveCursor(_cursor, false);
}

// With mark the anchor stays and the selection stretches to the new position; without it the
// selection collapses. The position is not clamped here, so callers must pass one from 0 to the
// text's size.
void LineEditor::moveCursor(int position, bool mark) {
  const int cursorBefore = _cursor;
  const int anchorBefore = _anchor;
  _cursor = position;
  if (!mark) _anchor = position;
  changed(cursorBefore, anchorBefore, TextChange::none);
}

// --- editing ---

// What of `text` fits when `replaced` units of the text make room for it.
QString LineEditor::limited(const QString& text, int replaced) const {
  // Example: with a maximum of 10 and 8 units of text, of which 3 are replaced, room is 10 - (8 -
  // 3) = 5. If unit 5 would split a surrogate pair, only 4 units go in.
  const qsizetype room = _maxLength - (_text.size() - replaced);
  if (text.size() <= room) return text;
  if (room <= 0) return {};
  qsizetype end = room;
  if (text[end - 1].isHighSurrogate() && text[end].isLowSurrogate()) --end;
  return text.left(end);
}

void LineEditor::insert(const QString& typed) {
  // A pasted line break would end the line: it becomes a space, as in any single-line field.
  const QString text = oneLine(typed);
  const int start = selectionStart();
  const int length = selectionEnd() - start;
  const QString fitting = limited(text, length);
  // With nothing to insert and nothing selected, no empty step enters the history. With a
  // selection the replacement goes on, and an empty text deletes it.
  if (fitting.isEmpty() && length == 0) return;
  replace(start, length, fitting, EditKind::typing);
}

// Replaces [start, start + length) by `text` as one step of the history.
void LineEditor::replace(int start, int length, const QString& text, EditKind kind) {
  const int cursorBefore = _cursor;
  const int anchorBefore = _anchor;
  // Made before applyEdit(), while the removed text is still there. The old cursor and anchor go
  // along so that undo can bring back the selection too.
  Edit edit{start, _text.mid(start, length), text, cursorBefore, anchorBefore, kind};
  // Drops the undone steps: they fitted the text without this edit, so they can no longer be
  // redone.
  _history.resize(_undoDone);
  bool merged = false;
  // Adjoining edits of one kind join into one step while the group is open. The joined step keeps
  // the cursor and anchor of its first edit.
  if (_groupOpen && !_history.empty() && _history.back().kind == kind) {
    Edit& last = _history.back();
    // Typed directly behind the last insertion: "a" at 4 and then "b" at 4 + 1 = 5 become "ab" at
    // 4.
    if (kind == EditKind::typing && edit.removed.isEmpty() && start == last.position + last.inserted.size()) {
      last.inserted += text;
      merged = true;
    } else if (kind == EditKind::backspace && edit.inserted.isEmpty() && start + length == last.position) {
      // Backspace runs towards the start, so the text removed now goes in front: in "abc",
      // removing "c" at 2 and then "b" at 1 gives "bc" at 1.
      last.removed.prepend(edit.removed);
      last.position = start;
      merged = true;
    } else if (kind == EditKind::forwardDelete && edit.inserted.isEmpty() && start == last.position) {
      // The position stays while the following text moves up to it, so removed parts append in
      // order.
      last.removed += edit.removed;
      merged = true;
    }
  }
  if (!merged) _history.push_back(std::move(edit));
  _undoDone = int(_history.size());
  _groupOpen = kind != EditKind::other;
  applyEdit(start, length, text);
  _cursor = _anchor = start + int(text.size());
  changed(cursorBefore, anchorBefore, TextChange::edited);
}

// Changes the text and keeps what of the laid-out window still holds.
void LineEditor::applyEdit(int start, int length, const QString& text) {
  const int delta = int(text.size()) - length;
  if (QAccessible::isActive() && length > 0) {
    QAccessibleTextRemoveEvent removed(this, start, _text.mid(start, length));
    QAccessible::updateAccessibility(&removed);
  }
  _text.replace(start, length, text);
  if (QAccessible::isActive() && !text.isEmpty()) {
    QAccessibleTextInsertEvent inserted(this, start, text);
    QAccessible::updateAccessibility(&inserted);
  }
  if (!_windowValid) return;
  // Inside the window, edges included, only the end moves: with a window of 100 to 420, three
  // units typed at 200 give 100 to 423.
  if (start >= _windowStart && start + length <= _windowEnd) {
    _windowEnd += delta;
  } else if (start + length <= _windowStart && start + length < _windowEnd) {
    _windowStart += delta;
    _windowEnd += delta;
  } else if (start < _windowEnd) {
    // The edit crosses an edge of the window, so the bounds no longer fit the text. An edit behind
    // the window matches none of these cases and leaves the bounds alone.
    _windowValid = false;
  }
  // Even an edit outside the window can turn the direction of the whole line, which the layout
  // takes over.
  _laidOut = false;
}

void LineEditor::removeSelection(EditKind kind) {
  if (!hasSelectedText()) return;
  replace(selectionStart(), selectionEnd() - selectionStart(), QString(), kind);
}

void LineEditor::undo() {
  if (_undoDone == 0) return;
  breakUndoGroup();
  // The count goes down first, so it is the index of the step to undo; redo() reads that same slot
  // and then counts up.
  const Edit& edit = _history[--_undoDone];
  const int cursorBefore = _cursor;
  const int anchorBefore = _anchor;
  applyEdit(edit.position, int(edit.inserted.size()), edit.removed);
  // Restores the selection as it was before the step; for a joined step, as it was before its
  // first edit.
  _cursor = std::min(edit.cursorBefore, int(_text.size()));
  _anchor = std::min(edit.anchorBefore, int(_text.size()));
  changed(cursorBefore, anchorBefore, TextChange::edited);
}

void LineEditor::redo() {
  if (_undoDone >= int(_history.size())) return;
  breakUndoGroup();
  const Edit& edit = _history[_undoDone++];
  const int cursorBefore = _cursor;
  const int anchorBefore = _anchor;
  applyEdit(edit.position, int(edit.removed.size()), edit.inserted);
  _cursor = _anchor = edit.position + int(edit.inserted.size());
  changed(cursorBefore, anchorBefore, TextChange::edited);
}

void LineEditor::copy() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void LineEditor::cut() {
  if (!hasSelectedText()) return;
  // Copied first, since the removal takes the selection away.
  copy();
  breakUndoGroup();
  removeSelection(EditKind::other);
}

void LineEditor::paste() {
  const QString pasted = QGuiApplication::clipboard()->text();
  if (pasted.isEmpty()) return;
  // insert() records its step as typing, so without a break on both sides the pasted text could
  // join the typing before and after it.
  breakUndoGroup();
  insert(pasted);
  breakUndoGroup();
}

// After any change of text, cursor or selection: signals, the window and the view.
void LineEditor::changed(int cursorBefore, int anchorBefore, TextChange change) {
  // The selection counts as moved when there was one or is one and its bounds differ. A bare
  // cursor step from 3 to 4 does not count, nor does swapping cursor and anchor over the same
  // range.
  const bool selectionMoved = (cursorBefore != anchorBefore || _cursor != _anchor) &&
                              (std::min(cursorBefore, anchorBefore) != selectionStart() ||
                               std::max(cursorBefore, anchorBefore) != selectionEnd());
  // Layout, view and input method are brought up to date before the signals go out, so a slot that
  // reads the editor meets its new state.
  restartBlink();
  ensureLayout();
  update();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
  if (QAccessible::isActive() && cursorBefore != _cursor) {
    QAccessibleTextCursorEvent event(this, _cursor);
    QAccessible::updateAccessibility(&event);
  }
  // Insertions, deletions, undo and redo emit both signals, setText() only the second, so a
  // listener can tell edits from a text set as a whole.
  if (change == TextChange::edited) emit textEdited(_text);
  if (change != TextChange::none) emit textChanged(_text);
  if (cursorBefore != _cursor) emit cursorPositionChanged(cursorBefore, _cursor);
  if (selectionMoved) emit selectionChanged();
}

// --- the laid-out window ---

QRect LineEditor::lineRect() const {
  const QFontMetrics metrics = fontMetrics();
  const QRect r = contentsRect();
  // As tall as the tallest face in what is shown: a fallback face for other scripts may be taller.
  int height = metrics.height();
  if (_text.isEmpty() && _preedit.isEmpty()) {
    if (!_placeholder.isEmpty()) height = std::max(height, metrics.boundingRect(_placeholder).height());
  } else if (_laidOut && _layout.lineCount() > 0) {
    const QTextLine line = _layout.lineAt(0);
    height = std::max(height, qRound(line.ascent() + line.descent()));
  }
  const int top = r.y() + (r.height() - height + 1) / 2;
  return {r.x() + kLineEditorMarginX, top, r.width() - 2 * kLineEditorMarginX, height};
}

Qt::LayoutDirection LineEditor::direction() const { return _text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight; }

// The grapheme boundary at `position`, or the nearest one before or after it.
int LineEditor::boundaryNear(int position, bool before) const {
  const int size = int(_text.size());
  if (position <= 0) return 0;
  if (position >= size) return size;
  // Only a slice around the position is searched, so the cost does not grow with the line. With
  // "e" at 4 and a combining accent at 5, position 5 is inside the cluster and gives 4 before or 6
  // after.
  const int from = std::max(0, position - kLineEditorClusterReach);
  const int to = std::min(size, position + kLineEditorClusterReach);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, _text.constData() + from, to - from);
  finder.setPosition(position - from);
  if (finder.isAtBoundary()) return position;
  const qsizetype found = before ? finder.toPreviousBoundary() : finder.toNextBoundary();
  if (found < 0) return before ? from : to;
  return from + int(found);
}

// A position in the text as a position in the layout, which holds the preedit at the cursor.
int LineEditor::layoutPosition(int position) const {
  // Example: with the window starting at 100, the cursor at 110 and a preedit of 3 units, position
  // 110 gives 10, ahead of the preedit, and 112 gives 12 + 3 = 15. Positions outside the window
  // become its edges.
  int p = std::clamp(position, _windowStart, _windowEnd) - _windowStart;
  if (!_preedit.isEmpty() && position > _cursor) p += int(_preedit.size());
  return p;
}

int LineEditor::textPosition(int layoutPos) const {
  // The way back for that example: 15 gives 15 - 3 = 12 and so 112, while 11 lies inside the
  // preedit and gives the cursor, as that text is not in _text.
  const int cursor = _cursor - _windowStart;
  if (!_preedit.isEmpty() && layoutPos > cursor) {
    layoutPos = std::max(cursor, layoutPos - int(_preedit.size()));
  }
  return std::clamp(_windowStart + layoutPos, _windowStart, _windowEnd);
}

void LineEditor::layoutWindow() {
  _layout.clearLayout();
  _layout.setText(_text.mid(_windowStart, _windowEnd - _windowStart));
  _layout.setFont(font());
  QTextOption option;
  // The window reads in the direction of the whole line, not of the part it holds.
  option.setTextDirection(direction());
  // Makes the natural width count spaces at the end, so the view also follows a space just typed
  // there.
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  _layout.setTextOption(option);
  if (!_preedit.isEmpty() && _cursor >= _windowStart && _cursor <= _windowEnd) {
    // The preedit is laid out at the cursor without being in _text. The input method counts its
    // formats from the start of the preedit, so they are shifted to its place in the window.
    _layout.setPreeditArea(_cursor - _windowStart, _preedit);
    QList<QTextLayout::FormatRange> formats;
    QTextLayout::FormatRange underline;
    underline.start = _cursor - _windowStart;
    underline.length = int(_preedit.size());
    underline.format.setFontUnderline(true);
    formats << underline;
    for (QTextLayout::FormatRange f : _preeditFormats) {
      f.start += _cursor - _windowStart;
      formats << f;
    }
    _layout.setFormats(formats);
  } else {
    _layout.setPreeditArea(-1, QString());
    _layout.clearFormats();
  }
  _layout.beginLayout();
  // The line gets no width, so it cannot wrap, and lineAt(0) holds the whole window, an empty one
  // too.
  _layout.createLine();
  _layout.endLayout();
  _laidOut = true;
}

// A new window, the view kept where it was on screen by the cursor, which both windows hold.
void LineEditor::rebuildWindow(int start, int end) {
  // Measured in the old window, before its bounds change. If the cursor lay at x 500 there and
  // lies at 900 in the new one, _hscroll grows by 400 and the text stays still on screen.
  const int cursor = layoutPosition(_cursor);
  const bool keep = _laidOut && _windowValid && _cursor >= _windowStart && _cursor <= _windowEnd;
  const int before = keep ? qRound(_layout.lineAt(0).cursorToX(cursor + _preeditCursor)) : 0;
  _windowStart = start;
  _windowEnd = end;
  _windowValid = true;
  layoutWindow();
  const int after = qRound(_layout.lineAt(0).cursorToX(layoutPosition(_cursor) + _preeditCursor));
  if (keep) {
    _hscroll += after - before;
  } else {
    // Come from elsewhere in the line: the view shows the cursor at the edge it came in by.
    const bool forward = _cursor >= _lastCursor;
    // Going forward in left-to-right text, the cursor comes in on the last pixel column at the
    // right; going back, it comes in at the left. Right-to-left text swaps the two.
    _hscroll = forward != (direction() == Qt::RightToLeft) ? after - lineRect().width() + 1 : after;
  }
}

// True when the window holds the view and a view's width beyond it on each side, or the line's end there.
bool LineEditor::windowCovers() const {
  const int width = lineRect().width();
  const bool rtl = direction() == Qt::RightToLeft;
  const bool startShown = _windowStart == 0;
  const bool endShown = _windowEnd == int(_text.size());
  const bool leftEnd = rtl ? endShown : startShown;
  const bool rightEnd = rtl ? startShown : endShown;
  const double natural = _layout.lineAt(0).naturalTextWidth();
  // Example: a view 200 wide at _hscroll 250 over a layout 700 wide has 250 spare on the left and
  // 700 - 250 - 200 = 250 on the right, so it is covered.
  return (leftEnd || _hscroll >= width) && (rightEnd || natural - _hscroll - width >= width);
}

void LineEditor::ensureLayout() {
  const int size = int(_text.size());
  const bool holdsCursor = _windowValid && _cursor >= _windowStart && _cursor <= _windowEnd;
  // Laid out with the present bounds first, so that a rebuild can measure where the cursor stands
  // and keep the view in place.
  if (holdsCursor && !_laidOut) layoutWindow();
  // Typing grows the window: it is cut back once it holds far more than it needs.
  if (!holdsCursor || _windowEnd - _windowStart > 4 * _margin) centreWindow();
  scrollToCursor();
  const auto whole = [&] { return _windowStart == 0 && _windowEnd == size; };
  // The view came near an edge of the window: a new one around the cursor.
  if (!windowCovers() && !whole()) {
    centreWindow();
    scrollToCursor();
  }
  // Narrow glyphs: wider windows until the view is held.
  for (int tries = 0; !windowCovers() && !whole() && tries < 24; ++tries) {
    // The wider margin stays for later windows, until setText() brings a different text, so the
    // search is not repeated each time.
    _margin *= 2;
    centreWindow();
    scrollToCursor();
  }
  _lastCursor = _cursor;
}

void LineEditor::centreWindow() {
  // The start looks back and the end looks forward for a boundary, so a cluster at an edge is
  // taken in rather than cut.
  rebuildWindow(boundaryNear(_cursor - _margin, true), boundaryNear(_cursor + _margin, false));
}

// Room for a word on each side of the cursor before the layout is asked about words.
void LineEditor::ensureWordRoom() {
  constexpr int room = 64;
  if (!_laidOut || !_windowValid) ensureLayout();
  // The layout takes an edge of the window for the end of the text, so a word cut there would seem
  // to stop early. At the line's own ends no more room exists.
  if ((_cursor - _windowStart < room && _windowStart > 0) ||
      (_windowEnd - _cursor < room && _windowEnd < int(_text.size()))) {
    centreWindow();
  }
}

// The view follows the cursor as a line edit's does.
void LineEditor::scrollToCursor() {
  const QTextLine line = _layout.lineAt(0);
  const int width = lineRect().width();
  const int cix = qRound(line.cursorToX(layoutPosition(_cursor) + _preeditCursor));
  const int widthUsed = qRound(line.naturalTextWidth()) + 1;
  const bool rtl = direction() == Qt::RightToLeft;
  const bool whole = _windowStart == 0 && _windowEnd == int(_text.size());
  const bool rightEnd = rtl ? _windowStart == 0 : _windowEnd == int(_text.size());
  const bool leftEnd = rtl ? _windowEnd == int(_text.size()) : _windowStart == 0;
  if (whole && widthUsed <= width) {
    // Everything fits: left-to-right text starts at the left, right-to-left text is pushed to the
    // right by a negative scroll. With 120 used of 200 that is 120 - 200 + 1 = -79.
    _hscroll = rtl ? widthUsed - width + 1 : 0;
  } else if (cix - _hscroll >= width) {
    // The caret goes to the last column: with a width of 200 and the caret at 350, _hscroll
    // becomes 151 and the caret shows at 199.
    _hscroll = cix - width + 1;
  } else if (cix - _hscroll < 0) {
    _hscroll = cix;
  } else if (rightEnd && widthUsed - _hscroll < width) {
    // When a deletion shortens the line, the text is drawn back to the right edge, so no gap stays
    // open there.
    _hscroll = widthUsed - width + 1;
  } else if (leftEnd) {
    _hscroll = std::max(0, _hscroll);
  }
}

int LineEditor::cursorToX(int position) {
  if (!_laidOut || !_windowValid) ensureLayout();
  const int p = std::clamp(position, 0, int(_text.size()));
  if (p < _windowStart || p > _windowEnd) {
    // Beyond the window is beyond the view, on the side where that part of the line lies.
    const bool left = (p < _windowStart) != (direction() == Qt::RightToLeft);
    return left ? lineRect().left() - 1 : lineRect().right() + 1;
  }
  const int offset = p == _cursor ? _preeditCursor : 0;
  return lineRect().x() - _hscroll + qRound(_layout.lineAt(0).cursorToX(layoutPosition(p) + offset));
}

int LineEditor::xToCursor(int x) {
  if (!_laidOut || !_windowValid) ensureLayout();
  const int layoutX = x - lineRect().x() + _hscroll;
  // The nearer gap between glyphs is taken, so in left-to-right text a click on a glyph's right
  // half lands behind it.
  return textPosition(_layout.lineAt(0).xToCursor(layoutX, QTextLine::CursorBetweenCharacters));
}

// As a line edit reports it: a little wider than the caret, the line's height.
QRect LineEditor::cursorRect() {
  if (!_laidOut || !_windowValid) ensureLayout();
  const int cursorWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth);
  const QTextLine line = _layout.lineAt(0);
  const int top = lineRect().y() - qRound(line.ascent()) + fontMetrics().ascent();
  return {cursorToX(_cursor) - 5, top, cursorWidth + 9, int(line.height()) + 1};
}

// --- moving by graphemes and words ---

// `steps` graphemes on from `from` (negative: back), ending at the line's ends.
int LineEditor::graphemeStep(int from, int steps) {
  int p = from;
  while (steps > 0 && p < int(_text.size())) {
    // One unit on and then forward to a boundary passes a whole cluster: from 4, before "e" and
    // its accent, 5 lies inside and gives 6.
    p = boundaryNear(p + 1, false);
    --steps;
  }
  while (steps < 0 && p > 0) {
    p = boundaryNear(p - 1, true);
    ++steps;
  }
  return p;
}

// The next word start forward or the previous one backward, as the layout's word breaks say.
int LineEditor::wordStep(bool forward) {
  // Must come before layoutPosition(), since it can replace the window that layout positions count
  // from.
  ensureWordRoom();
  const int p = layoutPosition(_cursor);
  const int next = forward ? _layout.nextCursorPosition(p, QTextLayout::SkipWords)
                           : _layout.previousCursorPosition(p, QTextLayout::SkipWords);
  return textPosition(next);
}

void LineEditor::selectWordAt(int position) {
  if (!_laidOut || !_windowValid) ensureLayout();
  // Looks back from one unit further on, so a position right before a word takes that word: in
  // "one two", going back from 5 gives 4, while from 4 it would give 0.
  int next = position + 1;
  if (next > int(_text.size())) --next;
  const int start = textPosition(_layout.previousCursorPosition(layoutPosition(next), QTextLayout::SkipWords));
  int end = textPosition(_layout.nextCursorPosition(layoutPosition(start), QTextLayout::SkipWords));
  while (end > position && end > start && _text[end - 1].isSpace()) --end;
  setSelection(start, end - start);
}

// --- events ---

bool LineEditor::handlesShortcut(QKeyEvent* event) const {
  // Keys claimed here are kept from shortcuts, so the list goes with what keyPressEvent() acts on.
  // Return and Enter are not claimed: their text is a control character and fails the printable
  // test.
  static const QKeySequence::StandardKey keys[] = {QKeySequence::Copy,
                                                   QKeySequence::Paste,
                                                   QKeySequence::Cut,
                                                   QKeySequence::Redo,
                                                   QKeySequence::Undo,
                                                   QKeySequence::MoveToNextWord,
                                                   QKeySequence::MoveToPreviousWord,
                                                   QKeySequence::MoveToStartOfLine,
                                                   QKeySequence::MoveToEndOfLine,
                                                   QKeySequence::MoveToStartOfBlock,
                                                   QKeySequence::MoveToEndOfBlock,
                                                   QKeySequence::MoveToStartOfDocument,
                                                   QKeySequence::MoveToEndOfDocument,
                                                   QKeySequence::SelectNextWord,
                                                   QKeySequence::SelectPreviousWord,
                                                   QKeySequence::SelectStartOfLine,
                                                   QKeySequence::SelectEndOfLine,
                                                   QKeySequence::SelectStartOfBlock,
                                                   QKeySequence::SelectEndOfBlock,
                                                   QKeySequence::SelectStartOfDocument,
                                                   QKeySequence::SelectEndOfDocument,
                                                   QKeySequence::SelectAll,
                                                   QKeySequence::MoveToNextChar,
                                                   QKeySequence::MoveToPreviousChar,
                                                   QKeySequence::SelectNextChar,
                                                   QKeySequence::SelectPreviousChar,
                                                   QKeySequence::DeleteEndOfWord,
                                                   QKeySequence::DeleteStartOfWord,
                                                   QKeySequence::Delete};
  for (const QKeySequence::StandardKey key : keys) {
    if (event->matches(key)) return true;
  }
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_End:
      return event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ShiftModifier ||
             event->modifiers() == Qt::KeypadModifier;
    default:
      return lineEditorAcceptsText(event);
  }
}

bool LineEditor::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Editing keys belong to the field while it has the focus, not to the screen's shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    // Qt sends this event before it looks for a shortcut; an accepted key then arrives as an
    // ordinary key press.
    if (handlesShortcut(key)) key->accept();
    return true;
  }
  return QWidget::event(event);
}

void LineEditor::keyPressEvent(QKeyEvent* event) {
  // The next and previous keys go by the screen, so in right-to-left text their step through the
  // text turns round.
  const bool rtl = direction() == Qt::RightToLeft;
  const int size = int(_text.size());
  bool handled = true;
  const auto collapse = [this](int to) {
    breakUndoGroup();
    moveCursor(to, false);
  };
  const auto extend = [this](int to) {
    breakUndoGroup();
    moveCursor(to, true);
  };
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    breakUndoGroup();
    emit returnPressed();
  } else if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo) ||
             (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
    redo();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::MoveToNextChar)) {
    if (hasSelectedText()) {
      collapse(selectionEnd());
    } else {
      collapse(graphemeStep(_cursor, rtl ? -1 : 1));
    }
  } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
    if (hasSelectedText()) {
      collapse(selectionStart());
    } else {
      collapse(graphemeStep(_cursor, rtl ? 1 : -1));
    }
  } else if (event->matches(QKeySequence::SelectNextChar)) {
    extend(graphemeStep(_cursor, rtl ? -1 : 1));
  } else if (event->matches(QKeySequence::SelectPreviousChar)) {
    extend(graphemeStep(_cursor, rtl ? 1 : -1));
  } else if (event->matches(QKeySequence::MoveToNextWord)) {
    collapse(wordStep(!rtl));
  } else if (event->matches(QKeySequence::MoveToPreviousWord)) {
    collapse(wordStep(rtl));
  } else if (event->matches(QKeySequence::SelectNextWord)) {
    extend(wordStep(!rtl));
  } else if (event->matches(QKeySequence::SelectPreviousWord)) {
    extend(wordStep(rtl));
  } else if (event->matches(QKeySequence::MoveToStartOfLine) || event->matches(QKeySequence::MoveToStartOfBlock) ||
             event->matches(QKeySequence::MoveToStartOfDocument)) {
    collapse(0);
  } else if (event->matches(QKeySequence::MoveToEndOfLine) || event->matches(QKeySequence::MoveToEndOfBlock) ||
             event->matches(QKeySequence::MoveToEndOfDocument)) {
    collapse(size);
  } else if (event->matches(QKeySequence::SelectStartOfLine) || event->matches(QKeySequence::SelectStartOfBlock) ||
             event->matches(QKeySequence::SelectStartOfDocument)) {
    extend(0);
  } else if (event->matches(QKeySequence::SelectEndOfLine) || event->matches(QKeySequence::SelectEndOfBlock) ||
             event->matches(QKeySequence::SelectEndOfDocument)) {
    extend(size);
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    // moveCursor() does not close the undo group, so word deletions in a row join into one step.
    // Undoing a single one leaves the word selected.
    if (!hasSelectedText()) moveCursor(wordStep(false), true);
    removeSelection(EditKind::backspace);
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    if (!hasSelectedText()) moveCursor(wordStep(true), true);
    removeSelection(EditKind::forwardDelete);
  } else if (event->matches(QKeySequence::Delete)) {
    if (hasSelectedText()) {
      removeSelection(EditKind::other);
    } else if (_cursor < size) {
      replace(_cursor, graphemeStep(_cursor, 1) - _cursor, QString(), EditKind::forwardDelete);
    }
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
    if (hasSelectedText()) {
      removeSelection(EditKind::other);
    } else if (_cursor > 0) {
      const int start = graphemeStep(_cursor, -1);
      replace(start, _cursor - start, QString(), EditKind::backspace);
    }
  } else if (lineEditorAcceptsText(event)) {
    insert(event->text());
  } else {
    handled = false;
  }
  event->setAccepted(handled);
}

void LineEditor::inputMethodEvent(QInputMethodEvent* event) {
  if (event->replacementLength() > 0 || event->replacementStart() != 0 || !event->commitString().isEmpty()) {
    breakUndoGroup();
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
      // The range counts from the cursor: with the cursor at 10, start -3 and length 3, the
      // committed text replaces 7 to 10.
      const int start = std::clamp(_cursor + event->replacementStart(), 0, int(_text.size()));
      const int end = std::clamp(start + event->replacementLength(), 0, int(_text.size()));
      setSelection(start, end - start);
    }
    // Cleared before the insertion, which lays out the line and would otherwise show the old
    // preedit beside the committed text.
    _preedit.clear();
    _preeditCursor = 0;
    _preeditFormats.clear();
    _laidOut = false;
    insert(event->commitString());
    if (event->commitString().isEmpty() && hasSelectedText()) removeSelection(EditKind::other);
    breakUndoGroup();
  }
  const QString preedit = event->preeditString();
  int preeditCursor = int(preedit.size());
  QList<QTextLayout::FormatRange> formats;
  for (const QInputMethodEvent::Attribute& a : event->attributes()) {
    if (a.type == QInputMethodEvent::Cursor) {
      preeditCursor = a.start;
    } else if (a.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
      if (f.isValid()) formats << QTextLayout::FormatRange{a.start, a.length, f};
    }
  }
  // Composing replaces a selection as typing does. The removal can move the cursor, so it comes
  // before the new preedit is placed there.
  if (!preedit.isEmpty() && hasSelectedText()) removeSelection(EditKind::other);
  _preedit = preedit;
  _preeditCursor = std::clamp(preeditCursor, 0, int(preedit.size()));
  _preeditFormats = formats;
  _laidOut = false;
  ensureLayout();
  update();
  event->accept();
}

QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  // What an input method reads around the cursor; the whole line would be costly to hand out each time.
  constexpr int reach = 512;
  // Cursor, anchor and surrounding text are reported from the start of this slice and have to
  // agree: with the cursor at 2000 on clean boundaries, from is 1488 and the cursor is reported as
  // 512.
  const int from = boundaryNear(_cursor - reach, true);
  const int to = boundaryNear(_cursor + reach, false);
  switch (query) {
    case Qt::ImEnabled:
      return isEnabled();
    case Qt::ImCursorRectangle:
      return const_cast<LineEditor*>(this)->cursorRect();
    case Qt::ImAnchorRectangle: {
      auto* self = const_cast<LineEditor*>(this);
      QRect r = self->cursorRect();
      r.moveLeft(self->cursorToX(_anchor) - 5);
      return r;
    }
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return _cursor - from;
    case Qt::ImAnchorPosition:
      return _anchor - from;
    case Qt::ImSurroundingText:
      return _text.mid(from, to - from);
    case Qt::ImCurrentSelection:
      return selectedText();
    case Qt::ImMaximumTextLength:
      return _maxLength;
    case Qt::ImAbsolutePosition:
      return _cursor;
    case Qt::ImTextBeforeCursor:
      return _text.mid(from, _cursor - from);
    case Qt::ImTextAfterCursor:
      return _text.mid(_cursor, to - _cursor);
    case Qt::ImHints:
      return int(inputMethodHints());
    case Qt::ImReadOnly:
      return false;
    default:
      return QWidget::inputMethodQuery(query);
  }
}

void LineEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Selection);
    if (!pasted.isEmpty()) {
      // Moving the cursor first drops the selection, so a middle click adds text at that place
      // instead of replacing what was selected.
      breakUndoGroup();
      moveCursor(xToCursor(event->position().toPoint().x()), false);
      insert(pasted);
      breakUndoGroup();
    }
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  breakUndoGroup();
  // A third click soon after a double click, near it, selects the whole line.
  const QPoint at = event->position().toPoint();
  if (_doubleClickTime &&
      event->timestamp() - *_doubleClickTime < ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
      (at - _doubleClickAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) {
    // Cleared, so a fourth click is an ordinary one. Returning here leaves _selectingByMouse off,
    // so a small move of the mouse does not disturb the selection.
    _doubleClickTime.reset();
    selectAll();
    event->accept();
    return;
  }
  const bool mark = event->modifiers() & Qt::ShiftModifier;
  moveCursor(xToCursor(at.x()), mark);
  _selectingByMouse = true;
  event->accept();
}

void LineEditor::mouseMoveEvent(QMouseEvent* event) {
  if (!_selectingByMouse || !(event->buttons() & Qt::LeftButton)) return;
  moveCursor(xToCursor(event->position().toPoint().x()), true);
}

void LineEditor::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  _selectingByMouse = false;
  if (hasSelectedText() && QGuiApplication::clipboard()->supportsSelection()) {
    QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
  }
}

void LineEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  breakUndoGroup();
  selectWordAt(xToCursor(event->position().toPoint().x()));
  // A drag after the double click would otherwise move the cursor and change the selected word.
  _selectingByMouse = false;
  _doubleClickTime = event->timestamp();
  _doubleClickAt = event->position().toPoint();
  if (hasSelectedText() && QGuiApplication::clipboard()->supportsSelection()) {
    QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
  }
}

void LineEditor::focusInEvent(QFocusEvent* event) {
  // A line entered by Tab is selected whole, as a line edit's is.
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
      event->reason() == Qt::ShortcutFocusReason) {
    selectAll();
  }
  restartBlink();
  update();
  QWidget::focusInEvent(event);
}

void LineEditor::focusOutEvent(QFocusEvent* event) {
  breakUndoGroup();
  _blink.stop();
  _caretShown = false;
  // A popup such as the editor's own context menu keeps the selection, or its Cut and Copy would
  // have nothing to act on. So does a switch of windows.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) deselect();
  update();
  QWidget::focusOutEvent(event);
}

void LineEditor::restartBlink() {
  _caretShown = true;
  if (!hasFocus()) {
    _blink.stop();
    return;
  }
  const int period = QGuiApplication::styleHints()->cursorFlashTime();
  // The flash time is a whole cycle, so 1000 ms toggles the caret every 500 ms. Zero means no
  // blinking, and the caret stays on.
  if (period >= 2) {
    _blink.start(period / 2, this);
  } else {
    _blink.stop();
  }
}

void LineEditor::timerEvent(QTimerEvent* event) {
  if (event->timerId() != _blink.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  _caretShown = !_caretShown;
  update(cursorRect());
}

void LineEditor::resizeEvent(QResizeEvent*) {
  if (_windowValid) ensureLayout();
}

void LineEditor::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // The glyph widths change but the window's bounds still hold, so only the layout is marked as
    // stale.
    _laidOut = false;
    if (_windowValid) ensureLayout();
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

QSize LineEditor::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  return {metrics.horizontalAdvance(u'x') * 17 + 2 * kLineEditorMarginX, metrics.height() + 2};
}

QSize LineEditor::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  return {metrics.maxWidth() + 2 * kLineEditorMarginX, metrics.height()};
}

void LineEditor::paintEvent(QPaintEvent*) {
  if (!_laidOut || !_windowValid) ensureLayout();
  QPainter p(this);
  const QPalette pal = palette();
  const QRect line = lineRect();
  const QFontMetrics metrics = fontMetrics();
  p.setClipRect(contentsRect());
  if (_text.isEmpty() && _preedit.isEmpty() && !_placeholder.isEmpty()) {
    // The placeholder has its own direction, since direction() goes by the text, which is empty
    // here.
    const Qt::LayoutDirection dir = _placeholder.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    p.setPen(pal.placeholderText().color());
    p.setLayoutDirection(dir);
    p.drawText(line, int(QStyle::visualAlignment(dir, Qt::AlignLeft | Qt::AlignVCenter)),
               metrics.elidedText(_placeholder, Qt::ElideRight, line.width()));
    p.setLayoutDirection(layoutDirection());
  }
  const QTextLine textLine = _layout.lineAt(0);
  // Keeps the baseline where the widget's font has it: a fallback face with an ascent of 18
  // against the font's 14 starts 4 pixels higher.
  const QPointF topLeft(line.x() - _hscroll, line.y() - (qRound(textLine.ascent()) - metrics.ascent()));
  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    // Cut to the window: a selection of 0 to 1000 in a window of 100 to 420 gives layout positions
    // 0 to 320, without a preedit.
    const int start = layoutPosition(std::max(selectionStart(), _windowStart));
    const int end = layoutPosition(std::min(selectionEnd(), _windowEnd));
    if (end > start) {
      QTextLayout::FormatRange range;
      range.start = start;
      range.length = end - start;
      range.format.setBackground(pal.brush(QPalette::Highlight));
      range.format.setForeground(pal.brush(QPalette::HighlightedText));
      selections << range;
    }
  }
  p.setPen(pal.text().color());
  _layout.draw(&p, topLeft, selections, QRectF(contentsRect()));
  if (hasFocus() && _caretShown) {
    _layout.drawCursor(&p, topLeft, layoutPosition(_cursor) + _preeditCursor,
                       style()->pixelMetric(QStyle::PM_TextCursorWidth));
  }
}

// --- context menu ---

QMenu* LineEditor::makeContextMenu() {
  // The enabled states are read once, while the menu is built, so each opening needs a new menu.
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("line-editor-menu"));
  QAction* action = menu->addAction(lineEditorMenuText("&Undo", QKeySequence::Undo), this, &LineEditor::undo);
  action->setEnabled(isUndoAvailable());
  action = menu->addAction(lineEditorMenuText("&Redo", QKeySequence::Redo), this, &LineEditor::redo);
  action->setEnabled(isRedoAvailable());
  menu->addSeparator();
  action = menu->addAction(lineEditorMenuText("Cu&t", QKeySequence::Cut), this, &LineEditor::cut);
  action->setEnabled(hasSelectedText());
  action = menu->addAction(lineEditorMenuText("&Copy", QKeySequence::Copy), this, &LineEditor::copy);
  action->setEnabled(hasSelectedText());
  action = menu->addAction(lineEditorMenuText("&Paste", QKeySequence::Paste), this, &LineEditor::paste);
  action->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  action = menu->addAction(lineEditorMenuText("Delete"), this, [this] { removeSelection(EditKind::other); });
  action->setEnabled(hasSelectedText());
  menu->addSeparator();
  action = menu->addAction(lineEditorMenuText("Select All", QKeySequence::SelectAll), this, &LineEditor::selectAll);
  action->setEnabled(!_text.isEmpty() && !(selectionStart() == 0 && selectionEnd() == int(_text.size())));
  return menu;
}

void LineEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = makeContextMenu();
  // popup() returns while the menu is still open, so it has to outlive this function; the
  // attribute deletes it once it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

}  // namespace quorvel
