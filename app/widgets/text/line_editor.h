#pragma once

#include <QBasicTimer>
#include <QList>
#include <QTextLayout>
#include <QWidget>
#include <optional>

#include "platform/export.h"

class QMenu;

namespace quorvel {

// An editor of one line of plain text that stays quick however long the line grows: it lays out
// only a window of the text around what is visible, cut at grapheme boundaries, and moves that
// window as the view scrolls. It edits, scrolls, selects and paints as a frameless line edit does.
class QUORVEL_EXPORT LineEditor : public QWidget {
  Q_OBJECT
public:
  explicit LineEditor(QWidget* parent = nullptr);
  ~LineEditor() override;

  QString text() const { return _text; }
  // Replaces the text (cut to the maximum length) and puts the cursor at its end; clears the undo history.
  void setText(const QString& text);

  QString placeholderText() const { return _placeholder; }
  void setPlaceholderText(const QString& text);

  // At most `units` UTF-16 code units: what is typed or pasted beyond them is cut, never between
  // the two halves of a surrogate pair.
  int maxLength() const { return _maxLength; }
  void setMaxLength(int units);

  int cursorPosition() const { return _cursor; }
  void setCursorPosition(int position);
  // From `start` to `start + length`; a negative length selects backwards from `start`.
  void setSelection(int start, int length);
  bool hasSelectedText() const { return _cursor != _anchor; }
  QString selectedText() const;
  int selectionStart() const { return std::min(_cursor, _anchor); }
  int selectionEnd() const { return std::max(_cursor, _anchor); }
  void selectAll();
  void deselect();

  // As typed: replaces the selection.
  void insert(const QString& text);
  void undo();
  void redo();
  bool isUndoAvailable() const { return _undoDone > 0; }
  bool isRedoAvailable() const { return _undoDone < int(_history.size()); }
  void cut();
  void copy() const;
  void paste();

  // The text being composed by an input method, shown at the cursor until it is committed.
  QString preeditText() const { return _preedit; }

  // Where the boundary `position` is drawn, in the editor's coordinates. A position outside the
  // laid-out window reads as just beyond the edge of the box on its side.
  int cursorToX(int position);
  // The boundary nearest to `x` in the editor's coordinates, within what is laid out.
  int xToCursor(int x);
  QRect cursorRect();
  // The text now laid out, as [start, end) in the text.
  std::pair<int, int> laidOutRange() const { return {_windowStart, _windowEnd}; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
  void textChanged(const QString& text);
  // Changed by the user, not by setText.
  void textEdited(const QString& text);
  void returnPressed();
  void cursorPositionChanged(int from, int to);
  void selectionChanged();

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  enum class EditKind { typing, backspace, forwardDelete, other };
  enum class TextChange { none, set, edited };
  struct Edit {
    int position;
    QString removed;
    QString inserted;
    int cursorBefore;
    int anchorBefore;
    EditKind kind;
  };

  QRect lineRect() const;
  Qt::LayoutDirection direction() const;
  int boundaryNear(int position, bool before) const;
  int layoutPosition(int position) const;
  int textPosition(int layoutPosition) const;
  void layoutWindow();
  void rebuildWindow(int start, int end);
  void ensureLayout();
  void scrollToCursor();
  bool windowCovers() const;
  int graphemeStep(int from, int steps);
  int wordStep(bool forward);
  void centreWindow();
  void ensureWordRoom();
  void moveCursor(int position, bool mark);
  void replace(int start, int length, const QString& text, EditKind kind);
  void applyEdit(int start, int length, const QString& text);
  QString limited(const QString& text, int replaced) const;
  void removeSelection(EditKind kind);
  void changed(int cursorBefore, int anchorBefore, TextChange change);
  void breakUndoGroup() { _groupOpen = false; }
  void selectWordAt(int position);
  void restartBlink();
  bool handlesShortcut(QKeyEvent* event) const;
  QMenu* makeContextMenu();

  QString _text;
  QString _placeholder;
  int _maxLength = 32767;
  int _cursor = 0;
  int _anchor = 0;
  QString _preedit;
  int _preeditCursor = 0;
  QList<QTextLayout::FormatRange> _preeditFormats;

  // The laid-out window [_windowStart, _windowEnd) of the text, and the view's left edge in its coordinates.
  QTextLayout _layout;
  int _windowStart = 0;
  int _windowEnd = 0;
  bool _laidOut = false;  // _layout shows the window as it stands
  bool _windowValid = false;
  int _margin;  // code units laid out beyond the cursor on each side of a new window
  int _hscroll = 0;
  int _lastCursor = 0;  // where the cursor was when the window was last placed

  std::vector<Edit> _history;
  int _undoDone = 0;
  bool _groupOpen = false;

  bool _selectingByMouse = false;
  std::optional<ulong> _doubleClickTime;  // the last double click's event time, for a triple click
  QPoint _doubleClickAt;
  bool _caretShown = true;
  QBasicTimer _blink;
};

}  // namespace quorvel
