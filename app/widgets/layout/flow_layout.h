#pragma once

#include "platform/export.h"

#include <QLayout>
#include <QList>

namespace quorvel {

// Items left to right at their size hints, wrapping onto a new row when the width runs out.
class QUORVEL_EXPORT FlowLayout final : public QLayout {
public:
  FlowLayout(int spacingX, int spacingY, QWidget* parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(_items.size()); }
  QLayoutItem* itemAt(int index) const override { return _items.value(index); }
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;
  // Items lower than their row stand in its middle rather than at its top.
  void setCentredRows(bool centred) { _centreRows = centred; }

private:
  // Places the items in `rect` (or only measures); returns the height used.
  int arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> _items;
  int _spacingX;
  int _spacingY;
  bool _centreRows = false;
};

}  // namespace quorvel
