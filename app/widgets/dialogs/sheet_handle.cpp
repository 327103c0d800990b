/*
 * Paints the small centred bar of a sheet's handle and takes the mouse press on the strip around
 * it. The colour is worked out by a free function, so other code can match it.
 */
#include "app/widgets/dialogs/sheet_handle.h"

#include "app/theme/app_palette.h"

#include <QMouseEvent>
#include <QPainter>

namespace quorvel {

QColor sheetHandleColor(const AppPalette& palette) {
  // On dark glass the line colour is hardly darker than the panel: it moves towards the muted text.
  const bool dark = palette.background.lightnessF() < 0.5;
  // In a dark palette, 45% of the way from the line colour to the muted text.
  return dark ? lerpColor(palette.line, palette.muted, 0.45) : palette.line;
}

SheetHandle::SheetHandle(QWidget* parent, SheetHandleMetrics metrics) : QWidget(parent), _metrics(metrics) {
  setObjectName(QStringLiteral("sheet-handle"));
  // Just the height is fixed; the width is left to the parent's layout.
  setFixedHeight(metrics.area);
  setCursor(Qt::SizeVerCursor);
}

void SheetHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(sheetHandleColor(AppPalette::of(this)));
  // Dividing by 2.0 keeps halves: a bar of 5 in an area of 20 starts at 7.5.
  const QRectF bar((width() - _metrics.width) / 2.0, (height() - _metrics.height) / 2.0, _metrics.width,
                   _metrics.height);
  p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
}

// QWidget's own handler ignores the press, which would hand it on to the parent.
void SheetHandle::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace quorvel
