#pragma once

#include "app/models/auth_state.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorvel {

// The root navigator's first page: the spinner while the session loads, the login screen while
// signed out, the boards home while signed in. It switches by itself at every status change.
class QUORVEL_EXPORT AuthGate : public QWidget {
  Q_OBJECT
public:
  // `home` makes the boards home; the root gives it the frame the home opens its pages on.
  AuthGate(ScreenContext context, std::function<QWidget*()> home, QWidget* parent = nullptr);

  // The page shown now.
  QWidget* page() const { return _page; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void render(AuthStatus status);

  ScreenContext _context;
  ProviderContainer& _state;
  std::function<QWidget*()> _home;
  QVBoxLayout* _layout;
  QPointer<QWidget> _page;
  std::optional<AuthStatus> _shown;
  Subscription _status;
};

}  // namespace quorvel
