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
  // A content of an asked width (a maximum) laid out narrower wraps taller, and the area asks for that.
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  static bool hasAskedWidth(const QWidget& content);
  static int measuredWidth(const QWidget& content);
  int barWidth() const;
};

}  // namespace quorvel
