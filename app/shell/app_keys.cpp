/*
 * Defines the shared keys to the navigator, message bar and one widget.
 */
#include "app/shell/app_keys.h"

#include "app/shell/message_bar.h"
#include "app/shell/navigator.h"

namespace quorvel {

AppKey<Navigator> appNavigatorKey;
AppKey<MessageBar> appMessengerKey;
AppKey<QWidget> appCaptureKey;

}  // namespace quorvel
