#pragma once

#include <QWidget>

#include "platform/export.h"

namespace quorvel {

// A box on the timeline that opens with a tap, or with Enter or Space once it has the focus. The
// press is taken, so it never reaches the empty time under the box.
class QUORVEL_EXPORT TimelineTapItem : public QWidget {
  Q_OBJECT
public:
  explicit TimelineTapItem(QWidget* parent = nullptr);

signals:
  void tapped();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool _pressed = false;
};

}  // namespace quorvel
