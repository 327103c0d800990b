#pragma once

#include "platform/export.h"

#include <QColor>
#include <QWidget>

namespace quorvel {

struct SheetHandleMetrics {
  int width = 36;
  int height = 5;
  int area = 20;  // the height that takes the press
};

struct AppPalette;

// The handle's colour: the palette's line colour, lifted towards the muted text in a dark palette.
QUORVEL_EXPORT QColor sheetHandleColor(const AppPalette& palette);

// The bar at a sheet panel's top that drags its height; painted in sheetHandleColor.
class QUORVEL_EXPORT SheetHandle final : public QWidget {
  Q_OBJECT
public:
  explicit SheetHandle(QWidget* parent = nullptr, SheetHandleMetrics metrics = {});

protected:
  void paintEvent(QPaintEvent* event) override;
  // The drag follows the press; it must not reach the route below, which would close the sheet.
  void mousePressEvent(QMouseEvent* event) override;

private:
  SheetHandleMetrics _metrics;
};

}  // namespace quorvel
