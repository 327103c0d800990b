#include "app/screens/board/insert_slot.h"

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/widgets/tween.h"

#include <QPainter>

#include <chrono>
#include <cmath>

namespace quorvel {

namespace {

constexpr std::chrono::milliseconds kInsertSlotGrowTime{300};

}  // namespace

InsertSlot::InsertSlot(Qt::Orientation axis, std::function<void(const DragItem&)> onAccept, QWidget* parent,
                       std::optional<int> fixedExtent)
    : QWidget(parent), _axis(axis), _fixed(fixedExtent), _onAccept(std::move(onAccept)), _grow(new Tween(this)) {
  if (axis == Qt::Vertical) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  } else {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }
  connect(_grow, &Tween::changed, this, [this] {
    if (!_fixed) updateGeometry();
    update();
  });
}

void InsertSlot::accept(const DragItem& item) {
  // The slot may go with the change the drop makes.
  const auto accept = _onAccept;
  if (accept) accept(item);
}

void InsertSlot::setFixedExtent(std::optional<int> extent) {
  if (_fixed == extent) return;
  _fixed = extent;
  updateGeometry();
}

void InsertSlot::setActive(bool active) {
  if (_active == active) return;
  _active = active;
  _grow->to(active ? 1.0 : 0.0, kInsertSlotGrowTime, motion::cubic(0.22, 1.0, 0.36, 1.0));
}

int InsertSlot::extent() const {
  if (_fixed) return *_fixed;
  return int(std::lround(_m.idleExtent + (_m.activeExtent - _m.idleExtent) * _grow->value()));
}

QSize InsertSlot::sizeHint() const { return _axis == Qt::Vertical ? QSize(0, extent()) : QSize(extent(), 0); }

void InsertSlot::paintEvent(QPaintEvent*) {
  const double shown = _fixed ? (_active ? 1.0 : 0.0) : _grow->value();
  if (shown <= 0.0) return;
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(std::min(1.0, shown));
  const double half = _m.outline / 2;
  const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
  p.setPen(QPen(palette.accent, _m.outline));
  p.setBrush(withOpacity(palette.accentSoft, _m.fillOpacity));
  p.drawRoundedRect(box, _m.radius, _m.radius);
}

}  // namespace quorvel
