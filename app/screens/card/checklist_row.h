#pragma once

#include "app/models/checklist_item.h"
#include "app/widgets/controls/focus_ring_button.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPainter;

namespace quorvel {

struct AppPalette;

// One checklist item in a single painted widget: the check box, the whole text wrapped on as many
// lines as it needs (struck through and muted when done) and, for an editor, the delete button. The
// two controls are two Tab stops inside the row; Space or Enter presses the one in focus. Its lines
// are kept per width: a wrapping label lays its text out again on every height query of a layout
// pass.
class CardSheetChecklistRow final : public KeyboardFocusAware<QWidget> {
public:
  enum class Part { none, check, remove };
  static constexpr double kControl = 40;  // an icon button's size
  static constexpr double kIcon = 20;
  static constexpr double kMinTextWidth = 64;

  CardSheetChecklistRow(const ChecklistItem& item, QWidget* parent);

  void present(const ChecklistItem& item, bool canEdit);

  QString text() const { return _text; }
  Part focusPart() const { return hasFocus() ? _focus : Part::none; }
  // Takes the focus on `part`, as a row that stands in for another.
  void takeFocus(Part part);
  QRectF partRect(Part part) const;

  std::function<void()> toggled;
  std::function<void()> removed;

  // On one line at its natural width; the layout asks heightForWidth at the width it gives.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  // Tab moves from the check box to the delete button before it leaves the row, Backtab back.
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

private:
  static QString partName(Part part);
  double textInset() const;
  double textWidth(int width) const;
  QRectF iconBox(Part part) const;
  Part partAt(QPointF point) const;
  void paintControl(QPainter& p, Part part, const QColor& content, const AppPalette& palette);
  void setFocusPart(Part part);
  // Assistive tools hear which of the row's two controls has the focus.
  void updateDescription();
  void setHovered(Part part);
  void activate(Part part);
  const QStringList& lines(double width) const;

  QString _text;
  bool _done = false;
  bool _canEdit = false;
  Part _focus = Part::check;
  Part _hovered = Part::none;
  Part _pressed = Part::none;
  QFont _font;
  double _natural = 0;  // the text's width on one line
  mutable int _width = -1;
  mutable QStringList _lines;
};

}  // namespace quorvel
