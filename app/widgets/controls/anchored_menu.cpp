/*
 * Opens a menu beside an anchor widget and hands the value of the clicked row to the awaiting
 * caller. showAnchoredMenuResult() builds the rows inside a dialog surface, and the route places
 * it below or above the anchor, within the surrounding glass sheet if it fits there. The focus
 * doubles as the highlight: the arrow keys move it through step(), the pointer through event().
 * Click and Enter both raise the button's clicked signal, which closes the dialog with the row's
 * value.
 */
#include "app/widgets/controls/anchored_menu.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/glass/glass_sheet.h"
#include "app/widgets/glass/glass_surface.h"
#include "app/widgets/glass/kit_paint.h"

#include <QAbstractButton>
#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

// One row, painted by hand on a button that keeps the pressed state and raises clicked. Item and
// metrics are copied into it, so nothing refers back to the caller's list while the menu is open.
class AnchoredMenuEntry final : public QAbstractButton {
public:
  AnchoredMenuEntry(const AnchoredMenuItem& item, const AnchoredMenuMetrics& metrics, QWidget* parent)
      : QAbstractButton(parent), _icon(item.icon), _checked(item.checked), _detail(item.detail), _m(metrics) {
    setObjectName(item.key);
    setText(item.text);
    setAccessibleName(_detail.isEmpty() ? item.text : item.text + QStringLiteral(", ") + _detail);
    // A menu's item, the current one (the member's role) marked as selected.
    setAccessibleRole(this, QAccessible::MenuItem);
    setAccessibleSelected(this, _checked);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt send the hover events that event() uses to move the focus.
    setAttribute(Qt::WA_Hover);
    setFixedSize(_m.width, _m.itemHeight);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StateLayer layer;
    // The pointer moves the focus (see event()), so the row under it and the keyboard's are one.
    if (isDown() || hasFocus()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(palette.ink, isDown() ? layer.pressed : layer.hover));
      p.drawRoundedRect(QRectF(rect()), _m.itemRadius, _m.itemRadius);
    }
    const QColor content = _checked ? palette.accent : palette.ink;
    // The left edge of the next part, moved on past the icon if there is one: padding 12, icon 20
    // and gap 10 put the text at 42.
    double x = _m.itemPaddingX;
    if (_icon) {
      const QRectF iconBox(x, (height() - _m.iconSize) / 2.0, _m.iconSize, _m.iconSize);
      paintIcon(p, iconBox, *_icon, _checked ? IconFace::fill : IconFace::regular, content);
      x = iconBox.right() + _m.iconGap;
    }
    p.setPen(content);
    const QFont font = textFont(TextStyle::body);
    p.setFont(font);
    const QRectF textBox(x, 0, width() - x - _m.itemPaddingX, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (!_detail.isEmpty()) {
      // Starts where the text really ends, measured in the same font. A text that fills the row
      // leaves a width of 0 for the detail, never a negative one.
      const double detailX = x + QFontMetricsF(font).horizontalAdvance(text()) + _m.detailGap;
      p.setPen(palette.muted);
      p.setFont(textFont(_m.detail));
      p.drawText(QRectF(detailX, 0, std::max(0.0, textBox.right() - detailX), height()),
                 Qt::AlignVCenter | Qt::AlignLeft, _detail);
    }
  }

  void keyPressEvent(QKeyEvent* event) override {
    // Enter on the number pad carries the keypad modifier and counts as plain. Other modifiers
    // leave the key to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
      switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          click();
          return;
        case Qt::Key_Up:
          return step(-1);
        case Qt::Key_Down:
          return step(1);
        default:
          break;
      }
    }
    QAbstractButton::keyPressEvent(event);
  }

  bool event(QEvent* event) override {
    const QEvent::Type type = event->type();
    // pointerMoved() stands last because it changes state: it is asked only when the row is
    // enabled and lacks the focus, so other hover events do not use up the resting position.
    if ((type == QEvent::HoverEnter || type == QEvent::HoverMove) && isEnabled() && !hasFocus() && pointerMoved())
      setFocus(Qt::MouseFocusReason);
    return QAbstractButton::event(event);
  }

private:
  // A row that opens under a resting pointer is entered without a move: it takes the highlight
  // from the checked row only once the pointer really moves.
  bool pointerMoved() {
    // False as long as the pointer is where it was when the row was made. The first other position
    // clears the stored one, and from then on the answer is true, even if the pointer comes back
    // to that spot.
    if (_restingPointer && QCursor::pos() == *_restingPointer) return false;
    _restingPointer.reset();
    return true;
  }

  // To the next enabled item, round the ends.
  void step(int by) {
    // The rows in the order they were added, which is their order on screen; the dividers between
    // them are not buttons and are skipped.
    const QList<AnchoredMenuEntry*> items =
        parentWidget()->findChildren<AnchoredMenuEntry*>(Qt::FindDirectChildrenOnly);
    const auto count = static_cast<int>(items.size());
    const int at = static_cast<int>(items.indexOf(this));
    for (int i = 1; i <= count; ++i) {
      // The extra count turns a negative remainder into a valid index: up from row 0 of 5 gives
      // -1, then 4. When i reaches count the index is this row again, so the search ends even if
      // the other rows are disabled.
      AnchoredMenuEntry* next = items[((at + by * i) % count + count) % count];
      if (next->isEnabled()) {
        next->setFocus(Qt::OtherFocusReason);
        return;
      }
    }
  }

  std::optional<Icon> _icon;
  bool _checked;
  QString _detail;
  AnchoredMenuMetrics _m;
  // Taken as the row is constructed, before the menu is shown, so it tells where the pointer
  // rested at the opening.
  std::optional<QPoint> _restingPointer = QCursor::pos();
};

// A line between two groups of items.
class AnchoredMenuDivider final : public QWidget {
public:
  AnchoredMenuDivider(const AnchoredMenuMetrics& metrics, QWidget* parent) : QWidget(parent), _m(metrics) {
    // Two gaps around a line of one pixel: a gap of 4 gives a height of 9.
    setFixedSize(_m.width, 2 * _m.dividerGap + 1);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(_m.itemPaddingX, _m.dividerGap, width() - 2 * _m.itemPaddingX, 1), AppPalette::of(this).line);
  }

private:
  AnchoredMenuMetrics _m;
};

// The outermost glass panel of the sheet `anchor` stands in; none outside a sheet.
QWidget* anchoredMenuSheetPanel(const QWidget* anchor) {
  // Overwritten at each glass surface on the way up, so the last one before the scope, the
  // outermost, is what remains. Surfaces found without a scope above them do not count: the walk
  // then ends in null.
  QWidget* panel = nullptr;
  for (QWidget* w = anchor ? anchor->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (qobject_cast<GlassSheetScope*>(w)) return panel;
    if (qobject_cast<GlassSurface*>(w)) panel = w;
  }
  return nullptr;
}

// No scrim; the content under its anchor (above it when there is no room below), kept inside the
// sheet the anchor stands in, else inside the page area.
class AnchoredMenuRoute final : public PopupRoute {
public:
  AnchoredMenuRoute(QWidget* content, QWidget* anchor, int anchorGap, int shadow, bool alignLeft)
      : PopupRoute(content, Options{.barrierDismissible = true, .scrim = false}),
        _anchor(anchor),
        _gap(anchorGap),
        _shadow(shadow),
        _alignLeft(alignLeft) {}

protected:
  QRect placeContent(const QRect& area) const override {
    const QSize size = content()->sizeHint();
    // Also the case when the anchor was destroyed after the route was made, as the QPointer is
    // null by then.
    if (!_anchor) return {area.center() - QPoint(size.width() / 2, size.height() / 2), size};
    QRect bounds = area;
    if (const QWidget* sheet = anchoredMenuSheetPanel(_anchor)) {
      // The shadow may fall outside the sheet; the menu itself does not.
      const QRect panel =
          QRect(mapFrom(window(), sheet->mapTo(window(), QPoint(0, 0))), sheet->size()).intersected(area);
      // Grown by the shadow on each side, then cut to the area again: a panel from 100 to 399 with
      // a shadow of 20 allows 80 to 419.
      const QRect inside = panel.adjusted(-_shadow, -_shadow, _shadow, _shadow).intersected(area);
      // A sheet too small for the menu is ignored, and the whole area stays the limit.
      if (inside.width() >= size.width() && inside.height() >= size.height()) bounds = inside;
    }
    // Mapped through the window, since the anchor need not be a child of the route; both have to
    // be in the same window.
    const QRect anchor(mapFrom(window(), _anchor->mapTo(window(), QPoint(0, 0))), _anchor->size());
    // Left-aligned, the menu's face (inside its shadow) covers the anchor's width.
    QPoint at(_alignLeft ? anchor.left() - _shadow : anchor.right() - size.width() + 1, anchor.bottom() + _gap);
    // bottom() is the last pixel inside, so bottom() + 1 is the first one outside. With bounds
    // ending at 599, a menu at 500 of height 100 just fits; one of 101 does not.
    if (at.y() + size.height() > bounds.bottom() + 1) {
      // Leaves the same gap on the other side: an anchor at 500, a gap of 6 and a height of 200
      // give 294, so the menu's last pixel is 493.
      const int above = anchor.top() - _gap - size.height();
      // Moves up only if the menu fits there whole. Otherwise it stays below and the clamp further
      // down shifts it into the bounds, possibly over the anchor.
      if (above >= bounds.top()) at.setY(above);
    }
    // The max() keeps the limits in order, as std::clamp requires, when the menu is larger than
    // the bounds; its left or top edge then stays in view.
    at.setX(std::clamp(at.x(), bounds.left(), std::max(bounds.left(), bounds.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), bounds.top(), std::max(bounds.top(), bounds.bottom() + 1 - size.height())));
    return {at, size};
  }

private:
  QPointer<QWidget> _anchor;
  int _gap;
  int _shadow;
  bool _alignLeft;
};

}  // namespace

// Not a coroutine itself: the widgets are all built during the call, and only the task from
// showDialogResult() is handed back.
QCoro::Task<QVariant> showAnchoredMenuResult(Navigator& navigator, QWidget* anchor, QList<AnchoredMenuItem> items,
                                             QString key, AnchoredMenuMetrics metrics) {
  auto* menu = new DialogSurface(DialogSurface::Metrics{.radius = metrics.radius, .shadow = metrics.shadow});
  menu->setObjectName(key);
  auto* column = new QVBoxLayout(menu);
  // The surface includes the room for its shadow, so the padding counts from the visible face.
  const int edge = menu->shadowMargin() + metrics.padding;
  column->setContentsMargins(edge, edge, edge, edge);
  column->setSpacing(0);
  // The route gets the shadow's margin as well, to line up the visible face rather than the
  // widget's outer edge.
  auto* route = new AnchoredMenuRoute(menu, anchor, metrics.anchorGap, menu->shadowMargin(), metrics.alignLeft);
  QWidget* first = nullptr;
  QWidget* checked = nullptr;
  for (const AnchoredMenuItem& item : std::as_const(items)) {
    // Without a row above there is nothing to divide, so a leading divider is dropped.
    if (item.dividerBefore && first) column->addWidget(new AnchoredMenuDivider(metrics, menu));
    auto* entry = new AnchoredMenuEntry(item, metrics, menu);
    column->addWidget(entry);
    if (!first) first = entry;
    if (item.checked && !checked) checked = entry;
    // Holds its own copy of the value, as the list is gone when the click comes. The menu as
    // context ends the connection together with the menu.
    QObject::connect(entry, &QAbstractButton::clicked, menu, [menu, value = item.value] { closeDialog(menu, value); });
  }
  // The first checked row wins over the first row, so the menu opens on the current choice. With
  // no items this passes null.
  route->setAutofocus(checked ? checked : first);
  return showDialogResult(navigator, route);
}

}  // namespace quorvel
