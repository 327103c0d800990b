/*
 * Overrides the measures, geometry and painting of scroll bars and tooltip panels, and passes the
 * rest to Fusion. subControlRect works out where the scroll bar's parts lie, and
 * drawComplexControl asks it for the handle, so the painted handle and the one the mouse meets
 * agree. The palette is looked up at each paint, so a theme change needs a repaint but no change
 * to the style.
 */
#include "app/theme/kit_style.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>

namespace quorvel {

KitStyle::KitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_ScrollBarExtent:
      return _m.scrollBarExtent;
    case PM_ScrollBarSliderMin:
      return _m.scrollBarHandleMin;
    case PM_ToolTipLabelFrameWidth:
      return _m.toolTipPadding;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

QRect KitStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                               const QWidget* widget) const {
  // The cast gives null for an option of another type, and such calls go to the base style.
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, sub, widget);
  // No arrows: the groove is the whole bar and the handle moves along all of it.
  const QRect whole = bar->rect;
  const bool horizontal = bar->orientation == Qt::Horizontal;
  const int length = horizontal ? whole.width() : whole.height();
  // Taken in 64 bits, since the distance between two int limits, and the product below, can exceed
  // an int.
  const qint64 range = qint64(bar->maximum) - bar->minimum;
  int handle = length;
  if (range > 0) {
    // The handle's share of the bar is the page's share of the content: length 200, range 300 and
    // page 100 give 200 * 100 / 400 = 50.
    handle = int(qint64(length) * bar->pageStep / (range + bar->pageStep));
    // A range of 9900 would give a handle of 2, which is raised to 32. On a bar shorter than 32
    // the minimum drops to the bar's length, so clamp's lower bound never passes its upper one.
    handle = std::clamp(handle, std::min(_m.scrollBarHandleMin, length), length);
  }
  // The handle can travel only over what it leaves free, 150 in the example of length 200 and
  // handle 50, so at the maximum it ends exactly at the bar's end.
  const int start =
      sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle, bar->upsideDown);
  QRect result;
  switch (sub) {
    case SC_ScrollBarGroove:
      result = whole;
      break;
    case SC_ScrollBarSlider:
      result = horizontal ? QRect(whole.x() + start, whole.y(), handle, whole.height())
                          : QRect(whole.x(), whole.y() + start, whole.width(), handle);
      break;
    case SC_ScrollBarSubPage:
      result = horizontal ? QRect(whole.x(), whole.y(), start, whole.height())
                          : QRect(whole.x(), whole.y(), whole.width(), start);
      break;
    case SC_ScrollBarAddPage:
      result = horizontal ? QRect(whole.x() + start + handle, whole.y(), length - start - handle, whole.height())
                          : QRect(whole.x(), whole.y() + start + handle, whole.width(), length - start - handle);
      break;
    default:
      break;  // the arrows and the first/last buttons take no room
  }
  // The parts were laid out left to right; this mirrors them for right-to-left layouts. A vertical
  // bar's parts span the full width and stay where they are.
  return visualRect(bar->direction, whole, result);
}

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // The groove is the page under it; only the handle is drawn.
  if (bar->maximum <= bar->minimum) return;
  const AppPalette& palette = AppPalette::of(widget);
  // Hovering counts only over the handle itself, not over the rest of the bar, while a pressed bar
  // is active in either case.
  const bool active =
      (bar->state & State_Sunken) || ((bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider));
  const QRectF handle = QRectF(subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget))
                            .adjusted(_m.scrollBarInset, _m.scrollBarInset, -_m.scrollBarInset, -_m.scrollBarInset);
  // Half the shorter side makes the ends full half circles: a bar 10 thick with insets of 2 leaves
  // a handle 6 thick and a radius of 3.
  const double radius = std::min(handle.width(), handle.height()) / 2;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(withOpacity(palette.muted, active ? _m.handleActiveOpacity : _m.handleOpacity));
  painter->drawRoundedRect(handle, radius, radius);
  painter->restore();
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  if (element != PE_PanelTipLabel) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const AppPalette& palette = AppPalette::of(widget);
  painter->save();
  painter->fillRect(option->rect, palette.surface);
  painter->setPen(palette.line);
  painter->setBrush(Qt::NoBrush);
  // Moved in by half a pixel because the pen is centred on the path; the one-pixel outline then
  // stays inside the rectangle.
  painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
  painter->restore();
}

void installKitStyle() {
  // QApplication takes ownership of the style, so nothing here deletes it.
  QApplication::setStyle(new KitStyle);
  // Widgets lay out in the application font as they are made, before a style's font is set on
  // them: with the system's default there, its face would be found and loaded for nothing.
  QApplication::setFont(textFont(TextStyle::body));
  // Tooltips have a font of their own, which the application font above does not set.
  QToolTip::setFont(textFont(TextStyle::small));
}

}  // namespace quorvel
