/*
 * Offers each key from the dispatcher to a list of bindings in order; the first that matches and
 * may fire ends the search.
 */
#include "app/widgets/keys/global_shortcuts.h"

#include "app/widgets/frame/navigator.h"
#include "app/widgets/keys/text_field_focus.h"

namespace quorvel {

GlobalShortcuts::GlobalShortcuts(QWidget* host, QList<ShortcutBinding> bindings, bool onlyWhenRouteCurrent)
    : QObject(host), _host(host), _bindings(std::move(bindings)), _onlyWhenRouteCurrent(onlyWhenRouteCurrent) {
  // The handler captures `this`, so the registration is a member: it ends with this object and the
  // handler is never called afterwards.
  _registration = KeyDispatcher::instance().add(
      [this](const QKeyEvent& event, Qt::KeyboardModifiers keyboard) { return onKey(event, keyboard); }, host);
}

bool GlobalShortcuts::onKey(const QKeyEvent& event, Qt::KeyboardModifiers keyboard) {
  if (!_host) return false;
  if (_onlyWhenRouteCurrent) {
    // Looked up at every key: the host may have moved into or out of a route since.
    if (Route* route = Route::of(_host); route && !route->isCurrent()) return false;
  }
  for (const ShortcutBinding& binding : _bindings) {
    if (!binding.matches(event, keyboard)) continue;
    // Skips just this binding: a later one for the same key may still fire, and if none does the
    // text field gets the key.
    if (!binding.allowWhileTyping && isTypingInTextField()) continue;
    // A copy: the callback may replace the bindings or end the host.
    const auto callback = binding.callback;
    if (callback) callback();
    // The key counts as handled even when the binding has no callback.
    return true;
  }
  return false;
}

GlobalShortcuts* escapeGoesBack(QWidget* page, QAbstractButton* back) {
  QPointer<QAbstractButton> button(back);
  return new GlobalShortcuts(page,
                             {{.key = Qt::Key_Escape,
                               .callback =
                                   [button] {
                                     // With the button gone, disabled or hidden, Escape does
                                     // nothing but is still taken.
                                     if (button && button->isEnabled() && button->isVisible()) button->click();
                                   },
                               .allowWhileTyping = true}},
                             true);
}

}  // namespace quorvel
