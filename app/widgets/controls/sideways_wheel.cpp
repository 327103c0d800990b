#include "app/widgets/controls/sideways_wheel.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace quorvel {

namespace {

class SidewaysWheelFilter final : public QObject {
public:
  explicit SidewaysWheelFilter(QAbstractScrollArea* area) : QObject(area), _area(area), _viewport(area->viewport()) {
    _viewport->installEventFilter(this);
  }

protected:
  // The area is asked nothing before a wheel event: its viewport also has events while the area
  // is being destroyed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || watched != _viewport) return false;
    QScrollBar* bar = _area->horizontalScrollBar();
    if (bar->maximum() <= bar->minimum()) return false;
    const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
    bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
    return true;
  }

private:
  QAbstractScrollArea* _area;
  QObject* _viewport;
};

}  // namespace

void scrollSidewaysByWheel(QAbstractScrollArea* area) { new SidewaysWheelFilter(area); }

}  // namespace quorvel
