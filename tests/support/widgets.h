#pragma once

// Helpers of widget tests: widgets found by key, a shown and active window, deferred deletes.

#include "tests/support/wait_until.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quorvel::test {

// The widget with objectName `key` under `root` (or root itself); fails loudly when there is none.
template <typename T = QWidget>
T* byKey(QWidget* root, const QString& key) {
  if (root->objectName() == key) {
    if (auto* self = qobject_cast<T*>(root)) return self;
  }
  const auto found = root->findChildren<T*>(key);
  if (found.isEmpty()) {
    ADD_FAILURE() << "no widget with key \"" << key.toStdString() << "\"";
    throw std::runtime_error("no widget with key " + key.toStdString());
  }
  return found.first();
}

// Whether a widget with objectName `key` exists under `root`.
inline bool hasKey(QWidget* root, const QString& key) { return !root->findChildren<QWidget*>(key).isEmpty(); }

// An empty page named `key`, for a stack that needs one more route.
inline QWidget* namedPage(const QString& key) {
  auto* page = new QWidget;
  page->setObjectName(key);
  return page;
}

// Runs the deletes that deleteLater left for the event loop.
inline void flushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Counts the paint events of every widget while installed on the application, or only of
// `within` and the widgets inside it when given.
class PaintCount final : public QObject {
public:
  explicit PaintCount(QWidget* within = nullptr) : _within(within) {}
  int paints = 0;

protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (!_within || (widget && (widget == _within || _within->isAncestorOf(widget)))) ++paints;
    return false;
  }

private:
  QPointer<QWidget> _within;
};

// Shows `window` and makes it the active window, so focus and key input reach it.
inline void showActive(QWidget* window) {
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  waitUntil([&] { return window->isActiveWindow(); });
}

}  // namespace quorvel::test
