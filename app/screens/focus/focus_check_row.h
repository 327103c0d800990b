#pragma once

#include "app/models/checklist_item.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "platform/export.h"

#include <QAbstractButton>
#include <QStringList>

namespace quorvel {

// A dense checklist row: a box in the accent colour, then the item's whole text, wrapped; a done
// item is muted and struck through. It shows the item it is given; a click only asks for the change.
class QUORVEL_EXPORT FocusCheckRow final : public FocusRingButton {
  Q_OBJECT
public:
  explicit FocusCheckRow(const ChecklistItem& item, QWidget* parent = nullptr);

  void setItem(const ChecklistItem& item);
  const ChecklistItem& item() const { return _item; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override {}

private:
  QFont textFontOf() const;
  double textWidth(int width) const;
  // Kept per width: a layout pass asks for the height at many widths.
  const QStringList& lines(double width) const;

  ChecklistItem _item;
  mutable int _linesWidth = -1;
  mutable QStringList _lines;
};

}  // namespace quorvel
