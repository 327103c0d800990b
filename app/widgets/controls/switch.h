/*
 * Declares the switch with its default sizes; the overrides tie the button's checked state to the
 * animated position that is painted.
 */
#pragma once

#include <QAbstractButton>

#include "app/widgets/controls/focus_ring_button.h"
#include "platform/export.h"

namespace quorvel {

class Tween;

// Logical pixels; the three thumb values are diameters. A thumb larger than trackHeight would
// stick out of the track.
struct SwitchMetrics {
  double trackWidth = 52;
  double trackHeight = 32;
  double thumbOff = 16;
  double thumbOn = 24;
  double thumbPressed = 28;
  double outline = 2;
};

// An on/off switch; a click, Space or Enter flips it and emits toggled.
class QUORVEL_EXPORT Switch : public FocusRingButton {
  Q_OBJECT
public:
  explicit Switch(bool on = false, QWidget* parent = nullptr, SwitchMetrics metrics = {});

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void checkStateSet() override;
  void nextCheckState() override;

private:
  SwitchMetrics _m;
  Tween* _position;
  // True while nextCheckState runs the base flip, so that checkStateSet leaves the tween alone.
  bool _flipping = false;
};

}  // namespace quorvel
