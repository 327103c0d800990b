/*
 * Defines the program-wide keys for the navigator, messages and capture widget.
 */
#include "app/app_keys.h"

#include "app/message_bar.h"
#include "app/navigator.h"

namespace quorvel {

AppKey<Navigator> appNavigatorKey;
AppKey<MessageBar> appMessengerKey;
AppKey<QWidget> appCaptureKey;

}  // namespace quorvel
