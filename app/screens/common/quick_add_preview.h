#pragma once

#include "app/services/quick_add.h"
#include "app/theme/icons.h"
#include "platform/export.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace quorvel {

class ClampedLabel;
class FlowLayout;
class OptionChip;

struct PreviewChip {
  Icon icon;
  QString text;
  bool operator==(const PreviewChip&) const = default;
};

// What a quick-add line says, chip by chip: date, time, duration, repeat and priority, in that
// order and only what is there.
QUORVEL_EXPORT QList<PreviewChip> previewChips(const QuickAdd& quickAdd);

// A read-only view of a parsed quick-add line: its chips and, under them, the title. Shows
// nothing at all for a line that plans nothing.
class QUORVEL_EXPORT QuickAddPreview final : public QWidget {
  Q_OBJECT
public:
  explicit QuickAddPreview(QWidget* parent = nullptr);

  void setQuickAdd(const QuickAdd& quickAdd);
  const QuickAdd& quickAdd() const { return _quickAdd; }
  // Lays the chips and the title out now rather than at the next turn of the event loop.
  void settleLayout();

private:
  QuickAdd _quickAdd;
  QList<PreviewChip> _shown;
  FlowLayout* _chips;
  ClampedLabel* _title;
};

}  // namespace quorvel
