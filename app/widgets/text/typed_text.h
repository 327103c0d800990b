#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace quorvel {

class Navigator;
class TextField;

// A line break pasted into a one-line text would end it: each one (CR LF counts once) becomes a
// space. `cursor`, a position in `text`, moves along with what stands before it.
QUORVEL_EXPORT void toOneLine(QString& text, int& cursor);
QUORVEL_EXPORT QString oneLine(QString text);

// Keeps `field` on one line whatever is typed, pasted, dropped or set into it.
QUORVEL_EXPORT void keepOneLine(QLineEdit* field);

// Awaits `task`. When it fails, `refused` runs first and the failure then goes on, so whatever
// repairs the screen and tells the user runs with the typed text already back; when it succeeds,
// `done` runs. The callbacks check for themselves whether their widgets still exist.
QUORVEL_EXPORT QCoro::Task<void> withOutcome(QCoro::Task<void> task, std::function<void()> refused,
                                             std::function<void()> done = {});

// Gives a refused text back to the field it was typed in without overwriting what was typed
// there since: the refused text first, then a space and the newer text, the cursor staying with
// the newer text.
QUORVEL_EXPORT void putBackTyped(TextField* field, const QString& refused);

// Completes with true once the route that holds `widget` is on top of `navigator` (at once when
// it is), with false once the widget or its route is gone.
QUORVEL_EXPORT QCoro::Task<bool> whenOnTop(QWidget* widget, Navigator& navigator);

}  // namespace quorvel
