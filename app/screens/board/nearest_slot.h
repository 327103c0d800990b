#pragma once

#include "platform/export.h"

#include <QPoint>
#include <QPointer>

#include <vector>

class QWidget;

namespace quorvel {

class InsertSlot;
struct DragItem;

// Where a slot stands along its sequence, from `start` up to (not including) `end`.
struct SlotSpan {
  int start = 0;
  int end = 0;
};

// The index of the slot nearest `at` along a sequence, of those that meet the part in view (a slot
// that holds `at` is nearest; of two as near, the first); when none is in view, of all of them. -1
// without slots.
QUORVEL_EXPORT int nearestSlot(const std::vector<SlotSpan>& spans, int at, SlotSpan view);

// The slot of `candidates` nearest the global point `global` along `axis`, of those that `viewport`
// shows; null without slots.
QUORVEL_EXPORT InsertSlot* nearestInsertSlot(const std::vector<InsertSlot*>& candidates, Qt::Orientation axis,
                                             QPoint global, const QWidget* viewport);

// Opens `next` as the slot a dragged item hovers over, closing `open`, and keeps it in `open`. With
// null (the item left) it closes `open` but keeps it there: a drop right after lands in it.
QUORVEL_EXPORT void openInsertSlot(QPointer<InsertSlot>& open, InsertSlot* next);
// The drop of `item` on the slot `open` holds, if any; `open` is cleared.
QUORVEL_EXPORT void dropOnInsertSlot(QPointer<InsertSlot>& open, const DragItem& item);

}  // namespace quorvel
