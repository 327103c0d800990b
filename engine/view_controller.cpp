#include "engine/view_controller.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvel {

std::unique_ptr<ViewController> ViewController::create(std::unique_ptr<Engine> engine, int width, int height) {
  if (!engine || width <= 0 || height <= 0) return nullptr;
  return std::unique_ptr<ViewController>(new ViewController(std::move(engine), width, height));
}

ViewController::ViewController(std::unique_ptr<Engine> engine, int width, int height)
    : _engine(std::move(engine)), _view(new QWidget) {
  _view->setObjectName(QStringLiteral("engine-view"));
  _view->resize(width, height);
  auto* layout = new QVBoxLayout(_view);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  _view->installEventFilter(this);
  connect(_engine.get(), &Engine::rootViewChanged, this, &ViewController::setRoot);
  connect(_engine.get(), &Engine::entryFinished, this, &ViewController::scheduleFrame);
  _engine->start();
}

ViewController::~ViewController() {
  // The view goes before the engine: the application's widgets die while its code is loaded.
  delete _view.data();
}

void ViewController::setRoot(QWidget* root) {
  if (_root == root) return;
  delete _root.data();
  _root = root;
  if (root) _view->layout()->addWidget(root);
  scheduleFrame();
}

void ViewController::onNextFrame(std::function<void()> callback) {
  _frameCallbacks.push_back(std::move(callback));
  scheduleFrame();
}

void ViewController::forceRedraw() {
  if (_view) _view->update();
  if (_root) _root->update();
}

void ViewController::scheduleFrame() {
  if (!_engine->hasStarted() || _frameCallbacks.empty() || _frameScheduled) return;
  _frameScheduled = true;
  if (_view->window()->isVisible()) {
    forceRedraw();  // drawn on the window's next update request
    return;
  }
  // A hidden view's frame is the window's first paint: drawing one off screen too would hold up
  // the window by a whole frame and its picture, thrown away unseen.
  QTimer::singleShot(0, this, [this] {
    if (_view) _view->ensurePolished();
    frameDrawn();
  });
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _view && event->type() == QEvent::Paint && _frameScheduled && _view->window()->isVisible()) {
    QTimer::singleShot(0, this, &ViewController::frameDrawn);
  }
  return false;
}

void ViewController::frameDrawn() {
  if (!_frameScheduled) return;
  _frameScheduled = false;
  auto callbacks = std::move(_frameCallbacks);
  _frameCallbacks.clear();
  for (auto& cb : callbacks) cb();
}

}  // namespace quorvel
