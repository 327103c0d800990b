#pragma once

#include "engine/engine.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

// The engine's view: a widget of a given size that hosts the application's root.
// It owns the engine.
class ViewController : public QObject {
  Q_OBJECT
public:
  // Null when there is no engine or no size to draw in.
  static std::unique_ptr<ViewController> create(std::unique_ptr<Engine> engine, int width, int height);
  ~ViewController() override;

  Engine& engine() const { return *_engine; }
  QWidget* view() const { return _view; }

  // Called once, after the next frame has been drawn (a hidden view: once it is ready to be
  // drawn). The first frame comes only after the entry point ran, so a window shown from here
  // never shows an empty view.
  void onNextFrame(std::function<void()> callback);
  void forceRedraw();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  ViewController(std::unique_ptr<Engine> engine, int width, int height);
  void setRoot(QWidget* root);
  void scheduleFrame();
  void frameDrawn();

  std::unique_ptr<Engine> _engine;
  QPointer<QWidget> _view;
  QPointer<QWidget> _root;
  std::vector<std::function<void()>> _frameCallbacks;
  bool _frameScheduled = false;
};

}  // namespace quorvel
