#include "app/widgets/frame/navigator.h"

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/frame/after_frame.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>

namespace quorvel {

using namespace std::chrono_literals;

namespace {

constexpr int kPageSlide = 16;  // logical pixels a page travels while it fades

bool takesTabFocus(const QWidget* widget, const QWidget* within) {
  return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(within) &&
         !widget->focusProxy();
}

// The widgets of `route` that Tab reaches, in focus-chain order.
QList<QWidget*> tabStops(QWidget* route) {
  QList<QWidget*> stops;
  for (QWidget* w = route->nextInFocusChain(); w && w != route; w = w->nextInFocusChain()) {
    if (route->isAncestorOf(w) && takesTabFocus(w, route)) stops.append(w);
  }
  return stops;
}

// Brings a focused control inside scrolled content into view, innermost scroll area first.
void scrollIntoView(QWidget* focused) {
  for (QWidget* at = focused->parentWidget(); at; at = at->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(at); area && area->widget() && area->widget()->isAncestorOf(focused)) {
      area->ensureWidgetVisible(focused, 8, 8);
    }
  }
}

// The route's first control, so that a reader starts on something it can name: a scroll area that
// takes the focus to scroll is none. The route itself when it has no control.
QWidget* firstControl(QWidget* route) {
  const QList<QWidget*> stops = tabStops(route);
  const auto control =
      std::find_if(stops.cbegin(), stops.cend(), [](QWidget* w) { return !qobject_cast<QAbstractScrollArea*>(w); });
  return control != stops.cend() ? *control : stops.isEmpty() ? route : stops.first();
}

QColor scrimColor(const AppPalette& palette) {
  // The darker end of the palette, half covering: dim in light and dark alike.
  QColor scrim = palette.ink.lightnessF() < palette.background.lightnessF() ? palette.ink : palette.background;
  scrim.setAlphaF(palette.ink.lightnessF() < palette.background.lightnessF() ? 0.38 : 0.62);
  return scrim;
}

// Under a pop-up's content: paints nothing itself, takes the presses outside the content.
class RouteBarrier final : public QWidget {
public:
  RouteBarrier(QWidget* parent, std::function<void()> onPress) : QWidget(parent), _onPress(std::move(onPress)) {
    setObjectName(QStringLiteral("route-barrier"));
    setAccessibleName(QStringLiteral("Sluiten"));
    setAccessibleRole(this, QAccessible::PushButton);
    setAccessiblePressable(this);
  }

protected:
  // Assistive technology presses it as Return.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Return) return QWidget::keyPressEvent(event);
    event->accept();
    _onPress();
  }
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    _onPress();
  }

private:
  std::function<void()> _onPress;
};

// Whether a widget outside `widget` shows over part of it, so that the window's picture there is
// not the widget's alone.
bool navigatorCovered(const QWidget* widget) {
  const QWidget* window = widget->window();
  const QRect area(widget->mapTo(window, QPoint()), widget->size());
  for (const QWidget* at = widget; at != window; at = at->parentWidget()) {
    const QObjectList& siblings = at->parentWidget()->children();
    // Later siblings stand over it.
    for (qsizetype i = siblings.indexOf(at) + 1; i < siblings.size(); ++i) {
      const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
      // An empty one (the reminders' layer without a banner) shows nothing; QRect::intersects
      // counts an empty rectangle below the top as crossing.
      if (sibling && !sibling->isWindow() && sibling->isVisible() && !sibling->size().isEmpty() &&
          QRect(sibling->mapTo(window, QPoint()), sibling->size()).intersects(area))
        return true;
    }
  }
  return false;
}

// A picture of `size` device pixels: `buffer` when no transition holds it any more. A new picture
// of the window's size is fresh memory, and the first touch of each of its pages costs more than
// painting it.
QPixmap& navigatorBuffer(QPixmap& buffer, QSize size) {
  if (buffer.size() != size || !buffer.isDetached()) buffer = QPixmap(size);
  return buffer;
}

// What the window showed under `widget` before this paint, read from its backing store while
// `painter` paints into it, into `buffer`; null when it cannot be read there. Under an opaque
// widget nothing else paints, so its first paint finds the frame before it.
QPixmap navigatorLastFrame(QPainter& painter, const QWidget* widget, QPixmap& buffer) {
  const QPaintEngine* engine = painter.paintEngine();
  QBackingStore* store = widget->window()->backingStore();
  if (!engine || !store || engine->paintDevice() != store->paintDevice()) return {};
  const QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return {};
  const auto* image = static_cast<const QImage*>(device);
  // A window with an alpha channel is cleared before it paints.
  if (image->hasAlphaChannel()) return {};
  const double ratio = image->devicePixelRatio();
  const QRect area(widget->mapTo(widget->window(), QPoint()), widget->size());
  const QRect pixels = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
  if (!image->rect().contains(pixels)) return {};
  QPixmap& copy = navigatorBuffer(buffer, pixels.size());
  copy.setDevicePixelRatio(1);
  {
    // Pixel for pixel: both sides in device pixels.
    QPainter into(&copy);
    into.setCompositionMode(QPainter::CompositionMode_Source);
    into.drawImage(QRect(QPoint(), pixels.size()), *image, pixels);
  }
  copy.setDevicePixelRatio(ratio);
  return copy;
}

// What QWidget::grab paints of `widget`, into `buffer`.
QPixmap navigatorSnapshot(QWidget* widget, QPixmap& buffer) {
  const qreal ratio = widget->devicePixelRatio();
  const QSize size = (QSizeF(widget->size()) * ratio).toSize();
  if (size.isEmpty()) return widget->grab();
  QPixmap& picture = navigatorBuffer(buffer, size);
  picture.setDevicePixelRatio(ratio);
  const QBrush& fill = widget->palette().brush(widget->backgroundRole());
  const bool opaque = widget->testAttribute(Qt::WA_OpaquePaintEvent) ||
                      (widget->autoFillBackground() && fill.style() != Qt::NoBrush && fill.isOpaque());
  if (!opaque) picture.fill(Qt::transparent);
  widget->render(&picture, QPoint(), QRegion(),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
  return picture;
}

}  // namespace

// Draws the moving route's snapshot over a snapshot of what lies beneath it, so the live widgets
// neither repaint nor relayout during the animation.
class RouteTransition final : public QWidget {
public:
  // `belowBuffer`, the navigator's, takes what lies beneath when `below` is null.
  RouteTransition(QWidget* parent, QPixmap below, QPixmap moving, QPixmap* belowBuffer, bool entering, bool slide,
                  std::chrono::milliseconds duration, std::function<void()> done)
      : QWidget(parent),
        _below(std::move(below)),
        _moving(std::move(moving)),
        _belowBuffer(belowBuffer),
        _entering(entering),
        _slide(slide) {
    setObjectName(QStringLiteral("route-transition"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(parent->rect());
    _animation = new QVariantAnimation(this);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(static_cast<int>(duration.count()));
    _animation->setEasingCurve(entering ? motion::easeOutCubic() : motion::easeInCubic());
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      _t = v.toDouble();
      update();
    });
    connect(_animation, &QVariantAnimation::finished, this, std::move(done));
    raise();
    show();
    _animation->start();
  }

  void finish() { _animation->setCurrentTime(_animation->duration()); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Without a snapshot given, what lies beneath is the window's frame before this one.
    if (_below.isNull() && !_belowRead) {
      _belowRead = true;
      _below = navigatorLastFrame(p, this, *_belowBuffer);
    }
    if (_below.isNull()) {
      p.fillRect(rect(), AppPalette::of(this).background);
    } else {
      p.drawPixmap(0, 0, _below);
    }
    const double shown = _entering ? _t : 1.0 - _t;
    p.setOpacity(shown);
    const int offset = _slide ? static_cast<int>((1.0 - shown) * kPageSlide) : 0;
    p.drawPixmap(0, offset, _moving);
  }

  // Input waits until the routes are live again.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
  QPixmap _below;
  bool _belowRead = false;
  QPixmap _moving;
  QPixmap* _belowBuffer;
  bool _entering;
  bool _slide;
  double _t = 0.0;
  QVariantAnimation* _animation;
};

// --- Route ---------------------------------------------------------------------------------------

Route::Route(Kind kind, QWidget* parent) : QWidget(parent), _kind(kind) {}

Route* Route::of(const QWidget* widget) {
  for (auto* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
    if (auto* route = qobject_cast<Route*>(w)) return route;
  }
  return nullptr;
}

bool Route::isCurrent() const { return _navigator && _navigator->isTop(this); }

void Route::close(const QVariant& result) {
  Navigator* navigator = _navigator;
  if (!navigator || navigator->_ending) return;
  const auto it = std::find_if(navigator->_entries.cbegin(), navigator->_entries.cend(),
                               [this](const Navigator::Entry& e) { return e.route == this; });
  // The first route stays, as with pop.
  if (it == navigator->_entries.cend() || it == navigator->_entries.cbegin()) return;
  const int index = static_cast<int>(it - navigator->_entries.cbegin());
  navigator->remove(index, result, index == navigator->_entries.size() - 1);
}

bool Route::focusNextPrevChild(bool next) {
  // Off the stack (being hidden on its way out) the route lets Qt move the focus as usual.
  if (!_navigator) return QWidget::focusNextPrevChild(next);
  const QList<QWidget*> stops = tabStops(this);
  if (stops.isEmpty()) return true;
  QWidget* focused = QApplication::focusWidget();
  const int at = stops.indexOf(focused);
  if (at < 0 && focused && focused->isVisible() && isAncestorOf(focused)) {
    // A control Tab does not stop at (an item the arrows reach) goes on from its place in the
    // chain; one being hidden hands the focus on unseen, as before.
    for (QWidget* w = next ? focused->nextInFocusChain() : focused->previousInFocusChain(); w && w != focused;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
      if (!stops.contains(w)) continue;
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      scrollIntoView(w);
      return true;
    }
  }
  int target = 0;
  if (at < 0) {
    target = next ? 0 : static_cast<int>(stops.size()) - 1;
  } else {
    target = (at + (next ? 1 : -1) + static_cast<int>(stops.size())) % static_cast<int>(stops.size());
  }
  stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  scrollIntoView(stops[target]);
  return true;
}

void Route::controlsArrived() {
  if (!_navigator || QApplication::focusWidget() != this) return;
  if (QWidget* control = firstControl(this); control != this) {
    control->setFocus(Qt::OtherFocusReason);
    scrollIntoView(control);
  }
}

PageRoute::PageRoute(QWidget* page, QWidget* parent) : Route(Kind::page, parent), _page(page) {
  setObjectName(QStringLiteral("page-route"));
  // A page without a control holds the focus itself, and then reads as its title.
  claimAccessible(this);
  setAttribute(Qt::WA_StyledBackground);
  setAutoFillBackground(true);
  page->setParent(this);
  // The page fills the route; a layout would also impose the page's minimum size on the window.
  page->setGeometry(rect());
  page->show();
}

void PageRoute::resizeEvent(QResizeEvent*) {
  if (_page) _page->setGeometry(rect());
}

PopupRoute::PopupRoute(QWidget* content, Options options, QWidget* parent)
    : Route(Kind::popup, parent), _options(options), _content(content) {
  setObjectName(QStringLiteral("popup-route"));
  setAccessibleRole(this, QAccessible::Dialog);
  _barrier = new RouteBarrier(this, [this] { dismiss(); });
  content->setParent(this);
  content->show();
  content->raise();
}

QRect PopupRoute::placeContent(const QRect& area) const {
  const QSize room = (area.size() - QSize(48, 48)).expandedTo(QSize(0, 0));
  QSize hint = _content->sizeHint();
  // Content that wraps its text grows taller where the window leaves it less width.
  if (hint.width() > room.width() && _content->hasHeightForWidth())
    hint.setHeight(_content->heightForWidth(room.width()));
  hint = hint.boundedTo(room);
  QRect placed(QPoint(0, 0), hint);
  placed.moveCenter(area.center());
  return placed;
}

void PopupRoute::layoutContent() {
  _barrier->setGeometry(rect());
  if (_content) _content->setGeometry(placeContent(rect()));
}

void PopupRoute::resizeEvent(QResizeEvent*) { layoutContent(); }

bool PopupRoute::event(QEvent* event) {
  // The content's size hint may change after it was placed (its text set, a row added).
  if (event->type() == QEvent::LayoutRequest) layoutContent();
  return Route::event(event);
}

void PopupRoute::paintEvent(QPaintEvent*) {
  if (!_options.scrim) return;
  QPainter p(this);
  p.fillRect(rect(), scrimColor(AppPalette::of(this)));
}

void PopupRoute::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && _options.barrierDismissible) {
    dismiss();
    return;
  }
  Route::keyPressEvent(event);
}

void PopupRoute::dismiss() {
  if (!_options.barrierDismissible) return;
  if (isCurrent()) close();
}

// --- Navigator -----------------------------------------------------------------------------------

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("navigator"));
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
}

Navigator::~Navigator() {
  _ending = true;
  const QList<Entry> entries = std::exchange(_entries, {});
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    disconnect(it->gone);
    delete it->route;
  }
  // Whoever still waits learns that the route is gone; its own guard tells it whether it is too.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    SharedResult<QVariant> result = it->result;
    result.setValue(QVariant());
  }
}

QCoro::Task<QVariant> Navigator::push(Route* route) {
  SharedResult<QVariant> result;
  if (_ending || !route) {
    delete route;
    result.setValue(QVariant());
    return result.task();
  }
  finishTransition();
  const bool animate = !_entries.isEmpty() && !motion::instant() && isVisible();
  const bool drawn = animate && !route->ownsTransitions();
  // What the navigator shows now: painting it again costs as much as the page it shows, so the
  // transition reads it from the window's last frame at its first paint when that frame holds the
  // navigator alone.
  const bool fromFrame = drawn && _painted && !window()->testAttribute(Qt::WA_TranslucentBackground) &&
                         window()->backingStore() && !navigatorCovered(this);
  const QPixmap below = drawn && !fromFrame ? navigatorSnapshot(this, _below) : QPixmap();

  QWidget* focused = QApplication::focusWidget();
  Entry entry{route, result, (focused && window()->isAncestorOf(focused)) ? focused : nullptr, {}};
  entry.gone = connect(route, &QObject::destroyed, this, &Navigator::forget);
  _entries.append(entry);
  route->_navigator = this;
  route->setParent(this);
  route->setGeometry(rect());
  route->show();
  route->raise();
  showRoutes(animate);
  focusInto(route);
  if (route->ownsTransitions()) route->enter(animate);
  if (drawn) {
    const bool page = route->kind() == Route::Kind::page;
    _transition = new RouteTransition(this, below, navigatorSnapshot(route, _snapshot), &_below, true, page,
                                      motion::scaled(page ? 300ms : 150ms), [this] { endTransition(); });
  }
  emit topChanged();
  return result.task();
}

void Navigator::pop(const QVariant& result) {
  if (_ending || !canPop()) return;
  remove(static_cast<int>(_entries.size()) - 1, result, true);
}

void Navigator::popUntilFirst() {
  while (!_ending && canPop()) remove(static_cast<int>(_entries.size()) - 1, QVariant(), false);
}

void Navigator::remove(int index, const QVariant& result, bool animate) {
  finishTransition();
  const Entry entry = _entries.takeAt(index);
  disconnect(entry.gone);
  Route* route = entry.route;
  route->_navigator = nullptr;
  const bool wasTop = index == _entries.size();
  animate = animate && wasTop && !motion::instant() && isVisible() && route->isVisible();
  const bool owns = route->ownsTransitions();
  const QPixmap leaving = animate && !owns ? navigatorSnapshot(route, _snapshot) : QPixmap();
  showRoutes(false);
  if (owns) {
    // It stays over the routes below until its exit ends, and takes no more input.
    route->raise();
    if (_transition) _transition->raise();
    route->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPointer<Route> going(route);
    route->leave(animate, [going] {
      if (!going) return;
      going->hide();
      going->deleteLater();
    });
  } else {
    route->hide();
    destroyAfterFrame(route);
  }
  if (animate && !owns) {
    const bool page = route->kind() == Route::Kind::page;
    _transition = new RouteTransition(this, navigatorSnapshot(this, _below), leaving, &_below, false, page,
                                      motion::scaled(page ? 250ms : 120ms), [this] { endTransition(); });
  }
  if (wasTop && !_entries.isEmpty()) {
    QWidget* back = entry.focusBefore;
    Route* now = top();
    if (back && now->isAncestorOf(back) && back->isVisible() && back->isEnabled()) {
      back->setFocus(Qt::OtherFocusReason);
    } else {
      focusInto(now);
    }
  }
  if (wasTop) emit topChanged();
  SharedResult<QVariant> pending = entry.result;
  pending.setValue(result);
}

void Navigator::forget(QObject* gone) {
  if (_ending) return;
  const auto it = std::find_if(_entries.begin(), _entries.end(), [gone](const Entry& e) { return e.route == gone; });
  if (it == _entries.end()) return;
  const bool wasTop = it + 1 == _entries.end();
  SharedResult<QVariant> pending = it->result;
  _entries.erase(it);
  showRoutes(false);
  if (wasTop && !_entries.isEmpty()) focusInto(top());
  if (wasTop) emit topChanged();
  pending.setValue(QVariant());
}

void Navigator::endTransition() {
  if (!_transition) return;
  _transition->hide();
  _transition->deleteLater();
  _transition = nullptr;
  // Now the routes under the top page go out of sight.
  showRoutes(false);
  emit transitionEnded();
}

void Navigator::finishTransition() {
  if (_transition) _transition->finish();
}

void Navigator::showRoutes(bool keepBelow) {
  // From the top down, every route is shown up to and including the first page.
  bool covered = false;
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
    Route* route = it->route;
    if (!covered) {
      if (route->isHidden()) {
        route->setGeometry(rect());
        route->show();
      }
    } else if (!keepBelow) {
      route->hide();
    }
    if (route->kind() == Route::Kind::page) covered = true;
  }
  for (const Entry& e : _entries) e.route->raise();
  if (_transition) _transition->raise();
}

void Navigator::focusInto(Route* route) {
  QWidget* focused = QApplication::focusWidget();
  if (focused && (focused == route || route->isAncestorOf(focused))) return;
  QWidget* target = route->autofocus();
  if (!target || !route->isAncestorOf(target) || !target->isVisibleTo(route)) target = firstControl(route);
  target->setFocus(Qt::OtherFocusReason);
  if (target != route) {
    scrollIntoView(target);
    return;
  }
  // A page that builds its controls once it shows has none yet: look again then.
  QTimer::singleShot(0, route, [route] { route->controlsArrived(); });
}

void Navigator::keepFocusInside(QWidget* now) {
  if (_ending || !now || _entries.isEmpty() || !isAncestorOf(now)) return;
  Route* current = top();
  if (now == current || current->isAncestorOf(now)) return;
  focusInto(current);
}

bool Navigator::isTop(const Route* route) const {
  return route && !_entries.isEmpty() && _entries.last().route == route;
}

Route* Navigator::top() const { return _entries.isEmpty() ? nullptr : _entries.last().route; }

Route* Navigator::routeOf(const QWidget* widget) const {
  Route* route = Route::of(widget);
  return route && route->navigator() == this ? route : nullptr;
}

QList<Route*> Navigator::routes() const {
  QList<Route*> all;
  for (const Entry& e : _entries) all.append(e.route);
  return all;
}

bool Navigator::event(QEvent* event) {
  if (event->type() == QEvent::Paint) _painted = true;
  if (event->type() == QEvent::Hide) _painted = false;
  if (event->type() == QEvent::Show && window() != _framed) {
    if (_framed) _framed->removeEventFilter(this);
    _framed = window();
    _framed->installEventFilter(this);
  }
  return QWidget::event(event);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
  // A page that covers the navigator paints in its place, and Qt then sends the navigator no
  // paint of its own: a frame of the window while it shows counts as well.
  if (watched == _framed && event->type() == QEvent::UpdateRequest && isVisible() && _framed->windowHandle() &&
      _framed->windowHandle()->isExposed())
    _painted = true;
  return QWidget::eventFilter(watched, event);
}

void Navigator::resizeEvent(QResizeEvent*) {
  for (const Entry& e : _entries) e.route->setGeometry(rect());
  if (_transition) _transition->setGeometry(rect());
}

}  // namespace quorvel
