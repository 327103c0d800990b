#pragma once

#include "platform/export.h"

#include <QAbstractButton>
#include <QWidget>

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
  void paintEvent(QPaintEvent* event) override;

private:
  Metrics _m;
};

// A dialog's text button: the label in the accent colour, a soft wash on hover and press.
class QUORVEL_EXPORT DialogTextButton final : public QAbstractButton {
  Q_OBJECT
public:
  explicit DialogTextButton(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorvel
