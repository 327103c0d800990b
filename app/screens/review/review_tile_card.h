#pragma once

#include "app/screens/review/review_week.h"
#include "platform/export.h"

#include <QWidget>

namespace quorvel {

class EntranceEffect;
class RollingNumber;
class Tween;

// One number tile of the weekly review: the number counting up, its label and note. It enters
// after its entry position's delay, fading in and sliding up.
class QUORVEL_EXPORT ReviewTileCard final : public QWidget {
  Q_OBJECT
public:
  explicit ReviewTileCard(const ReviewTile& tile, QWidget* parent = nullptr);

  const ReviewTile& tile() const { return _tile; }
  RollingNumber* number() const { return _number; }
  bool isEntering() const { return _effect != nullptr; }

  // Opacity and downward offset (in tile heights) at `ms` after the entrance began.
  struct Entrance {
    double opacity = 1;
    double offset = 0;
    bool operator==(const Entrance&) const = default;
  };
  static Entrance entranceAt(int entryPosition, double ms);

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void step();

  ReviewTile _tile;
  RollingNumber* _number;
  Tween* _entrance;
  EntranceEffect* _effect = nullptr;
  bool _started = false;
};

}  // namespace quorvel
