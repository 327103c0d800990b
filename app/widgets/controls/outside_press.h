#pragma once

#include "platform/export.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quorvel {

// Calls `pressed` when a mouse button or a touch goes down in `area`'s window outside `area`
// while `area` is shown: a click elsewhere closes what stays open between uses (a composer). The
// press goes on to where it went.
class QUORVEL_EXPORT OutsidePress final : public QObject {
  Q_OBJECT
public:
  OutsidePress(QWidget* area, std::function<void()> pressed);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> _area;
  std::function<void()> _pressed;
};

}  // namespace quorvel
