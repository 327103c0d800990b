#pragma once

#include "app/models/search_hit.h"
#include "app/widgets/text_fit.h"
#include "platform/export.h"

#include <QAbstractButton>
#include <QList>
#include <QRectF>
#include <QStringList>

namespace quorvel {

struct SearchHitRowMetrics {
  double barWidth = 4;
  double barHeight = 36;
  double barGap = 12;
  double dueGap = 12;
  double paddingX = 10;
  double paddingY = 10;
  double radius = 14;
  double placeSize = 12;
  double placeTop = 2;
  double pillSize = 11;
  double pillPaddingX = 8;
  double pillPaddingY = 2;
  double pillGapX = 6;
  double pillGapY = 4;
  double pillsTop = 6;
  double pillOpacity = 0.18;
  double dueSize = 12;
};

// One found card: its board's colour, title, "board • list", label pills and due date. The layout
// is worked out when the hit or the width changes; paint only reads it. Clicked (mouse, Space or
// Enter) opens it.
class QUORVEL_EXPORT SearchHitRow final : public QAbstractButton {
  Q_OBJECT
public:
  explicit SearchHitRow(const SearchHit& hit, QWidget* parent = nullptr, SearchHitRowMetrics metrics = {});

  void setHit(const SearchHit& hit);
  const SearchHit& hit() const { return _hit; }

  // What the row shows.
  QString place() const;
  QString dueText() const;
  bool struckThrough() const { return _hit.card().card().completed(); }
  QStringList pillTexts() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  struct Placed {
    double width = -1;
    double height = 0;
    QRectF bar;
    QRectF title;
    QRectF place;
    QList<QRectF> pills;
    QRectF due;
  };
  const Placed& placed(double width) const;

  SearchHitRowMetrics _m;
  SearchHit _hit;
  QString _due;
  mutable Placed _placed;
  mutable TextFit _titleFit;
  mutable TextFit _placeFit;
  bool _keyboardFocus = false;
};

}  // namespace quorvel
