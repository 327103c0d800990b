#pragma once

#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

namespace quorvel {

class Navigator;

struct AnchoredMenuItem {
  QString text;
  QString key;     // the item's objectName
  QVariant value;  // what the menu answers when the item is chosen
  std::optional<Icon> icon;
  bool checked = false;        // in the accent colour, its icon filled; it has the focus when the menu opens
  QString detail;              // a muted second text after the first, e.g. the date a choice leads to
  bool dividerBefore = false;  // a line in the line colour between this item and the one above
};

struct AnchoredMenuMetrics {
  int width = 180;
  int padding = 6;
  int itemHeight = 40;
  int itemPaddingX = 12;
  int iconSize = 18;
  int iconGap = 10;
  int radius = 14;
  int itemRadius = 10;
  int shadow = 12;
  int anchorGap = 4;
  int detailGap = 16;  // between an item's text and its detail
  TextStyle detail = TextStyle::caption;
  int dividerGap = 6;  // above and below a divider
  // The menu's left edge on the anchor's (a drop-down's list), rather than its right edge.
  bool alignLeft = false;
};

// A small menu without a scrim under `anchor`, its right edge on the anchor's, kept inside the
// page area. Up and Down move between the items, Enter or a click chooses one, Escape or a press
// outside closes it. Completes with the chosen item's value: an invalid value when dismissed.
// `key` is the menu panel's objectName.
QUORVEL_EXPORT QCoro::Task<QVariant> showAnchoredMenuResult(Navigator& navigator, QWidget* anchor,
                                                            QList<AnchoredMenuItem> items, QString key,
                                                            AnchoredMenuMetrics metrics = {});

template <typename T>
QCoro::Task<std::optional<T>> showAnchoredMenu(Navigator& navigator, QWidget* anchor, QList<AnchoredMenuItem> items,
                                               QString key, AnchoredMenuMetrics metrics = {}) {
  const QVariant result = co_await showAnchoredMenuResult(navigator, anchor, std::move(items), std::move(key), metrics);
  if (!result.isValid() || !result.canConvert<T>()) co_return std::nullopt;
  co_return result.value<T>();
}

}  // namespace quorvel
