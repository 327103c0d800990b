#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPainterPath>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <any>
#include <chrono>
#include <functional>
#include <optional>

class QPainter;

namespace quorvel {

// What a drag carries: the kind that picks the drop targets, and the item itself.
struct DragItem {
  QString kind;
  std::any payload;
};

// Which way the preview (and the point that finds the target) may move.
enum class DragAxis { free, horizontal, vertical };

// Every way a drag that was picked up ends; the ended callback gets exactly one of them.
enum class DragEnd {
  dropped,      // released over a target, which got the drop
  released,     // released over no target
  escape,       // the Escape key
  deactivated,  // the window lost activation (or went away)
  sourceGone,   // the source widget was destroyed
  targetGone,   // the target under the pointer was destroyed
};

// Glass under a preview: what the window shows under `outline` (in the preview's coordinates),
// blurred by `blurSigma`. `cover` fills the outline instead where no blur can be had (a picture of
// the window being taken, or a blur that costs more than its frame).
struct DragGlass {
  QPainterPath outline;
  double blurSigma = 0;
  QColor cover;
};

// What floats under the pointer, painted on the drag layer. `paint` draws into (0, 0, size); the
// look turns and scales it about its centre. The layer paints it once per look, not at every step.
struct DragPreview {
  QSize size;
  std::function<void(QPainter&)> paint;
  std::optional<DragGlass> glass;
  // The preview's point under the pointer; none: the point where the source was grabbed. Either is
  // kept within the preview, so the preview is always under the pointer.
  std::optional<QPoint> hotSpot;
  double scale = 1.0;
  double rotation = 0.0;  // radians, clockwise
  double opacity = 1.0;
};

// Scrolling a scroll area by itself while the pointer is within `zone` pixels of its visible
// edges (or beyond them), `step` pixels every `interval`.
struct EdgeScroll {
  QPointer<QAbstractScrollArea> area;
  Qt::Orientations orientations = Qt::Vertical;
  int zone = 56;
  int step = 6;
  std::chrono::milliseconds interval{16};
};

// How a source starts and follows a drag. Callbacks run on the UI thread from the controller; a
// press that never becomes a drag calls `onTap` (released in time) or nothing (moved away,
// cancelled), never `onStarted` or `onEnded`. A drag that started always ends with one `onEnded`.
struct DragSpec {
  QString kind;
  std::chrono::milliseconds longPress{500};
  // A handle (a resize grip): the drag starts at the press, with no long press and no tap.
  bool immediate = false;
  // A handle that also takes taps (a block's resize zone): no long press; the drag starts from the
  // press point once the pointer has moved the start distance, and a release before that is a tap.
  bool startsOnMove = false;
  DragAxis axis = DragAxis::free;
  // The mouse wheel scrolls the innermost scroll area under the pointer that scrolls its way during
  // the drag (sideways for a sideways wheel or with Shift held); otherwise it is swallowed.
  bool wheelScrolls = false;
  EdgeScroll edgeScroll;

  // The item, asked for at pickup.
  std::function<std::any()> payload;
  // The preview, asked for at pickup with the grab point in the source's coordinates; none: nothing
  // floats (the source draws the drag itself).
  std::function<DragPreview(QPoint grab)> preview;

  std::function<void()> onTap;
  // Global pointer positions, after the axis lock.
  std::function<void(QPoint global)> onStarted;
  std::function<void(QPoint global)> onMoved;
  // On `sourceGone` the source widget is being destroyed: do not touch it.
  std::function<void(DragEnd)> onEnded;
};

// A place that takes dragged items of one kind.
struct DropSpec {
  QString kind;
  // The hit area in the target widget's coordinates; none: the whole widget. It is clipped by
  // every ancestor, so a target scrolled out of its viewport is not hit.
  std::function<QRect()> hitArea;
  // None: every item of the kind.
  std::function<bool(const DragItem&)> accepts;

  std::function<void(const DragItem&)> onEnter;
  // Every pointer move over the target, in its coordinates.
  std::function<void(const DragItem&, QPoint local)> onHover;
  // Also before a drop and when the drag ends some other way while over the target.
  std::function<void()> onLeave;
  std::function<void(const DragItem&, QPoint local)> onDrop;
};

}  // namespace quorvel
