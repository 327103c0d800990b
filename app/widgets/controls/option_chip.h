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

struct OptionChipMetrics {
  double paddingX = 10;
  double paddingY = 5;
  double iconSize = 13;
  double gap = 4;
  TextStyle label = TextStyle::label;
};

// The size of a pill holding `text` in `font` alone, at the chip's padding; the text's advance is
// kept in `advance` between calls.
QUORVEL_EXPORT QSize optionChipSize(const QString& text, const QFont& font, TextAdvance& advance,
                                    const OptionChipMetrics& m = {});

// A pill-shaped choice. It shows `selected` as it is given and reports a tap; the screen decides.
class QUORVEL_EXPORT OptionChip : public FocusRingButton {
  Q_OBJECT
public:
  explicit OptionChip(const QString& label, bool selected = false, std::optional<Icon> icon = std::nullopt,
                      QWidget* parent = nullptr, OptionChipMetrics metrics = {});

  bool isSelected() const { return isChecked(); }
  void setSelected(bool selected) { setChecked(selected); }
  void setIcon(std::optional<Icon> icon);
  // A chip that does something ("Morgen", "Plan ze in") rather than choose: read as a plain button,
  // whatever its look.
  void setCommand(bool command);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

signals:
  void tapped();

protected:
  void paintEvent(QPaintEvent* event) override;
  // A tap asks; it does not flip the chip.
  void nextCheckState() override {}

private:
  QFont labelFont() const;

  std::optional<Icon> _icon;
  OptionChipMetrics _m;
  mutable TextAdvance _advance;
};

}  // namespace quorvel
