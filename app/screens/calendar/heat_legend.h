#pragma once

#include <QWidget>

#include "app/theme/text_styles.h"
#include "platform/export.h"

namespace quorvel {

struct HeatLegendMetrics {
  double inset = 4;
  TextStyle text = TextStyle::captionSmall;
  double gap = 4;
  double swatchWidth = 16;
  double swatchHeight = 10;
  double swatchMargin = 2;
  double border = 0.5;
};

// "rustig", the five tints of the load levels, "te vol".
class QUORVEL_EXPORT HeatLegend final : public QWidget {
  Q_OBJECT
public:
  explicit HeatLegend(QWidget* parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  HeatLegendMetrics _m;
};

}  // namespace quorvel
