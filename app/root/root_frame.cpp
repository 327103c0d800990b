/*
 * Stacks the window's layers and keeps them aligned with the frame. All placing happens in
 * layoutLayers(), which runs on a resize, on a layout request from the frame or the banners layer,
 * when the navigator's top route changes and when the banners layer is replaced. The layers are
 * plain child widgets without a layout, so a change that affects their geometry must lead there.
 * The constructor also attaches the app-wide handles, and the destructor releases them before the
 * routes go.
 */
#include "app/root/root_frame.h"

#include "app/widgets/drag/drag_layer.h"
#include "app/widgets/frame/app_keys.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/page_header.h"

#include <QCoreApplication>
#include <QEvent>

#include <vector>

namespace quorvel {

RootFrame::RootFrame(QWidget* parent, Timers& timers) : QWidget(parent) {
  setObjectName(QLatin1String(kPageHeaderFrameName));
  _pageArea = new QWidget(this);
  _pageArea->setObjectName(QStringLiteral("app-capture"));
  _navigator = new Navigator(_pageArea);
  _dragLayer = new DragLayer(this, timers);
  _messages = new MessageBar(this, timers);
  appNavigatorKey.attach(_navigator);
  appMessengerKey.attach(_messages);
  appCaptureKey.attach(_pageArea);
  connect(_navigator, &Navigator::topChanged, this, [this] { layoutLayers(); });
}

// A handle is cleared only while it still leads to this frame's own part, so a frame that attached
// its parts later keeps its handles when this one ends.
RootFrame::~RootFrame() {
  if (appNavigatorKey.current() == _navigator) appNavigatorKey.attach(nullptr);
  if (appMessengerKey.current() == _messages) appMessengerKey.attach(nullptr);
  if (appCaptureKey.current() == _pageArea) appCaptureKey.attach(nullptr);
  // The routes' screens go while the message bar they may talk to still stands.
  delete _pageArea;
}

void RootFrame::setBanners(QWidget* banners) {
  // The frame owns the layer and deletes the one it held. Null is allowed and leaves the frame
  // without banners.
  if (_banners) _banners->removeEventFilter(this);
  delete _banners;
  _banners = banners;
  if (banners) {
    banners->setParent(this);
    banners->installEventFilter(this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    // layoutLayers() then hides it again if a pop-up is on top.
    banners->show();
  }
  layoutLayers();
}

void RootFrame::resizeEvent(QResizeEvent*) { layoutLayers(); }

bool RootFrame::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) layoutLayers();
  return QWidget::event(event);
}

// Walks the routes from the top down, skipping pop-ups, and lets the first page found decide. A
// visible header whose bottom edge lies 56 pixels below the frame's top gives 56; a page without a
// visible header gives 0, whatever the pages beneath it have.
int RootFrame::bannersTop() const {
  const QList<Route*> routes = _navigator->routes();
  for (auto route = routes.rbegin(); route != routes.rend(); ++route) {
    if ((*route)->kind() != Route::Kind::page) continue;
    for (const QPointer<QWidget>& header : markedPageHeaders()) {
      if (header && (*route)->isAncestorOf(header) && header->isVisibleTo(*route)) {
        return std::max(0, header->mapTo(this, QPoint(0, header->height())).y());
      }
    }
    return 0;
  }
  return 0;
}

void RootFrame::showEvent(QShowEvent*) {
  // The window is known once the frame shows; its minimised and hidden states are the background.
  appLifecycle().watch(window());
}

bool RootFrame::eventFilter(QObject* watched, QEvent* event) {
  // The layer is placed by hand from its size hint, so its own layout request is the sign that its
  // height may have changed.
  if (watched == _banners && event->type() == QEvent::LayoutRequest) layoutLayers();
  return QWidget::eventFilter(watched, event);
}

void RootFrame::layoutLayers() {
  _pageArea->setGeometry(rect());
  _navigator->setGeometry(_pageArea->rect());
  _dragLayer->setGeometry(rect());
  // The raises run from low to high: drag layer, banners, then messages, which end up over
  // everything.
  _dragLayer->raise();
  if (_banners) {
    _banners->setGeometry(0, bannersTop(), width(), _banners->sizeHint().height());
    // Over a dialog or sheet they would hide its title and first rows: they wait until it closes.
    const Route* top = _navigator->top();
    _banners->setVisible(!top || top->kind() == Route::Kind::page);
    _banners->raise();
  }
  _messages->place(rect());
  _messages->raise();
}

}  // namespace quorvel
