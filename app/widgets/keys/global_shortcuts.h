#pragma once

#include "platform/export.h"

#include "app/widgets/keys/key_dispatcher.h"
#include "app/widgets/keys/shortcut_binding.h"

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quorvel {

// A keyboard layer around `host`: for as long as the host lives it is offered the key events of
// the application (the layers of the top route first, the root's last), fires the first matching
// binding and takes the event. With onlyWhenRouteCurrent it stays silent while the route that
// holds the host is not the top route.
class QUORVEL_EXPORT GlobalShortcuts final : public QObject {
  Q_OBJECT
public:
  GlobalShortcuts(QWidget* host, QList<ShortcutBinding> bindings, bool onlyWhenRouteCurrent);

  const QList<ShortcutBinding>& bindings() const { return _bindings; }
  void setBindings(QList<ShortcutBinding> bindings) { _bindings = std::move(bindings); }

private:
  bool onKey(const QKeyEvent& event, Qt::KeyboardModifiers keyboard);

  QPointer<QWidget> _host;
  QList<ShortcutBinding> _bindings;
  bool _onlyWhenRouteCurrent;
  KeyDispatcher::Registration _registration;
};

// Escape presses `back` while the page is the top route, also from a text field: a pop-up over
// the page is the top route then, so it takes Escape first and closes; the next Escape leaves.
QUORVEL_EXPORT GlobalShortcuts* escapeGoesBack(QWidget* page, QAbstractButton* back);

}  // namespace quorvel
