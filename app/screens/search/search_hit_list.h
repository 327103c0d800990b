#pragma once

#include "app/models/search_hit.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "platform/export.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace quorvel {

struct SearchHitListMetrics {
  double barWidth = 4;
  double barHeight = 36;
  double barGap = 12;
  double dueGap = 12;
  double paddingX = 10;
  double paddingY = 10;
  double rowGap = 2;
  double radius = 14;
  TextStyle place = TextStyle::caption;
  double placeTop = 2;
  TextStyle pill = TextStyle::labelSmall;
  double pillPaddingX = 8;
  double pillPaddingY = 2;
  double pillGapX = 6;
  double pillGapY = 4;
  double pillsTop = 6;
  double pillOpacity = 0.18;
  TextStyle due = TextStyle::caption;
};

// The found cards, one row each: the board's colour, the title (struck through when done),
// "board • list", the label pills and the due date. One widget for every row: the rows' places are
// worked out when the hits or the width change, and paint draws only the rows in view. A click,
// or Enter or Space on the current row (Up and Down move it), opens a hit.
class QUORVEL_EXPORT SearchHitList final : public KeyboardFocusAware<QWidget> {
  Q_OBJECT
public:
  explicit SearchHitList(QWidget* parent = nullptr, SearchHitListMetrics metrics = {});

  void setHits(const QList<SearchHit>& hits);
  int count() const { return int(_rows.size()); }
  const SearchHit& hit(int index) const { return _rows[index].hit; }
  // Where row `index` stands in the list.
  QRect rowRect(int index) const;
  int current() const { return _current; }

  // What row `index` shows.
  QString place(int index) const { return _rows[index].place; }
  QString dueText(int index) const { return _rows[index].due; }
  bool struckThrough(int index) const { return _rows[index].hit.card().card().completed(); }
  QStringList pillTexts(int index) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void opened(int index);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct Row {
    SearchHit hit;
    QString place;
    QString due;
    double dueWidth = 0;
    QList<double> pillWidths;
    // At the present width, from the row's top.
    double top = 0;
    double height = 0;
    QList<QRectF> pills;
  };

  void placeRows(double width) const;
  int rowAt(QPoint at) const;
  void paintRow(QPainter& painter, const Row& row, int index, double width) const;
  void setCurrent(int index);

  SearchHitListMetrics _m;
  mutable std::vector<Row> _rows;
  QHash<QString, double> _widthOf;  // of pill names and due dates, which repeat
  mutable double _placedWidth = -1;
  mutable double _height = 0;
  int _current = -1;
  int _hovered = -1;
  int _pressed = -1;
};

}  // namespace quorvel
