#pragma once

#include "app/theme/text_styles.h"
#include "app/widgets/glass/kit_paint.h"
#include "platform/export.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quorvel {

// The rounded panel of a dialog, in the background colour with a soft shadow around it. Its
// layout's margins include the shadow's room (shadowMargin on each side).
class Button;
class PlainLabel;

class QUORVEL_EXPORT DialogSurface : public QWidget {
  Q_OBJECT
public:
  struct Metrics {
    int radius = 22;
    int shadow = 18;
  };
  explicit DialogSurface(Metrics metrics, QWidget* parent = nullptr);
  explicit DialogSurface(QWidget* parent = nullptr) : DialogSurface(Metrics{}, parent) {}

  int shadowMargin() const { return _m.shadow; }

  // As wide as its widest fitted part asks, and as high as its texts wrap to at that width; the
  // route that holds it gives it less width where the window is narrow, and the parts shrink with it.
  QSize sizeHint() const override;

protected:
  struct Title {
    QString text;  // may come from outside: shown as plain text
    QString key;   // the headline's objectName
    TextStyle style = TextStyle::headlineMedium;
    int wrapWidth = 0;         // above 0 the headline wraps at this width, or less where there is less room
    QList<QWidget*> trailing;  // beside the headline, on its right (the month's arrows, a close button)
    int maxLines = 0;          // above 0, with a wrapWidth: at most this many lines, the last cut with "…"
  };
  // The dialog's column inside `padding` (`bottomTrim` less at the bottom, under the buttons),
  // opened by its headline and `titleGap`.
  QVBoxLayout* titledColumn(const Title& title, int padding, int titleGap, int bottomTrim = 8);
  // The headline titledColumn made; none for a headline of a few lines at most (maxLines).
  PlainLabel* headline() const { return _headline; }
  QVBoxLayout* titledColumn(const QString& title, const QString& titleKey, int padding, int titleGap) {
    return titledColumn(Title{.text = title, .key = titleKey}, padding, titleGap);
  }
  struct Actions {
    Button* cancel;
    Button* confirm;
  };
  // The closing row, right-aligned: a text button and a filled one.
  Actions addActions(QVBoxLayout* column, const QString& cancel, const QString& confirm);
  // A text that wraps at `width`, or at the width the dialog has where that is less.
  PlainLabel* addWrappedText(QVBoxLayout* column, const QString& text, int width, TextStyle style = TextStyle::body,
                             Tone tone = Tone::muted);

  // Gives `widget` the asked `width` where the dialog has room for it, and the width of its place in
  // the column where the window leaves less: a field, a list or a block of the dialog's content.
  // Returns `widget`.
  QWidget* fitWidth(QWidget* widget, int width);

  void paintEvent(QPaintEvent* event) override;

private:
  Metrics _m;
  PlainLabel* _headline = nullptr;
  int _askedWidth = 0;  // the widest fitted part's own width
};

}  // namespace quorvel
