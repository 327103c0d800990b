#pragma once

#include <QWidget>

#include "app/theme/text_styles.h"
#include "platform/export.h"

class QPlainTextEdit;

namespace quorvel {

struct TextAreaMetrics {
  double radius = 14;
  double paddingX = 16;
  double paddingY = 14;
  TextStyle style = TextStyle::bodyLarge;
  int minLines = 1;
  int maxLines = 4;  // beyond them the text scrolls
};

// The application's multi-line text input, in the text field's sunken rounded box: it grows with its
// text from `minLines` to `maxLines` lines at the width it has, takes plain text only (also when
// pasted), can hold a maximum length, and has a read-only form whose text can still be selected.
// Enter submits; Shift+Enter starts a new line. Like the text field, it keeps its text and focus
// whatever its screen renders meanwhile: showText changes neither while the user is in it.
class QUORVEL_EXPORT TextArea : public QWidget {
  Q_OBJECT
public:
  explicit TextArea(QWidget* parent = nullptr, TextAreaMetrics metrics = {});

  QString text() const;
  // Replaces the text (cut to the maximum length).
  void setText(const QString& text);
  // A value from state: shown unless the field has the focus or already shows it.
  void showText(const QString& text);

  // Shown while the field is empty.
  void setHint(const QString& hint);
  QString hint() const;

  void setReadOnly(bool readOnly);
  bool isReadOnly() const;

  // At most this many UTF-16 units (0: no limit). Typed or pasted text past it is dropped, and the
  // text never ends in the first half of a surrogate pair.
  void setMaxLength(int units);
  int maxLength() const { return _maxLength; }

  QPlainTextEdit* editor() const { return _editor; }
  bool isFocused() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

signals:
  void textChanged(const QString& text);
  // Enter, with the text as it stands. Not in the read-only form.
  void submitted(const QString& text);
  // The focus left the field for another control or was taken from it (not when the window or a
  // pop-up takes it), with the text as it stands. Not in the read-only form.
  void editingFinished(const QString& text);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void cutToMaxLength(int position, int added);
  int lineCount(double width) const;
  double lineHeight() const;
  double editorHeight(int width) const;
  double editorWidth(int width) const;
  void layoutEditor();

  TextAreaMetrics _m;
  QPlainTextEdit* _editor;
  int _maxLength = 0;
  bool _cutting = false;
  bool _keyboardFocus = false;
  // Line count of the text at one width, for the height queries of layouts and of every resize.
  mutable double _countedWidth = -1;
  mutable int _counted = 0;
  mutable double _lineHeight = 0;
};

}  // namespace quorvel
