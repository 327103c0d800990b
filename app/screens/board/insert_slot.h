#pragma once

#include "app/widgets/drag/drag_spec.h"
#include "platform/export.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace quorvel {

class Tween;

struct InsertSlotMetrics {
  int idleExtent = 10;
  int activeExtent = 56;
  double radius = 10;
  double fillOpacity = 0.35;
  double outline = 1.5;
};

// A gap before, between or after the items of a sequence where a dragged item of its kind may land.
// The sequence's own drop target picks the slot nearest the pointer: that slot grows while it is
// the active one and hands a drop to `onAccept`. An end area keeps its fixed extent and only shows
// the highlight.
class QUORVEL_EXPORT InsertSlot final : public QWidget {
  Q_OBJECT

public:
  InsertSlot(Qt::Orientation axis, std::function<void(const DragItem&)> onAccept, QWidget* parent = nullptr,
             std::optional<int> fixedExtent = std::nullopt);

  void setFixedExtent(std::optional<int> extent);
  void setOnAccept(std::function<void(const DragItem&)> onAccept) { _onAccept = std::move(onAccept); }
  bool isActive() const { return _active; }
  void setActive(bool active);
  // The drop of `item` on this slot.
  void accept(const DragItem& item);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int extent() const;

  Qt::Orientation _axis;
  std::optional<int> _fixed;
  InsertSlotMetrics _m;
  std::function<void(const DragItem&)> _onAccept;
  Tween* _grow;
  int _laidOut = 0;  // the extent the sequence was last told
  bool _active = false;
};

}  // namespace quorvel
