/*
 * Watches the application's events for the first paint, then runs a callback once from a zero
 * timer and deletes itself.
 */
#include "app/root/after_first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <utility>

namespace quorvel {

namespace {

class AfterFirstPaint final : public QObject {
public:
  // The application is the parent, so the object is freed with it even if nothing is ever painted.
  explicit AfterFirstPaint(std::function<void()> then) : QObject(QCoreApplication::instance()), _then(std::move(then)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && _then) {
      QCoreApplication::instance()->removeEventFilter(this);
      // The filter sees the event before the widget does; running the work here would hold up that
      // very paint.
      QTimer::singleShot(0, this, [this] {
        std::exchange(_then, nullptr)();
        deleteLater();
      });
    }
    return false;
  }

private:
  std::function<void()> _then;
};

}  // namespace

void afterFirstPaint(std::function<void()> then) { new AfterFirstPaint(std::move(then)); }

}  // namespace quorvel
