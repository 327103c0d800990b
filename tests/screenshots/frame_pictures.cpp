#include <QLabel>
#include <QVariantAnimation>

#include "app/root/root_frame.h"
#include "app/theme/kit_style.h"
#include "app/theme/motion.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/dialogs/shortcuts_help.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "platform/detach.h"
#include "tests/screenshots/pictures.h"
#include "tests/support/bundled_fonts.h"
#include "tests/support/manual_timers.h"
#include "tests/support/widgets.h"
#include "tests/widgets/frame/frame_demo.h"

namespace quorvel::test {
namespace {

// The pictures show the application's own style, as the program installs it.
class FramePicturesKitStyle final : public ::testing::Environment {
public:
  void SetUp() override {
    loadTestFonts();
    installKitStyle();
  }
};
[[maybe_unused]] ::testing::Environment* const kFramePicturesKitStyle =
    ::testing::AddGlobalTestEnvironment(new FramePicturesKitStyle);

// The frame with a page and a message, with the shortcut overview, and halfway through a page's
// entrance (the snapshots, the new page faded and a little low).
TEST(FramePictures, APageADialogAndATransition) {
  ASSERT_FALSE(loadTestFonts().isEmpty());
  for (const Look& look : looks()) {
    motion::setDurationScale(0);
    ThemeManager theme;
    theme.setThemeMode(look.mode);
    ManualTimers timers;
    RootFrame frame(nullptr, timers);
    frame.resize(look.size);
    frame.show();
    detach(frame.navigator().pushPage(makeDemoPage()));
    frame.messages().showMessage({.text = QStringLiteral("Kaart gearchiveerd"),
                                  .action = MessageAction{QStringLiteral("Ongedaan maken"), [] {}}});
    shoot(&frame, QStringLiteral("frame-page"), look);
    detach(showShortcutsHelp(frame.navigator()));
    shoot(&frame, QStringLiteral("frame-dialog"), look);

    frame.navigator().pop();
    motion::setDurationScale(1);
    auto* next = makeDemoPage();
    next->findChild<QLabel*>()->setText(QStringLiteral("Inbox"));
    detach(frame.navigator().pushPage(next));
    auto* transition = byKey(&frame, QStringLiteral("route-transition"));
    auto* animation = transition->findChild<QVariantAnimation*>();
    animation->setCurrentTime(animation->duration() / 3);
    shoot(&frame, QStringLiteral("frame-transition"), look);
    frame.navigator().finishTransition();
    motion::setDurationScale(0);
  }
}

}  // namespace
}  // namespace quorvel::test
