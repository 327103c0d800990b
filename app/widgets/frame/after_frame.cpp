/*
 * Puts off a widget's deletion through a helper object: its deleteLater() holds the place in the
 * queue, and its destructor paints the window before deleting the widget.
 */
#include "app/widgets/frame/after_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace quorvel {

namespace {

class FrameTeardown final : public QObject {
public:
  FrameTeardown(QWidget* widget, QWidget* window) : QObject(qApp), _widget(widget), _window(window) { deleteLater(); }
  ~FrameTeardown() override {
    if (!_widget) return;
    if (_window && _window->isVisible() && !QCoreApplication::closingDown()) {
      // The layouts asked for since it went, then the frame that shows them.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QCoreApplication::sendPostedEvents(_window, QEvent::UpdateRequest);
    }
    // The events sent above may have destroyed the widget already; the QPointer is null then and
    // this does nothing.
    delete _widget;
  }

private:
  QPointer<QWidget> _widget;
  QPointer<QWidget> _window;
};

}  // namespace

void destroyAfterFrame(QWidget* widget) {
  if (widget) new FrameTeardown(widget, widget->window());
}

}  // namespace quorvel
