#pragma once

#include "platform/export.h"

#include "platform/shared_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace quorvel {

class Navigator;
class RouteTransition;

// One entry of the navigator's stack, filling the page area. A page is opaque: once its transition
// ends, the routes below it are hidden (not destroyed). A pop-up (dialog, sheet, picker, menu)
// leaves what lies below visible and paints a scrim over it.
class QUORVEL_EXPORT Route : public QWidget {
  Q_OBJECT
public:
  enum class Kind { page, popup };

  Kind kind() const { return _kind; }
  // The navigator this route is on; null before its push and after its pop.
  Navigator* navigator() const { return _navigator; }
  // The route that holds `widget` (or is it), or null.
  static Route* of(const QWidget* widget);

  // The widget that gets the keyboard focus when the route is pushed; without one, the route's
  // first control that Tab reaches (the route itself when it has none).
  void setAutofocus(QWidget* widget) { _autofocus = widget; }
  QWidget* autofocus() const { return _autofocus; }

  // Its controls have come (a page that builds them once its data loads): the focus, where it
  // stands on the route itself for lack of them, goes to the first of them.
  void controlsArrived();

  // Whether the route is the top route of its navigator.
  bool isCurrent() const;
  // Ends this route with `result`: popped when it is the top route, taken out of the stack without
  // a transition when a route lies above it (which stays). Nothing when it is on no navigator.
  void close(const QVariant& result = {});

protected:
  explicit Route(Kind kind, QWidget* parent = nullptr);
  // A route that draws its own entrance and exit; the navigator then draws no transition for it.
  virtual bool ownsTransitions() const { return false; }
  // After its push (ownsTransitions only).
  virtual void enter(bool animate) {}
  // Off the stack, still shown (ownsTransitions only): calls `gone` once it may be hidden.
  virtual void leave(bool animate, std::function<void()> gone) { gone(); }
  // Tab and Shift+Tab cycle within the route.
  bool focusNextPrevChild(bool next) override;

private:
  friend class Navigator;
  const Kind _kind;
  QPointer<Navigator> _navigator;
  QPointer<QWidget> _autofocus;
};

// A full page.
class QUORVEL_EXPORT PageRoute final : public Route {
  Q_OBJECT
public:
  explicit PageRoute(QWidget* page, QWidget* parent = nullptr);
  QWidget* page() const { return _page; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QPointer<QWidget> _page;
};

// A pop-up over the page: its content placed by placeContent, and under it the barrier, which
// dismisses the route on a press when the route allows it.
class QUORVEL_EXPORT PopupRoute : public Route {
  Q_OBJECT
public:
  struct Options {
    bool barrierDismissible = true;
    bool scrim = true;
  };

  explicit PopupRoute(QWidget* content, Options options, QWidget* parent = nullptr);
  explicit PopupRoute(QWidget* content, QWidget* parent = nullptr) : PopupRoute(content, Options{}, parent) {}

  QWidget* content() const { return _content; }
  bool barrierDismissible() const { return _options.barrierDismissible; }

protected:
  // Where the content goes inside `area`: centred at its size hint unless a subclass says otherwise.
  virtual QRect placeContent(const QRect& area) const;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

  void dismiss();
  void layoutContent();

private:
  Options _options;
  QPointer<QWidget> _content;
  QWidget* _barrier;
};

// The stack of routes of the page area. push completes with the route's result when it is popped:
// the value given to pop, an invalid QVariant when the route was dismissed or dropped.
class QUORVEL_EXPORT Navigator : public QWidget {
  Q_OBJECT
public:
  explicit Navigator(QWidget* parent = nullptr);
  ~Navigator() override;

  // Takes `route` over and puts it on top; the keyboard focus moves into it.
  QCoro::Task<QVariant> push(Route* route);
  QCoro::Task<QVariant> pushPage(QWidget* page) { return push(new PageRoute(page)); }
  QCoro::Task<QVariant> pushPopup(QWidget* content, PopupRoute::Options options = {}) {
    return push(new PopupRoute(content, options));
  }

  // Ends the top route with `result`. The first route stays. A route that goes is hidden at once
  // and destroyed once the window has painted the frame without it.
  void pop(const QVariant& result = {});
  // Pops every route above the first one, each dismissed.
  void popUntilFirst();
  bool canPop() const { return _entries.size() > 1; }

  bool isTop(const Route* route) const;
  Route* top() const;
  // The route on this navigator that holds `widget`, or null.
  Route* routeOf(const QWidget* widget) const;
  QList<Route*> routes() const;

  // Whether a page transition is being drawn.
  bool isTransitioning() const { return _transition != nullptr; }
  // Ends a running transition at once.
  void finishTransition();

signals:
  // The top route changed.
  void topChanged();
  // A page transition has ended: the routes stand still where they are shown.
  void transitionEnded();

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class Route;
  struct Entry {
    Route* route;
    SharedResult<QVariant> result;
    QPointer<QWidget> focusBefore;
    QMetaObject::Connection gone;
  };

  void remove(int index, const QVariant& result, bool animate);
  void forget(QObject* route);
  void showRoutes(bool keepBelow);
  void focusInto(Route* route);
  void keepFocusInside(QWidget* now);
  void endTransition();

  QList<Entry> _entries;
  RouteTransition* _transition = nullptr;
  bool _ending = false;
  bool _painted = false;      // since it was last shown: the window's frame holds it
  QPointer<QWidget> _framed;  // the window whose frames tell it
  // The last transition's pictures of the moving route and of what lay beneath, painted over for
  // the next.
  QPixmap _snapshot;
  QPixmap _below;
};

}  // namespace quorvel
