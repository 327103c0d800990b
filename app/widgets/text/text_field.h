#pragma once

#include <QWidget>
#include <optional>

#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/text/text_fit.h"
#include "platform/export.h"

class QFont;
class QLineEdit;
class QPlainTextEdit;

namespace quorvel {

class Button;
class LineEditor;
class PlainLabel;
class Tween;

struct TextFieldMetrics {
  double radius = 14;
  double paddingX = 16;
  double paddingY = 14;
  double labelTop = 8;  // the floated label's top
  TextStyle floatedLabel = TextStyle::caption;
  TextStyle text = TextStyle::bodyLarge;
  double labelledHeight = 56;  // the box with a label; without one it fits the text and padding
  double lineGap = 4;          // between the box and the helper or error line
  double trailingSize = 40;
  double trailingInset = 6;
};

// The application's text input: a sunken rounded box with a floating label, a helper line and an
// error line, an optional trailing icon button, a password form that masks with "•", and a read-only
// form whose text can be selected and wraps anywhere (long links). The field keeps its text and
// focus whatever its screen renders meanwhile: showText changes neither while the user is in it.
class QUORVEL_EXPORT TextField : public QWidget {
  Q_OBJECT
public:
  // longLine: a text form for lines that may grow very long, whose editor lays out only what is visible.
  enum class Mode { text, password, readOnly, longLine };

  explicit TextField(const QString& label = {}, Mode mode = Mode::text, QWidget* parent = nullptr,
                     TextFieldMetrics metrics = {});

  Mode mode() const { return _mode; }
  QString text() const;
  // Replaces the text.
  void setText(const QString& text);
  // A value from state: shown unless the field has the focus or already shows it.
  void showText(const QString& text);

  QString label() const { return _label; }
  void setLabel(const QString& label);
  // Shown while the field is empty and its label floats.
  void setHint(const QString& hint);
  void setHelper(const QString& helper);
  void setError(const QString& error);
  QString error() const { return _error; }

  // At most `units` UTF-16 code units: what is typed or pasted beyond them is cut, never between the
  // two halves of a surrogate pair. Text and password forms.
  void setMaxLength(int units);

  // Password form: hidden behind "•" or shown as typed.
  void setPasswordHidden(bool hidden);
  bool isPasswordHidden() const { return _passwordHidden; }

  void setTrailing(std::optional<Icon> icon, const QString& tooltip = {});
  Button* trailingButton() const { return _trailing; }

  // The editor of the text and password forms; none in the read-only and long-line forms.
  QLineEdit* lineEdit() const { return _line; }
  // The editor of the long-line form; none in the others.
  LineEditor* lineEditor() const { return _longLine; }
  // Whichever widget edits or shows the text: what takes the focus.
  QWidget* editor() const;
  bool isFocused() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

signals:
  void textChanged(const QString& text);
  void submitted();
  void trailingClicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void buildViewer(const QFont& textFontValue);
  void buildLongLine(const QFont& textFontValue);
  void buildLine(const QFont& textFontValue);
  void nameEditor();
  bool editsLine() const { return _line || _longLine; }
  double editorWidth(int width) const;
  double editorHeight(int width) const;
  double editorTop() const;
  double boxHeight(int width) const;
  int lineHeight(int width) const;
  bool labelFloats() const;
  void refreshLabel(bool animate);
  void refreshLine();
  void layoutChildren();

  Mode _mode;
  TextFieldMetrics _m;
  QString _label;
  QString _hint;
  QString _editorName;  // the name nameEditor last gave
  QString _helper;
  QString _error;
  bool _passwordHidden = true;
  QLineEdit* _line = nullptr;
  LineEditor* _longLine = nullptr;
  QPlainTextEdit* _viewer = nullptr;
  Button* _trailing = nullptr;
  PlainLabel* _lineLabel;
  Tween* _float;
  double _textHeight = 0;
  mutable TextFit _labelFit;
  mutable TextFit _viewerFit;
  QString _viewerText;  // the read-only text, kept so paint need not read it out of the editor
};

}  // namespace quorvel
