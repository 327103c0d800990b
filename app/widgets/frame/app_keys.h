#pragma once

#include "platform/export.h"

#include <QPointer>
#include <QWidget>

namespace quorvel {

class MessageBar;
class Navigator;

// An app-wide handle: the frame's part while the frame exists, null before and after. Callers
// outside a screen reach the navigator, the message bar and the page area through these.
template <typename T>
class AppKey {
public:
  T* current() const { return _target.data(); }
  explicit operator bool() const { return !_target.isNull(); }
  // Set by the root frame.
  void attach(T* target) { _target = target; }

private:
  QPointer<T> _target;
};

extern QUORVEL_EXPORT AppKey<Navigator> appNavigatorKey;
extern QUORVEL_EXPORT AppKey<MessageBar> appMessengerKey;
// The page area with every route on it: what a screen picture shows.
extern QUORVEL_EXPORT AppKey<QWidget> appCaptureKey;

}  // namespace quorvel
