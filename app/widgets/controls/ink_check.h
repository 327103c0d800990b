#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/export.h"

namespace quorvel {

class Tween;

// A card's completion circle. It pops and throws a small burst when it changes from not done to
// done; a check made done shows none.
class QUORVEL_EXPORT InkCheck : public QWidget {
  Q_OBJECT
public:
  explicit InkCheck(bool done = false, double size = 24, QWidget* parent = nullptr);
  ~InkCheck() override;

  bool isDone() const { return _done; }
  void setDone(bool done);
  bool isAnimating() const;
  double glyphSize() const { return _size; }
  // The glyph dimmed, as on a card being dragged: cheaper than an effect, which renders the
  // widget again apart at every repaint that reaches it.
  void setOpacity(double opacity);

  // The glyph's scale at animation value `t`: down to 0.78 in the first quarter, then springing back.
  static double popScale(double t);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void step();
  void endBurst();

  bool _done;
  double _size;
  double _opacity = 1.0;
  Tween* _pop;
  // Painted over the window, so the burst is not clipped to the square.
  QPointer<QWidget> _burst;
  // The glyph at rest, kept: a glyph drawn as text lays its text out on every paint.
  QImage _rest;
  QColor _restColor;
  bool _restDone = false;
};

}  // namespace quorvel
