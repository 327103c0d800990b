#pragma once

#include "app/widgets/frame/navigator.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QVariant>

#include <optional>
#include <type_traits>

namespace quorvel {

struct DialogOptions {
  bool barrierDismissible = true;
  bool scrim = true;
  // The widget that takes the keyboard focus when the dialog opens.
  QWidget* autofocus = nullptr;
};

// Pushes `content` as a pop-up route on `navigator` and completes with what the route closed
// with: an invalid value when it was dismissed.
QUORVEL_EXPORT QCoro::Task<QVariant> showDialogResult(Navigator& navigator, QWidget* content, DialogOptions options);
// The same for a pop-up route of its own kind (a menu placed by its anchor).
QUORVEL_EXPORT QCoro::Task<QVariant> showDialogResult(Navigator& navigator, PopupRoute* route);

// Closes the dialog that holds `inside` with `result` (see Route::close).
QUORVEL_EXPORT void closeDialog(const QWidget* inside, const QVariant& result = {});

// What a dialog answers as T: none when it was dismissed or closed with something else.
template <typename T>
std::optional<T> dialogValue(const QVariant& result) {
  if (!result.isValid() || !result.canConvert<T>()) return std::nullopt;
  return result.value<T>();
}

// Awaits a dialog: showDialog<T> completes with the value it closed with (none when dismissed);
// showDialog<void> completes when it closes.
template <typename T = void>
auto showDialog(Navigator& navigator, QWidget* content, DialogOptions options = {})
    -> QCoro::Task<std::conditional_t<std::is_void_v<T>, void, std::optional<T>>> {
  if constexpr (std::is_void_v<T>) {
    co_await showDialogResult(navigator, content, options);
  } else {
    const QVariant result = co_await showDialogResult(navigator, content, options);
    co_return dialogValue<T>(result);
  }
}

}  // namespace quorvel
