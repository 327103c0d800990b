#pragma once

#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quorvel {

class Navigator;

struct ConfirmText {
  QString title;  // may come from outside: shown as plain text
  QString body;
  QString confirm;
};

// A question over the current page with "Annuleren" and a filled confirm button. True only when
// the confirm button was pressed; a tap outside or Esc answers false.
QUORVEL_EXPORT QCoro::Task<bool> showConfirmDialog(Navigator& navigator, ConfirmText text);

}  // namespace quorvel
