#pragma once

#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"

#include <QAbstractButton>

namespace quorvel {

struct SortRoundButtonMetrics {
  int circle = 52;
  int icon = 22;
  int labelGap = 6;
  TextStyle label = TextStyle::captionSmall;
};

// One of the swipe sort's five choices: a round button with its icon and the label under it. The
// highlighted one is filled with the accent colour.
class SortRoundButton final : public FocusRingButton {
  Q_OBJECT
public:
  SortRoundButton(Icon icon, const QString& label, bool highlighted, QWidget* parent = nullptr);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  QFont labelFont() const;

  SortRoundButtonMetrics _m;
  Icon _icon;
  bool _highlighted;
  bool _hovered = false;
};

}  // namespace quorvel
