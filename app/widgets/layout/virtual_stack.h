#pragma once

#include "platform/export.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace quorvel {

// One row of a virtual stack. A widget that stands for a row stays with its key when rows come,
// go or move.
struct VirtualRow {
  QString key;
  // Known height; -1: the height the key had before, or measured when first needed.
  int extent = -1;
  // The look of what the row shows changed: its height is to be measured again.
  bool changed = false;
  int gapAfter = 0;
};

struct VirtualStackRows {
  // The height at `width` of a row that no widget stands for.
  std::function<int(int row, int width)> measure;
  // A widget for `row`, made or taken back from those released, parented to the stack; the stack
  // places and shows it.
  std::function<QWidget*(int row)> take;
  // `widget` stands for no row any more; the stack has hidden it.
  std::function<void(QWidget* widget)> release;
  // Rows that stand wherever the view is (the focused one and its neighbours, a dragged one).
  std::function<QList<int>()> pinned = {};
  // Whether a widget out of the view stays for now (one still animating).
  std::function<bool(const QWidget* widget)> keeps = {};
  // The rows that stand are in their places (after each lay-out): for what follows their order,
  // such as the focus chain.
  std::function<void()> placed = {};
};

struct VirtualStackMetrics {
  int margin = 0;    // left and right of every row
  int rowWidth = 0;  // 0: the view's width less the margins
  // Beyond the view, above and below, rows stand for this part of its height.
  double overscan = 0.5;
  int measureBatch = 200;  // rows measured in one step of the event loop
};

// The content of a scroll area: a tall column of rows of which only those in and near the view
// stand as widgets; the others are heights. A height not known is measured when its row comes
// near the view, the rest in steps of the event loop after the rows in view, so the first frame
// waits for nothing it does not show; a row measured above the view leaves the view where it
// was. A standing widget tells its own height (heightForWidth, else its size hint), and a change
// of it moves the rows below.
class QUORVEL_EXPORT VirtualStack final : public QWidget {
  Q_OBJECT
public:
  VirtualStack(QScrollArea* area, VirtualStackRows rows, VirtualStackMetrics metrics = {});
  ~VirtualStack() override;

  // The rows, in order; a widget whose key is gone is released.
  void setRows(std::vector<VirtualRow> rows);
  // The look of what `row` shows changed, the rows staying as they are: its height is measured
  // again (read from its widget, while one stands). Laid out at the next refresh.
  void setChanged(int row);
  int count() const { return int(_rows.size()); }
  int rowWidth() const;
  // Every row's height is known: the whole column can be scrolled through as it is.
  bool isMeasured() const { return _unmeasured == 0; }

  QWidget* widget(int row) const;
  QWidget* widget(const QString& key) const;
  int rowOf(const QString& key) const;
  // -1 for a widget that stands for no row.
  int rowOf(const QWidget* widget) const;
  // In the stack's coordinates, the gap after it left out.
  QRect rowRect(int row) const;
  // The row at `y` (or the gap after it); the last below them all; -1 without rows.
  int rowAt(int y) const;
  // The widgets standing, in their rows' order.
  QList<QWidget*> standing() const;
  // The part of the stack the area shows.
  QRect view() const;

  // Scrolls as little as needed for `row` to be in view.
  void ensureVisible(int row);
  // Lays the rows out again now: the pinned rows changed.
  void refresh();

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Row {
    QString key;
    int extent = 0;
    int gapAfter = 0;
    bool measured = false;
    bool given = false;  // the height came with the row, not from measuring
    QWidget* widget = nullptr;
  };

  void layOut();
  // False when nothing is left to do.
  bool layOutOnce();
  void recordAnchor(int top);
  int anchoredTop() const;
  int widgetExtent(QWidget* widget) const;
  void setExtent(int row, int extent, bool measured);
  void updateTops(int from);
  void measureStep();
  void scheduleMeasuring();
  void stand(int row);
  void unstand(int row);

  QScrollArea* _area;
  VirtualStackRows _hooks;
  VirtualStackMetrics _m;
  std::vector<Row> _rows;
  std::vector<int> _tops;  // of every row, and the total height last
  QHash<QString, int> _index;
  QHash<const QWidget*, int> _rowOfWidget;
  std::vector<int> _standing;  // rows, in order
  int _unmeasured = 0;
  int _measureFrom = 0;  // no row above is unmeasured
  double _estimate = 0;  // the height of a row not measured yet: the mean of those measured
  qint64 _measuredSum = 0;
  int _measuredCount = 0;
  int _width = -1;  // the width the heights are of
  // The row at the top of the view and how far into it the view starts: measuring above it
  // leaves the view where it is.
  int _anchorRow = -1;
  int _anchorOffset = 0;
  bool _laying = false;
  bool _again = false;
  bool _scrolling = false;  // the stack moves the bar itself
  bool _stepPosted = false;
  bool _painted = false;
};

}  // namespace quorvel
