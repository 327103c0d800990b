#pragma once

#include "platform/export.h"

#include <QProxyStyle>

namespace quorvel {

struct KitStyleMetrics {
  int scrollBarExtent = 10;
  int scrollBarInset = 2;  // between the bar's edge and its handle
  int scrollBarHandleMin = 32;
  double handleOpacity = 0.45;
  double handleActiveOpacity = 0.7;  // hovered or dragged
  int toolTipPadding = 6;
};

// The application's style over Qt's own: scroll bars as a rounded handle without arrows in the
// palette's muted colour, tooltips on the surface colour with a line-coloured outline. The colours
// come from the palette in effect for the widget, so they follow the theme.
class QUORVEL_EXPORT KitStyle final : public QProxyStyle {
  Q_OBJECT
public:
  KitStyle();

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
  KitStyleMetrics _m;
};

// Puts the style on the application and the type scale's small text on its tooltips.
QUORVEL_EXPORT void installKitStyle();

}  // namespace quorvel
