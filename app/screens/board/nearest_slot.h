#pragma once

#include "platform/export.h"

#include <QPoint>

#include <vector>

class QWidget;

namespace quorvel {

class InsertSlot;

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

}  // namespace quorvel
