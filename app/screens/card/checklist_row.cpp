/*
 * Paints one checklist item as a single widget: a check control on the left, the wrapped text, and
 * a remove control on the right when the row is editable. present takes in the item and the
 * editing right; size hints and painting share one cache of wrapped lines. Mouse and keyboard both
 * end in activate, which calls the toggled or removed callback and leaves _done alone, as that
 * changes in present. The widget has one focus for both controls, and _focus tells which of them
 * it is on.
 */
#include "app/screens/card/checklist_row.h"

#include "app/screens/card/card_section.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/clamped_label.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quorvel {

CardSheetChecklistRow::CardSheetChecklistRow(const ChecklistItem& item, QWidget* parent) : KeyboardFocusAware(parent) {
  setObjectName(QStringLiteral("checklist-item-") + item.id());
  setAccessibleRole(this, QAccessible::CheckBox);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  _font = textFont(TextStyle::body);
  // A row starts read-only; its owner calls present again to make it editable.
  present(item, false);
}

void CardSheetChecklistRow::present(const ChecklistItem& item, bool canEdit) {
  // A change of done counts too: it switches the strike-out, so the font is measured and the text
  // wrapped anew.
  const bool textChanged = item.text() != _text || item.done() != _done;
  _text = item.text();
  _done = item.done();
  if (textChanged) {
    _font.setStrikeOut(_done);
    _natural = QFontMetricsF(_font).horizontalAdvance(_text);
    setAccessibleName(_text);
  }
  setProperty("done", _done);
  setAccessibleChecked(this, _done);
  if (canEdit != _canEdit || textChanged) {
    _canEdit = canEdit;
    setProperty("editable", canEdit);
    setFocusPolicy(canEdit ? Qt::StrongFocus : Qt::NoFocus);
    // A read-only row has no remove control, so the focus may not stay on it.
    if (!canEdit && _focus == Part::remove) setFocusPart(Part::check);
    // No real width gives the key -1, so the next call of lines wraps again. Without this, a new
    // text of the same width would be painted with the old lines.
    _width = -1;
    updateGeometry();
  }
  update();
}

void CardSheetChecklistRow::takeFocus(Part part) {
  setFocusPart(_canEdit ? part : Part::check);
  setFocus(Qt::OtherFocusReason);
}

QRectF CardSheetChecklistRow::partRect(Part part) const {
  if (part == Part::check) return {0, (height() - kControl) / 2, kControl, kControl};
  if (part == Part::remove && _canEdit) return {width() - kControl, (height() - kControl) / 2, kControl, kControl};
  // An empty rectangle contains no point, so partAt cannot find the remove control in a read-only
  // row.
  return {};
}

QSize CardSheetChecklistRow::sizeHint() const {
  // The width at which the text fits on one line, with the controls and their gaps. It is rounded
  // up, since a lost fraction would make the text wrap.
  const int natural = int(std::ceil(_natural + textInset() + (_canEdit ? kControl + kCardSheet.rowGap : 0)));
  return {natural, heightForWidth(natural)};
}

// The text is left out of the minimum width, so a layout may shrink the row and let the text wrap.
QSize CardSheetChecklistRow::minimumSizeHint() const { return {int(textInset()), int(kControl)}; }

int CardSheetChecklistRow::heightForWidth(int width) const {
  const double spacing = QFontMetricsF(_font).lineSpacing();
  // An empty text has no lines but still takes the height of one.
  const double text = std::max<qsizetype>(1, lines(textWidth(width)).size()) * spacing;
  return int(std::ceil(std::max(kControl, text)));
}

void CardSheetChecklistRow::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const StateLayer layer;
  QColor checkColor = _done ? palette.accent : palette.muted;
  if (!_canEdit) checkColor = withOpacity(checkColor, layer.disabledContent);
  paintControl(p, Part::check, checkColor, palette);
  paintIcon(p, iconBox(Part::check), _done ? Icon::checkSquare : Icon::square,
            _done ? IconFace::fill : IconFace::regular, checkColor);
  if (_canEdit) {
    paintControl(p, Part::remove, palette.muted, palette);
    paintIcon(p, iconBox(Part::remove), Icon::trash, IconFace::regular, palette.muted);
  }

  p.setFont(_font);
  p.setPen(_done ? palette.muted : palette.ink);
  const QFontMetricsF metrics(_font);
  const QStringList& shown = lines(textWidth(width()));
  // Centres the block of lines and adds the ascent, because drawText takes a baseline and not a
  // top. With a height of 60, three lines of 16 and an ascent of 12, the first baseline is at (60
  // - 48) / 2 + 12 = 18.
  double y = (height() - std::max<qsizetype>(1, shown.size()) * metrics.lineSpacing()) / 2 + metrics.ascent();
  for (const QString& line : shown) {
    p.drawText(QPointF(textInset(), y), line);
    y += metrics.lineSpacing();
  }
}

void CardSheetChecklistRow::focusInEvent(QFocusEvent* event) {
  // Shift+Tab comes in from the end, so it lands on the last control. For other reasons, such as a
  // click or takeFocus, the part chosen beforehand stays.
  if (event->reason() == Qt::BacktabFocusReason)
    setFocusPart(_canEdit ? Part::remove : Part::check);
  else if (event->reason() == Qt::TabFocusReason)
    setFocusPart(Part::check);
  updateDescription();
  KeyboardFocusAware::focusInEvent(event);
}

bool CardSheetChecklistRow::focusNextPrevChild(bool next) {
  // Tab on the check control goes on to remove, and Shift+Tab on remove goes back to check. In the
  // opposite directions the comparison is false and the focus leaves the row.
  if (hasFocus() && _canEdit && next == (_focus == Part::check)) {
    setFocusPart(next ? Part::remove : Part::check);
    // The widget keeps the focus during this step, so no focusInEvent follows; the keyboard state
    // that the ring depends on is set by hand.
    setKeyboardFocus(true);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void CardSheetChecklistRow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    // A held key acts once. Its repeats are still consumed here, so they do not reach the base
    // class.
    if (!event->isAutoRepeat()) activate(_focus);
    return;
  }
  KeyboardFocusAware<QWidget>::keyPressEvent(event);
}

void CardSheetChecklistRow::mousePressEvent(QMouseEvent* event) {
  _pressed = event->button() == Qt::LeftButton ? partAt(event->position()) : Part::none;
  if (_pressed != Part::none) {
    // Chosen before setFocus, because focusInEvent keeps the current part when the focus comes
    // from the mouse.
    setFocusPart(_pressed);
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
  }
  update();
}

void CardSheetChecklistRow::mouseReleaseEvent(QMouseEvent* event) {
  const Part pressed = std::exchange(_pressed, Part::none);
  update();
  // A press counts when it is released on the control it began on; sliding off before letting go
  // cancels it. The callback runs last, after the row has put its own pressed state in order.
  if (event->button() == Qt::LeftButton && pressed != Part::none && partAt(event->position()) == pressed)
    activate(pressed);
}

void CardSheetChecklistRow::mouseMoveEvent(QMouseEvent* event) { setHovered(partAt(event->position())); }

bool CardSheetChecklistRow::event(QEvent* event) {
  // No mouse move arrives once the pointer is outside, so without this the last control would stay
  // highlighted.
  if (event->type() == QEvent::Leave) setHovered(Part::none);
  if (event->type() == QEvent::ToolTip) {
    // The controls are painted, not widgets, so the row picks the tip itself. The part's rectangle
    // goes along so that the tip hides when the pointer leaves that control.
    const Part part = partAt(static_cast<QHelpEvent*>(event)->pos());
    if (part == Part::none) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), partName(part), this,
                         partRect(part).toAlignedRect());
    }
    return true;
  }
  return QWidget::event(event);
}

QString CardSheetChecklistRow::partName(Part part) {
  return part == Part::remove ? QStringLiteral("Verwijderen") : QStringLiteral("Afvinken");
}

double CardSheetChecklistRow::textInset() const { return kControl + kCardSheet.rowGap; }

// Never narrower than a few letters: the whole text is wrapped, and a layout's first guess at a
// width may be none at all.
double CardSheetChecklistRow::textWidth(int width) const {
  return std::max(kMinTextWidth, width - textInset() - (_canEdit ? kControl + kCardSheet.rowGap : 0));
}

QRectF CardSheetChecklistRow::iconBox(Part part) const {
  const QRectF box = partRect(part);
  return {box.center().x() - kIcon / 2, box.center().y() - kIcon / 2, kIcon, kIcon};
}

CardSheetChecklistRow::Part CardSheetChecklistRow::partAt(QPointF point) const {
  if (partRect(Part::check).contains(point)) return Part::check;
  if (partRect(Part::remove).contains(point)) return Part::remove;
  return Part::none;
}

void CardSheetChecklistRow::paintControl(QPainter& p, Part part, const QColor& content, const AppPalette& palette) {
  const QRectF shape = partRect(part).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = shape.height() / 2;
  const StateLayer layer;
  p.setPen(Qt::NoPen);
  if (_canEdit && (_pressed == part || _hovered == part)) {
    // Pressed goes before hovered, as a pressed control normally has the pointer over it too.
    p.setBrush(withOpacity(content, _pressed == part ? layer.pressed : layer.hover));
    p.drawRoundedRect(shape, radius, radius);
  }
  if (hasKeyboardFocus() && _focus == part) paintFocusRing(p, shape, radius, palette.accent);
}

void CardSheetChecklistRow::setFocusPart(Part part) {
  if (part == _focus) return;
  _focus = part;
  updateDescription();
  update();
}

void CardSheetChecklistRow::updateDescription() { setAccessibleDescription(partName(_focus)); }

void CardSheetChecklistRow::setHovered(Part part) {
  if (part == _hovered) return;
  _hovered = part;
  setCursor(part == Part::none || !_canEdit ? Qt::ArrowCursor : Qt::PointingHandCursor);
  update();
}

void CardSheetChecklistRow::activate(Part part) {
  // The check control keeps its place in a read-only row, so clicks on it still arrive here and
  // have to stop.
  if (!_canEdit) return;
  if (part == Part::check && toggled) toggled();
  if (part == Part::remove && removed) removed();
}

// Wraps the text for one width and remembers the result. The returned reference is to that cache,
// so a call with another width replaces what it shows.
const QStringList& CardSheetChecklistRow::lines(double width) const {
  // Whole pixels are the key: 200.2 and 200.7 both give 200 and share their lines.
  const int key = int(width);
  if (key != _width) {
    _width = key;
    // Most items fit on one line: layouts ask for many widths, and wrapping at each is slow.
    if (_natural <= width && !_text.contains(u'\n')) {
      // The one-line case needs no wrapping; an empty text gives an empty list, which the callers
      // count as one line.
      _lines = _text.isEmpty() ? QStringList() : QStringList{_text.trimmed()};
    } else {
      _lines = clampLines(_text, _font, width, std::numeric_limits<int>::max());
    }
  }
  return _lines;
}

}  // namespace quorvel
