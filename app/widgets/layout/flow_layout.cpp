/*
 * Lays items out left to right and wraps them onto new rows, with one routine, arrange(), for both
 * measuring and placing. heightForWidth() runs it without touching the items and setGeometry()
 * runs it again to move them, so the promised height and the real rows follow the same wrapping.
 * The layout owns its items until takeAt() hands one out.
 */
#include "app/widgets/layout/flow_layout.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace quorvel {

FlowLayout::FlowLayout(int spacingX, int spacingY, QWidget* parent)
    : QLayout(parent), _spacingX(spacingX), _spacingY(spacingY) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { _items.append(item); }

// Passes ownership to the caller; the null for an index out of range also ends the destructor's
// loop.
QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= _items.size()) return nullptr;
  return _items.takeAt(index);
}

QSize FlowLayout::sizeHint() const {
  // One row of everything: the width a caller may offer; heightForWidth says the rest.
  int width = 0;
  int height = 0;
  for (QLayoutItem* item : _items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    width += (width > 0 ? _spacingX : 0) + hint.width();
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// A row's height is known only once the row is closed, so the boxes are collected first and
// centred afterwards.
int FlowLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  struct Spot {
    QLayoutItem* item;
    QRect box;
    int row;
  };
  std::vector<Spot> spots;
  std::vector<int> rowHeights;
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (QLayoutItem* item : _items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // The first item of a row never wraps, however wide. right() is x + width - 1, hence the + 1:
    // in a width of 100 with spacing 8, items of 40, 40 and 30 start at 0, 48 and 96, and as 96 +
    // 30 > 100 the third wraps.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + _spacingY;
      rowHeights.push_back(rowHeight);
      rowHeight = 0;
    }
    spots.push_back({item, QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())),
                     int(rowHeights.size())});
    x += hint.width() + _spacingX;
    rowHeight = std::max(rowHeight, hint.height());
  }
  rowHeights.push_back(rowHeight);
  if (place) {
    for (const Spot& spot : spots) {
      const int lift = _centreRows ? (rowHeights[size_t(spot.row)] - spot.box.height()) / 2 : 0;
      spot.item->setGeometry(spot.box.translated(0, lift));
    }
  }
  const QMargins m = contentsMargins();
  return !spots.empty() ? y + rowHeight - rect.y() + m.bottom() : m.top() + m.bottom();
}

}  // namespace quorvel
