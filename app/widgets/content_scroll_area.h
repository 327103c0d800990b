#pragma once

#include "platform/export.h"

#include <QScrollArea>

namespace quorvel {

// A frameless vertical scroll area that asks for its content's full height, so a dialog grows with
// what it holds and scrolls only once the window is too small for it.
class QUORVEL_EXPORT ContentScrollArea : public QScrollArea {
  Q_OBJECT
public:
  explicit ContentScrollArea(QWidget* content, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorvel
