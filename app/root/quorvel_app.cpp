#include "app/root/quorvel_app.h"

#include "app/root/after_first_paint.h"
#include "app/root/app_actions.h"
#include "app/root/auth_gate.h"
#include "app/root/join_link_handler.h"
#include "app/root/reminder_banners.h"
#include "app/root/root_frame.h"
#include "app/root/root_rules.h"
#include "app/root/root_screen_openers.h"
#include "app/root/share_intent_handler.h"
#include "app/screens/boards/boards_screen.h"
#include "app/state/reminder_controller.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/dialogs/sheet_pictures.h"
#include "app/widgets/frame/app_lifecycle.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "platform/clock.h"
#include "platform/detach.h"
#include "platform/gui/system_appearance.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QTimer>

namespace quorvel {

QuorvelApp::QuorvelApp(QWidget* parent) : QWidget(parent), _scope(std::make_unique<ProviderContainer>()) {
  setObjectName(QStringLiteral("quorvel-app"));
  setWindowTitle(QStringLiteral("Quorvel"));
  // The window the host puts the program in reads as a frame, once the program stands in it.
  QTimer::singleShot(0, this, [this] { claimAccessible(window()); });
  // Before any widget, so the first frame already has the chosen theme's colours.
  _theme = new ThemeManager(new PortalAppearance(this), this);
  _theme->follow(*_scope);
  _frame = new RootFrame(this);
  ProviderContainer& scope = *_scope;
  _pickers = Pickers::real([&scope] { return scope.read(clockProvider)(); });
  _context.emplace(ScreenContext{.state = scope,
                                 .navigator = _frame->navigator(),
                                 .messages = _frame->messages(),
                                 .theme = *_theme,
                                 .timers = systemTimers(),
                                 .lifecycle = appLifecycle(),
                                 .pickers = _pickers,
                                 .screenOpeners = &rootScreenOpeners()});
  // Around the page area and whatever page is current.
  new GlobalShortcuts(&_frame->pageArea(), rootShortcutBindings(*_context), false);
  _frame->setBanners(new ReminderBanners(*_context));
  auto home = [this]() -> QWidget* { return new BoardsScreen(*_context); };
  // After the frame, so the navigator and the message bar are reachable from the first change; before
  // the gate, so a new session's data is dropped before the home loads it, not after.
  _rules = std::make_unique<RootRules>(
      *_scope,
      [this](ProviderContainer& state) {
        // The first sheet would otherwise pay for its pictures' memory, the blur and the fonts. Only
        // signed-in screens open sheets: the login screen keeps no page-sized pictures it never shows.
        if (!_sheetsPrepared) {
          _sheetsPrepared = true;
          afterFirstPaint([] { prepareGlassSheets(); });
        }
        std::vector<Subscription> controllers;
        controllers.push_back(state.listen(reminderControllerProvider, [](std::monostate) {}));
        controllers.push_back(state.listen(digestControllerProvider, [](std::monostate) {}));
        return controllers;
      },
      RootRules::UpdateCheck::later);
  detach(_frame->navigator().pushPage(new AuthGate(*_context, home)), "the first page");
  // Over every route; they show nothing.
  new JoinLinkHandler(*_context, _frame);
  new ShareIntentHandler(*_context, _frame);
  // Its request loads the TLS stack: not before the first frame, nor beside the rest of the start.
  afterFirstPaint([self = QPointer<QuorvelApp>(this)] {
    if (!self) return;
    self->_updateCheckDelay = self->_context->timers.start(kUpdateCheckAfterFirstPaint, false, [self] {
      if (self) self->_rules->checkForUpdates();
    });
  });
}

QuorvelApp::~QuorvelApp() {
  // The screens and the theme hold subscriptions into the scope: they go before it.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  delete _theme;
}

void QuorvelApp::resizeEvent(QResizeEvent*) { _frame->setGeometry(rect()); }

}  // namespace quorvel
