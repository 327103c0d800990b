#pragma once

#include "app/theme/text_styles.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/text_fit.h"
#include "platform/export.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace quorvel {

// What becomes of a word wider than the whole line.
enum class LongWords {
  breakAnywhere,  // it goes on on the next line
  cut,            // it is cut with an ellipsis, and the next line starts with the next word
};

// `text` broken at word boundaries into at most `maxLines` lines of `width`, the last one cut
// with an ellipsis.
QUORVEL_EXPORT QStringList clampLines(const QString& text, const QFont& font, double width, int maxLines,
                                      LongWords longWords = LongWords::breakAnywhere);

// Outside text (always plain) on at most a few lines, cut with an ellipsis, in a palette tone.
class QUORVEL_EXPORT ClampedLabel final : public QWidget {
  Q_OBJECT
public:
  ClampedLabel(const QString& text, const QFont& font, Tone tone, int maxLines, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return _text; }
  // Lines `factor` times the font's size apart; 0 (the default) keeps the font's own spacing.
  void setLineHeight(double factor);
  // The lines as painted at the present width.
  QStringList shownLines() const { return _fit.lines(_text, font(), width(), _maxLines); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void measureLines();

  QString _text;
  Tone _tone;
  int _maxLines;
  double _lineHeight = 0;
  double _lineSpacing = 0;
  mutable double _textWidth = -1;  // unknown until asked
  mutable TextFit _fit;
};

}  // namespace quorvel
