#pragma once

#include "platform/export.h"

#include <QMargins>
#include <QObject>
#include <QPointer>

#include <chrono>

class QWidget;

namespace quorvel {

class GlobalShortcuts;
class Tween;

// The share of the page a draggable sheet takes: where it opens and how far it can be dragged.
struct SheetDragMetrics {
  double initial = 0.75;
  double min = 0.4;
  double max = 0.95;
  int maxWidth = 0;  // 0: as wide as the page allows
  // Between the sheet's area and the panel: left, top (below the sheet's top edge) and right.
  QMargins margins;
  // How far the panel reaches past the page's bottom, so that only its top corners show round.
  int overhang = 0;
  std::chrono::milliseconds settle{200};  // to a keyboard stop, or back after Escape
};

// Places `panel` at the bottom of `page` at a share of the page's height and lets the user change
// that share: by dragging `handle` (the drag layer's pointer handling: the height follows the
// pointer within the bounds and stays at the nearest bound past them; Escape puts it back), and by
// Ctrl+Up and Ctrl+Down, which go to the next of the three stops (lowest, opening, highest). Lives
// as the page's child; the panel's content scrolls inside the height it is given.
class QUORVEL_EXPORT SheetDrag final : public QObject {
  Q_OBJECT
public:
  SheetDrag(QWidget* page, QWidget* panel, QWidget* handle, SheetDragMetrics metrics);

  // The share shown now.
  double extent() const;
  // At once, within the bounds.
  void setExtent(double extent);
  // Through the shared tween (at once under reduced motion).
  void settleTo(double extent);
  // To the next stop above (+1) or below (-1).
  void step(int direction);
  bool isDragging() const { return _dragging; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void place();
  double clamped(double extent) const;

  QWidget* _page;
  QPointer<QWidget> _panel;
  SheetDragMetrics _metrics;
  Tween* _tween;
  GlobalShortcuts* _keys;
  bool _dragging = false;
  double _dragFrom = 0.0;
  int _grabY = 0;
};

}  // namespace quorvel
