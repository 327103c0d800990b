#pragma once

#include <QAbstractButton>
#include <optional>

#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/text_fit.h"
#include "platform/export.h"

namespace quorvel {

class QuorvelSpinner;

enum class ButtonKind { filled, outlined, text, icon };

struct ButtonMetrics {
  double paddingX = 20;
  double paddingY = 14;
  double radius = 999;  // a pill
  TextStyle label = TextStyle::titleSmall;
  double iconSize = 18;
  double iconGap = 8;
  double outline = 1;
  double spinnerSize = 20;
};

// Metrics for each kind; the filled button's are the theme's.
QUORVEL_EXPORT ButtonMetrics buttonMetrics(ButtonKind kind);

// The application's buttons: filled (accent), outlined, text and icon-only. Colours follow the theme;
// the content of the outlined, text and icon kinds takes `tone`.
class QUORVEL_EXPORT Button : public FocusRingButton {
  Q_OBJECT
public:
  Button(ButtonKind kind, const QString& text, QWidget* parent = nullptr);
  // An icon button: the tooltip is also what assistive technology reads.
  Button(Icon icon, const QString& tooltip, QWidget* parent = nullptr);

  ButtonKind kind() const { return _kind; }
  void setMetrics(const ButtonMetrics& metrics);
  void setGlyph(std::optional<Icon> icon, IconFace face = IconFace::regular);
  std::optional<Icon> glyph() const { return _icon; }
  void setTone(Tone tone);
  // Busy: disabled, with a spinner in place of the label (filled buttons).
  void setBusy(bool busy);
  bool isBusy() const { return _busy; }
  // A label without an icon that is longer than the width wraps at word breaks onto up to `lines`
  // lines, centred.
  void setMaxLines(int lines);
  int maxLines() const { return _maxLines; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return _maxLines > 1; }
  int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void init();
  QFont labelFont() const;
  QColor contentColor(const AppPalette& palette) const;
  // The label's lines at a given width of the whole button, at most _maxLines.
  int labelLines(double width) const;

  ButtonKind _kind;
  ButtonMetrics _m;
  std::optional<Icon> _icon;
  mutable TextAdvance _advance;
  IconFace _face = IconFace::regular;
  Tone _tone;
  bool _busy = false;
  int _maxLines = 1;
  QuorvelSpinner* _spinner = nullptr;
};

}  // namespace quorvel
