#pragma once

#include "app/services/recap.h"
#include "platform/export.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorvel {

class Button;
class EntranceEffect;
class Tween;

// One day's bar of a recap slide, growing from nothing to its share of the best day.
class QUORVEL_EXPORT RecapBar final : public QWidget {
  Q_OBJECT
public:
  RecapBar(int index, double target, bool highlighted, QWidget* parent = nullptr);

  double target() const { return _target; }
  bool highlighted() const { return _highlighted; }
  // The bar's height at its current growth.
  double drawnHeight() const;
  void setGrowth(double t);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double _target;
  bool _highlighted;
  double _shown = 0;
};

// The seven bars of a slide, Monday first, with the days' short names below them.
class QUORVEL_EXPORT RecapBars final : public QWidget {
  Q_OBJECT
public:
  RecapBars(const std::array<int, 7>& counts, std::optional<int> highlight, QWidget* parent = nullptr);

  RecapBar* bar(int index) const { return _bars[size_t(index)]; }
  // Bar `index`'s growth, 0 to 1 before its own easing, at `ms` after the bars appeared.
  static double growthAt(int index, double ms);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void grow();

  std::optional<int> _highlight;
  std::array<RecapBar*, 7> _bars{};
  Tween* _growth;
  bool _started = false;
};

// The content of one recap slide: title, number, caption, bars, lines and, on the outro, the copy
// and close buttons. It paints in the colours of the palette around it (the slide's). Its elements
// enter one after another during the first 1100 ms after it is first shown.
class QUORVEL_EXPORT RecapSlideBody final : public QWidget {
  Q_OBJECT
public:
  struct Actions {
    std::function<void()> copy;
    std::function<void()> close;
  };

  RecapSlideBody(const RecapSlide& slide, int index, Actions actions, QWidget* parent = nullptr);

  int index() const { return _index; }
  // Shows the entrance as it stands at `t` (0 to 1).
  void showEntranceAt(double t);
  bool isEntering() const { return !_entering.isEmpty(); }
  // Presses on its texts stay with the body instead of going on to the story's surface.
  void setTakesPointer(bool takes) { _takesPointer = takes; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  struct Entering {
    QWidget* widget;
    EntranceEffect* effect;
    int slot;
  };

  // The constructor's parts, called in this order: each element's place in the column.
  void addHeadline(const RecapSlide& slide, QVBoxLayout* column);
  void addFigures(const RecapSlide& slide, QVBoxLayout* column);
  void addOutroButtons(QVBoxLayout* column);
  void enter(QWidget* widget, int slot);
  void showEvent(QShowEvent* event) override;
  void takeOrPass(QMouseEvent* event);

  int _index;
  Actions _actions;
  QList<Entering> _entering;
  Tween* _entrance;
  bool _started = false;
  bool _takesPointer = false;
  // What is drawn as text: a press beside it still reaches the surface.
  QList<QWidget*> _texts;
};

}  // namespace quorvel
