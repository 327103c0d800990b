/*
 * Paints and sizes the gap that opens in a sequence for a dragged item. setActive() sends a tween
 * towards 1 or 0; each change of it repaints the slot and, without a fixed extent, tells the
 * layout of a new whole-pixel size. paintEvent() uses the same value as opacity and stretches a
 * pixmap over the slot. That pixmap is one static shared by the slots, so painting stays on the
 * GUI thread.
 */
#include "app/screens/board/insert_slot.h"

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/widgets/motion/tween.h"

#include <qdrawutil.h>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <chrono>
#include <cmath>

namespace quorvel {

namespace {

constexpr std::chrono::milliseconds kInsertSlotGrowTime{300};

// The box drawn once, small: a slot stretches its middle and edges and copies its corners, so an
// opening slot repaints without stroking a curve at every step.
struct InsertSlotPiece {
  QPixmap pixmap;
  QHash<quint64, QPixmap> small;  // boxes too small to stretch (a slot beginning to open), by size
  int margin = 0;
  QRgb accent = 0;
  QRgb fill = 0;
  double ratio = 0;
};

void insertSlotBox(QPainter& p, const QRectF& area, const InsertSlotMetrics& m, const AppPalette& palette) {
  // A stroke is centred on its path: an outline of 1.5 needs the box pulled in by 0.75 to stay
  // inside `area`.
  const double half = m.outline / 2;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(palette.accent, m.outline));
  p.setBrush(withOpacity(palette.accentSoft, m.fillOpacity));
  p.drawRoundedRect(area.adjusted(half, half, -half, -half), m.radius, m.radius);
}

// The piece is redrawn when a colour or the pixel ratio differs. Radius and outline are not
// compared, so callers have to pass the same ones every time.
InsertSlotPiece& insertSlotPiece(const InsertSlotMetrics& m, const AppPalette& palette, double ratio) {
  static InsertSlotPiece piece;
  const QRgb accent = palette.accent.rgba();
  const QRgb fill = withOpacity(palette.accentSoft, m.fillOpacity).rgba();
  if (!piece.pixmap.isNull() && piece.accent == accent && piece.fill == fill && piece.ratio == ratio) return piece;
  // The small boxes were drawn with the old colours or ratio, so they go too.
  piece.small.clear();
  piece.margin = int(std::ceil(m.radius + m.outline));
  // Radius 10 and outline 1.5 give a margin of 12 and a side of 26: two corners and 2 pixels to
  // stretch.
  const int side = 2 * piece.margin + 2;
  QPixmap pixmap(QSize(side, side) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    insertSlotBox(p, QRectF(0, 0, side, side), m, palette);
  }
  piece.pixmap = pixmap;
  piece.accent = accent;
  piece.fill = fill;
  piece.ratio = ratio;
  return piece;
}

const QPixmap& insertSlotSmall(InsertSlotPiece& piece, QSize size, const InsertSlotMetrics& m,
                               const AppPalette& palette) {
  // Width in the upper half, height in the lower, so 100 by 12 and 12 by 100 get different keys.
  const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
  if (const auto found = piece.small.constFind(key); found != piece.small.cend()) return *found;
  // Bounds the cache at 65 pixmaps. Emptying it ends references returned earlier, so use one
  // before the next call.
  if (piece.small.size() > 64) piece.small.clear();
  QPixmap pixmap(size * piece.ratio);
  pixmap.setDevicePixelRatio(piece.ratio);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    insertSlotBox(p, QRectF(QPointF(), QSizeF(size)), m, palette);
  }
  return *piece.small.insert(key, pixmap);
}

}  // namespace

InsertSlot::InsertSlot(Qt::Orientation axis, std::function<void(const DragItem&)> onAccept, QWidget* parent,
                       std::optional<int> fixedExtent)
    : QWidget(parent), _axis(axis), _fixed(fixedExtent), _onAccept(std::move(onAccept)), _grow(new Tween(this)) {
  if (axis == Qt::Vertical) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  } else {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }
  _laidOut = extent();
  connect(_grow, &Tween::changed, this, [this] {
    // The sequence moves what follows the slot only when its extent changed by a whole pixel.
    if (!_fixed && extent() != _laidOut) {
      _laidOut = extent();
      updateGeometry();
    }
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
  // Halfway open, 10 + 46 * 0.5 gives 33.
  return int(std::lround(_m.idleExtent + (_m.activeExtent - _m.idleExtent) * _grow->value()));
}

QSize InsertSlot::sizeHint() const { return _axis == Qt::Vertical ? QSize(0, extent()) : QSize(extent(), 0); }

void InsertSlot::paintEvent(QPaintEvent*) {
  // A fixed slot does not fade: its highlight is either there or not.
  const double shown = _fixed ? (_active ? 1.0 : 0.0) : _grow->value();
  if (shown <= 0.0) return;
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setOpacity(std::min(1.0, shown));
  InsertSlotPiece& piece = insertSlotPiece(_m, palette, devicePixelRatioF());
  // Too small for the corners to stand apart: drawn whole, once for each size.
  if (width() < 2 * piece.margin + 1 || height() < 2 * piece.margin + 1) {
    // With a margin of 12 this is any side under 25, so a slot growing from 10 passes here until
    // its extent reaches 25.
    p.drawPixmap(0, 0, insertSlotSmall(piece, size(), _m, palette));
    return;
  }
  const QMargins margins(piece.margin, piece.margin, piece.margin, piece.margin);
  qDrawBorderPixmap(&p, rect(), margins, piece.pixmap);
}

}  // namespace quorvel
