/*
 * Keeps one process-wide list of drop targets, which a target joins on construction and leaves on
 * destruction.
 */
#include "app/widgets/drag/drop_target.h"

#include "app/widgets/drag/drag_controller.h"

#include <algorithm>

namespace quorvel {

namespace {

std::vector<DropTarget*>& dropTargetRegistry() {
  static std::vector<DropTarget*> targets;
  return targets;
}

}  // namespace

DropTarget::DropTarget(QWidget* widget, DropSpec spec) : QObject(widget), _widget(widget), _spec(std::move(spec)) {
  dropTargetRegistry().push_back(this);
}

DropTarget::~DropTarget() {
  // Leaves the list before the controller hears of it, so a walk over all() from there would no
  // longer meet this target.
  std::erase(dropTargetRegistry(), this);
  if (_controller) _controller->targetGone(this);
}

const std::vector<DropTarget*>& DropTarget::all() { return dropTargetRegistry(); }

}  // namespace quorvel
