/*
 * Puts keyed child widgets into a layout in a given order and takes retired ones out. Both methods
 * cope without a layout: place() returns at once, and retire() still hides and deletes the child.
 */
#include "app/widgets/layout/keyed_children.h"

#include <QBoxLayout>
#include <QLayout>

#include <algorithm>

namespace quorvel {

void KeyedChildrenBase::place(const QList<QWidget*>& order) const {
  if (!_layout) return;
  auto* box = qobject_cast<QBoxLayout*>(_layout.data());
  // Outside a box the children are taken to be the layout's last items; a negative start means it
  // holds too few, so they are put in anew.
  const int first = box ? _first : _layout->count() - int(order.size());
  bool inPlace = first >= 0;
  for (int i = 0; inPlace && i < order.size(); ++i) {
    QLayoutItem* item = _layout->itemAt(first + i);
    inPlace = item && item->widget() == order[i];
  }
  if (inPlace) return;
  // Taken out and put back: the widgets keep their parent, so focus and state stay.
  for (QWidget* child : order) _layout->removeWidget(child);
  for (int i = 0; i < order.size(); ++i) {
    if (box) {
      box->insertWidget(std::min(_first + i, box->count()), order[i]);
    } else {
      _layout->addWidget(order[i]);
    }
  }
}

void KeyedChildrenBase::retire(QWidget* child) const {
  if (_layout) _layout->removeWidget(child);
  child->hide();
  child->deleteLater();
}

}  // namespace quorvel
