/*
 * A button that opens a menu of days and passes the chosen one to a callback. Each click starts
 * choose() as a detached coroutine, which builds the items from the current time and the card's
 * date, waits for the menu, and then calls back. The button may be gone by then, so it is checked
 * after the wait.
 */
#include "app/screens/common/snooze_menu.h"

#include "app/screens/common/snooze_menu_items.h"
#include "app/widgets/controls/anchored_menu.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/detach.h"

#include <QPointer>

namespace quorvel {

namespace {

struct SnoozeMenuMetrics {
  double iconSize = 20;
  int menuWidth = 240;
  int itemHeight = 48;
};
constexpr SnoozeMenuMetrics kSnoozeMenu;

}  // namespace

SnoozeButton::SnoozeButton(ScreenContext& context, std::function<void(Snooze)> onSelected, QWidget* parent,
                           ButtonKind kind)
    : Button(kind, kind == ButtonKind::icon ? QString() : QStringLiteral("Uitstellen"), parent),
      _context(context),
      _onSelected(std::move(onSelected)) {
  setObjectName(QStringLiteral("snooze-button"));
  if (kind == ButtonKind::icon) {
    setGlyph(Icon::clock);
    setToolTip(QStringLiteral("Uitstellen"));
    setAccessibleName(QStringLiteral("Uitstellen"));
    // Starts from the icon kind's own measures and changes only the icon size.
    ButtonMetrics metrics = buttonMetrics(ButtonKind::icon);
    metrics.iconSize = kSnoozeMenu.iconSize;
    setMetrics(metrics);
    setTone(Tone::muted);
  } else {
    setTone(Tone::ink);
  }
  connect(this, &QAbstractButton::clicked, this, [this] { detach(choose(), "the snooze menu"); });
}

QCoro::Task<void> SnoozeButton::choose() {
  // Becomes null if the button is destroyed while the coroutine waits for the menu.
  QPointer<SnoozeButton> self(this);
  QList<AnchoredMenuItem> items;
  // Dated when it opens: a row made yesterday offers today's days.
  for (const SnoozeMenuItem& item : snoozeMenuItems(_context.now(), _cardDate)) {
    items.append({.text = item.label,
                  .key = snoozeKey(item.choice),
                  .value = static_cast<int>(item.choice),
                  .detail = item.dateText});
  }
  AnchoredMenuMetrics metrics;
  metrics.width = kSnoozeMenu.menuWidth;
  metrics.itemHeight = kSnoozeMenu.itemHeight;
  const std::optional<int> chosen = co_await showAnchoredMenu<int>(_context.navigator, this, std::move(items),
                                                                   QStringLiteral("snooze-menu"), metrics);
  // `self` must be tested first: `_onSelected` is a member and can't be read once the button is
  // gone.
  if (!self || !chosen || !_onSelected) co_return;
  // Undoes the cast to int made when the item's value was filled in above.
  _onSelected(static_cast<Snooze>(*chosen));
}

}  // namespace quorvel
