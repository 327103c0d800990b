/*
 * Lets an ordinary wheel scroll an area sideways, through an event filter on its viewport that the
 * area owns.
 */
#include "app/widgets/sideways_wheel.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace quorvel {

namespace {

class SidewaysWheelFilter final : public QObject {
public:
  explicit SidewaysWheelFilter(QAbstractScrollArea* area) : QObject(area), _area(area) {
    area->viewport()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != _area->viewport() || event->type() != QEvent::Wheel) return false;
    QScrollBar* bar = _area->horizontalScrollBar();
    // With nothing to scroll, the event passes on to its usual handling.
    if (bar->maximum() <= bar->minimum()) return false;
    const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
    // A sideways delta wins over a vertical one; a delta of 120 lowers the value by 120.
    bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
    return true;
  }

private:
  QAbstractScrollArea* _area;
};

}  // namespace

void scrollSidewaysByWheel(QAbstractScrollArea* area) { new SidewaysWheelFilter(area); }

}  // namespace quorvel
