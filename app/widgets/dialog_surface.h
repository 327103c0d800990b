#pragma once

#include "platform/export.h"

#include <QWidget>

class QVBoxLayout;

namespace quorvel {

// The rounded panel of a dialog, in the background colour with a soft shadow around it. Its
// layout's margins include the shadow's room (shadowMargin on each side).
class Button;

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
  // The dialog's column inside `padding` (a little less at the bottom, under the buttons), opened
  // by its headline and `titleGap`.
  QVBoxLayout* titledColumn(const QString& title, const QString& titleKey, int padding, int titleGap);
  struct Actions {
    Button* cancel;
    Button* confirm;
  };
  // The closing row, right-aligned: a text button and a filled one.
  Actions addActions(QVBoxLayout* column, const QString& cancel, const QString& confirm);

  void paintEvent(QPaintEvent* event) override;

private:
  Metrics _m;
};

}  // namespace quorvel
