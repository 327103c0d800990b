#pragma once

#include "app/widgets/drag/drag_source.h"
#include "app/widgets/drag/drag_spec.h"
#include "app/widgets/drag/drop_target.h"
#include "platform/export.h"
#include "platform/timers.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace quorvel {

class DragLayer;

// The window's one drag at a time, in the window itself (no platform drag, no event loop of its
// own). A press from a source waits for its long press; then the item is picked up, its preview
// follows the pointer on the drag layer, the target of its kind under the pointer hears enter,
// hover and leave, and the release drops on it. While a press is on, an application event filter
// follows the mouse wherever Qt delivers it.
class QUORVEL_EXPORT DragController final : public QObject {
  Q_OBJECT
public:
  DragController(DragLayer& layer, Timers& timers);
  ~DragController() override;

  // The controller of the drag layer over `widget`, or null when there is none.
  static DragController* of(const QWidget* widget);

  // Starts a press from `source` at `global`; false while another press or drag is on.
  bool press(DragSource& source, QPoint global);
  bool isPressed() const { return _session.has_value(); }
  // A drag was picked up and is not over.
  bool isDragging() const { return _session && _session->picked; }
  // The item being dragged, or null.
  const DragItem* item() const { return isDragging() ? &_session->item : nullptr; }
  DropTarget* target() const { return _session ? _session->target.data() : nullptr; }

  // The preview's look, for a source that animates it.
  void setPreviewLook(double scale, double rotation, double opacity);
  // Ends the press or drag as cancelled by `reason`.
  void cancel(DragEnd reason = DragEnd::escape);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class DragSource;
  friend class DropTarget;
  struct Session {
    Session();
    QPointer<DragSource> source;
    QPointer<QWidget> sourceWidget;
    DragSpec spec;
    DragItem item;
    QPoint pressGlobal;
    QPoint grab;     // in the source's coordinates
    QPoint hotSpot;  // the preview's point under the pointer
    QPoint pointer;
    bool picked = false;
    std::unique_ptr<TimerHandle> pressTimer;
    std::unique_ptr<TimerHandle> edgeTimer;
    QPointer<DropTarget> target;
  };

  void pickUp();
  void moveTo(QPoint global);
  void follow();
  void retarget(QPoint point);
  void updateEdgeTimer();
  void edgeTick();
  QPoint edgeStep() const;
  QPoint effective(QPoint global) const;
  bool scrollWheel(QEvent* event);
  void finish(DragEnd reason);
  void sourceGone(DragSource* source);
  void targetGone(DropTarget* target);
  void retire(std::unique_ptr<TimerHandle> handle);
  DropTarget* hit(QPoint global) const;

  DragLayer& _layer;
  Timers& _timers;
  std::optional<Session> _session;
  quint64 _serial = 0;  // one per press, so a late tick or callback can tell it is stale
  bool _inTick = false;
  bool _forwarding = false;
};

}  // namespace quorvel
