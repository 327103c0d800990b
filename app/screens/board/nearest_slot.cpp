/*
 * Picks the insert slot that a dragged item would land in and carries the hover and the drop
 * through to that slot. Widgets are first reduced to one-dimensional spans in global coordinates
 * along the drag axis, so the search itself is plain integer work, and its index leads back to the
 * candidate. The slot now open is kept by the caller in a guarded pointer, which hovering sets and
 * a drop empties.
 */
#include "app/screens/board/nearest_slot.h"

#include "app/screens/board/insert_slot.h"

#include <QRect>
#include <QWidget>

#include <limits>
#include <utility>

namespace quorvel {

namespace {

int nearestSlotDistance(SlotSpan span, int at) {
  if (at < span.start) return span.start - at;
  // `end` lies outside the span, hence the extra 1: for 10 to 20, both 9 and 20 are at distance 1.
  if (at >= span.end) return at - span.end + 1;
  return 0;
}

SlotSpan nearestSlotSpan(QRect global, Qt::Orientation axis) {
  // QRect::bottom() and right() name the last pixel inside, so 1 is added to get the exclusive
  // end.
  return axis == Qt::Vertical ? SlotSpan{global.top(), global.bottom() + 1}
                              : SlotSpan{global.left(), global.right() + 1};
}

}  // namespace

int nearestSlot(const std::vector<SlotSpan>& spans, int at, SlotSpan view) {
  int best = -1;
  int bestDistance = std::numeric_limits<int>::max();
  // Slots out of view count only when no slot is in view: the user sees where the item lands.
  for (const bool inViewOnly : {true, false}) {
    for (size_t i = 0; i < spans.size(); ++i) {
      const SlotSpan span = spans[i];
      if (inViewOnly && (span.end <= view.start || span.start >= view.end)) continue;
      const int distance = nearestSlotDistance(span, at);
      if (distance < bestDistance) {
        best = int(i);
        bestDistance = distance;
      }
    }
    if (best >= 0) break;
  }
  return best;
}

InsertSlot* nearestInsertSlot(const std::vector<InsertSlot*>& candidates, Qt::Orientation axis, QPoint global,
                              const QWidget* viewport) {
  std::vector<SlotSpan> spans;
  spans.reserve(candidates.size());
  for (const InsertSlot* slot : candidates)
    spans.push_back(nearestSlotSpan(QRect(slot->mapToGlobal(QPoint()), slot->size()), axis));
  const SlotSpan view = nearestSlotSpan(QRect(viewport->mapToGlobal(QPoint()), viewport->size()), axis);
  const int at = nearestSlot(spans, axis == Qt::Vertical ? global.y() : global.x(), view);
  return at < 0 ? nullptr : candidates[size_t(at)];
}

void openInsertSlot(QPointer<InsertSlot>& open, InsertSlot* next) {
  if (open && open != next) open->setActive(false);
  if (!next) return;
  open = next;
  next->setActive(true);
}

void dropOnInsertSlot(QPointer<InsertSlot>& open, const DragItem& item) {
  // `open` is emptied before accept() runs, so code reached from there finds no open slot.
  const QPointer<InsertSlot> slot = std::exchange(open, nullptr);
  if (slot) slot->accept(item);
}

}  // namespace quorvel
