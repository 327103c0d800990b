#pragma once

#include "app/services/snooze.h"
#include "app/widgets/controls/button.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <functional>
#include <optional>

namespace quorvel {

struct ScreenContext;

// "Uitstellen": an icon button (or, among labelled rows, a text button) whose menu offers the
// three days a card can be put off to, each with the date it leads to from the moment the menu
// opens. It only chooses: `onSelected` gets the choice, and closing the menu calls nothing.
class QUORVEL_EXPORT SnoozeButton final : public Button {
  Q_OBJECT
public:
  SnoozeButton(ScreenContext& context, std::function<void(Snooze)> onSelected, QWidget* parent = nullptr,
               ButtonKind kind = ButtonKind::icon);

  // The card's own date (snoozeCardDate): the menu's dates count from it once it lies ahead.
  void setCardDate(std::optional<QDateTime> cardDate) { _cardDate = std::move(cardDate); }

private:
  QCoro::Task<void> choose();

  ScreenContext& _context;
  std::function<void(Snooze)> _onSelected;
  std::optional<QDateTime> _cardDate;
};

}  // namespace quorvel
