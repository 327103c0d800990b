/*
 * Defines the app-wide handles, which stay null until attach() sets them.
 */
#include "app/widgets/frame/app_keys.h"

#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"

namespace quorvel {

AppKey<Navigator> appNavigatorKey;
AppKey<MessageBar> appMessengerKey;
AppKey<QWidget> appCaptureKey;

}  // namespace quorvel
