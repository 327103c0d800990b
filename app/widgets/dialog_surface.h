#pragma once

#include "platform/export.h"

#include <QWidget>

class QVBoxLayout;

namespace quorvel {

// The rounded panel of a dialog, in the background colour with a soft shadow around it. Its
// layout's margins include the shadow's room (shadowMargin on each side).
class QUORVEL_EXPORT DialogSurface : public QWidget {
  Q_OBJECT
public:
  struct Metrics {
    int radius = 22;
    int shadow = 18;
  };
  explicit DialogSurface(Metrics metrics, QWidget* parent = nullptr);
  explicit DialogSurface(QWidget* parent = nullptr) : DialogSurface(Metrics{}, parent) {}

  int shadowMargin() const { return _m.shadow; }

protected:
  // The dialog's column: `padding` inside the shadow's room (8 less at the bottom, where the
  // buttons' own padding shows) and the title in the headline style, keyed `titleKey`, with
  // `titleGap` under it.
  QVBoxLayout* titledColumn(const QString& title, const QString& titleKey, int padding, int titleGap);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Metrics _m;
};

}  // namespace quorvel
