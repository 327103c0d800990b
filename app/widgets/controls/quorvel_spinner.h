#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "platform/export.h"

namespace quorvel {

class Tween;

// The application's loading indicator: three hanging bars that stretch and shrink in turn. It stands
// still at full length while the desktop asks for no animations.
class QUORVEL_EXPORT QuorvelSpinner : public QWidget {
  Q_OBJECT
public:
  // No colour means the accent colour.
  explicit QuorvelSpinner(double size = 32, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

  void setColor(std::optional<QColor> color);
  bool isAnimating() const;
  bool reducedMotion() const { return _reducedMotion; }

  // The fraction of full length of bar `index` (0..2) at animation value `t` (0..1).
  static double barHeight(int index, double t);
  // The three bars inside `area` at `t`, full length with reduced motion.
  static std::array<QRectF, 3> barRects(const QSizeF& area, double t, bool reducedMotion);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void readMotionSetting();

  double _size;
  std::optional<QColor> _color;
  bool _reducedMotion = false;
  Tween* _phase;
};

}  // namespace quorvel
