#include "app/root/auth_gate.h"

#include "app/auth/auth_providers.h"
#include "app/screens/login/login_screen.h"
#include "app/theme/app_palette.h"
#include "app/widgets/controls/quorvel_spinner.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct GateMetrics {
  double spinnerSize = 40;
};

class LoadingPage final : public QWidget {
public:
  LoadingPage() {
    setObjectName(QStringLiteral("auth-loading"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QuorvelSpinner(GateMetrics{}.spinnerSize), 0, Qt::AlignCenter);
  }

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AppPalette::of(this).background); }
};

}  // namespace

AuthGate::AuthGate(ScreenContext context, std::function<QWidget*()> home, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _state(context.state),
      _home(std::move(home)),
      _layout(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("auth-gate"));
  _layout->setContentsMargins(0, 0, 0, 0);
  _status = _state.listen(
      authProvider, &AuthState::status, [this](AuthStatus status) { render(status); }, Fire::immediately);
}

void AuthGate::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppPalette::of(this).background); }

void AuthGate::render(AuthStatus status) {
  if (_shown == status) return;
  _shown = status;
  QWidget* next = nullptr;
  switch (status) {
    case AuthStatus::loading:
      next = new LoadingPage;
      break;
    case AuthStatus::signedOut:
      next = new LoginScreen(_context);
      break;
    case AuthStatus::signedIn:
      next = _home();
      break;
  }
  if (_page) {
    // Later: the change may arrive from inside the old page's own call.
    _layout->removeWidget(_page);
    _page->hide();
    _page->deleteLater();
  }
  _page = next;
  _layout->addWidget(next);
  next->show();
  // The focus went with the page before (signing in takes it from the login form): the new page's
  // first control gets it, once the page is laid out, unless the page gave it somewhere itself.
  QTimer::singleShot(0, next, [next] {
    // The window's own focus child: until the window is active there is no application focus.
    QWidget* focused = next->window()->focusWidget();
    if (focused && (focused == next || next->isAncestorOf(focused))) return;
    for (QWidget* w = next->nextInFocusChain(); w && w != next; w = w->nextInFocusChain()) {
      if (next->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(next)) {
        w->setFocus(Qt::OtherFocusReason);
        return;
      }
    }
  });
}

}  // namespace quorvel
