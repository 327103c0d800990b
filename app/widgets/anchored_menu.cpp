/*
 * Opens a popup menu at an anchor widget and hands the value of the clicked row to the awaiting
 * caller. showAnchoredMenuResult() fills a dialog surface with a column of rows and dividers,
 * wraps it in a route that works out the position, and picks the row that gets the focus. Mouse
 * and keyboard both end in a row's clicked signal, which closes the dialog with that row's value.
 */
#include "app/widgets/anchored_menu.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/dialog_surface.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/kit_paint.h"
#include "app/widgets/show_dialog.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

// One row, painted by hand on top of a button that supplies the pressed state and the clicked
// signal. It copies what it needs from the item, so the caller's list need not outlive the call.
class AnchoredMenuEntry final : public QAbstractButton {
public:
  AnchoredMenuEntry(const AnchoredMenuItem& item, const AnchoredMenuMetrics& metrics, QWidget* parent)
      : QAbstractButton(parent), _icon(item.icon), _checked(item.checked), _detail(item.detail), _m(metrics) {
    setObjectName(item.key);
    setText(item.text);
    setAccessibleName(_detail.isEmpty() ? item.text : item.text + QStringLiteral(", ") + _detail);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedSize(_m.width, _m.itemHeight);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StateLayer layer;
    // Pressed wins over hover and focus, which share one tint.
    if (isDown() || underMouse() || hasFocus()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(palette.ink, isDown() ? layer.pressed : layer.hover));
      p.drawRoundedRect(QRectF(rect()), _m.itemRadius, _m.itemRadius);
    }
    const QColor content = _checked ? palette.accent : palette.ink;
    // The running left edge of what comes next. With a padding of 12, an icon of 20 and a gap of
    // 10 the text starts at 42; without an icon it starts at 12.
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
      // Measured with the font the text was painted in, so the detail follows its real end. When
      // the text takes the whole row, the max() below keeps the width from going negative.
      const double detailX = x + QFontMetricsF(font).horizontalAdvance(text()) + _m.detailGap;
      p.setPen(palette.muted);
      p.setFont(textFont(_m.detail));
      p.drawText(QRectF(detailX, 0, std::max(0.0, textBox.right() - detailX), height()),
                 Qt::AlignVCenter | Qt::AlignLeft, _detail);
    }
  }

  void keyPressEvent(QKeyEvent* event) override {
    // The Enter key of the number pad arrives with the keypad modifier, so that one is let
    // through. Combinations with Shift, Ctrl and the like go to the base class.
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

private:
  // To the next enabled item, round the ends.
  void step(int by) {
    // Comes in the order the rows were created, which is their order in the column. Dividers are
    // not buttons and do not turn up here.
    const QList<AnchoredMenuEntry*> items =
        parentWidget()->findChildren<AnchoredMenuEntry*>(Qt::FindDirectChildrenOnly);
    const auto count = static_cast<int>(items.size());
    const int at = static_cast<int>(items.indexOf(this));
    for (int i = 1; i <= count; ++i) {
      // Adding count keeps the index from going negative, as % keeps the sign in C++: up from row
      // 0 of 4, -1 % 4 is -1, then 3. The last round comes back to this row, so the loop ends even
      // when the others are disabled.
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
};

// A line between two groups of items.
class AnchoredMenuDivider final : public QWidget {
public:
  AnchoredMenuDivider(const AnchoredMenuMetrics& metrics, QWidget* parent) : QWidget(parent), _m(metrics) {
    // The gap above, the line of one pixel and the gap below: a gap of 4 makes 9 pixels, with the
    // line at y = 4.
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

// No scrim; the content under its anchor, kept inside the page area.
class AnchoredMenuRoute final : public PopupRoute {
public:
  AnchoredMenuRoute(QWidget* content, QWidget* anchor, int anchorGap)
      : PopupRoute(content, Options{.barrierDismissible = true, .scrim = false}), _anchor(anchor), _gap(anchorGap) {}

protected:
  QRect placeContent(const QRect& area) const override {
    const QSize size = content()->sizeHint();
    // The centre of the area serves when there is no anchor, or when it was destroyed in the
    // meantime.
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (_anchor) {
      // Goes by way of the window, since the anchor need not be a child of the route. The anchor
      // has to stand in the same window, as mapTo() wants an ancestor.
      const QRect anchor(_anchor->mapTo(window(), QPoint(0, 0)), _anchor->size());
      const QPoint bottomRight = mapFrom(window(), anchor.bottomRight());
      // QRect counts its last pixel as the right edge, hence the + 1: an anchor ending at 149 puts
      // a menu of 120 at 30, and it ends at 149 too.
      at = QPoint(bottomRight.x() - size.width() + 1, bottomRight.y() + _gap);
    }
    // The max() keeps the upper limit from falling below the lower one, which std::clamp does not
    // allow. A menu too wide for the area starts at its left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    return {at, size};
  }

private:
  QPointer<QWidget> _anchor;
  int _gap;
};

}  // namespace

// Returns a task but is no coroutine itself: the menu is built during the call, before anything is
// awaited.
QCoro::Task<QVariant> showAnchoredMenuResult(Navigator& navigator, QWidget* anchor, QList<AnchoredMenuItem> items,
                                             QString key, AnchoredMenuMetrics metrics) {
  auto* menu = new DialogSurface(DialogSurface::Metrics{.radius = metrics.radius, .shadow = metrics.shadow});
  menu->setObjectName(key);
  auto* column = new QVBoxLayout(menu);
  // The surface's own size includes room for its shadow, so the padding is added to that margin.
  const int edge = menu->shadowMargin() + metrics.padding;
  column->setContentsMargins(edge, edge, edge, edge);
  column->setSpacing(0);
  auto* route = new AnchoredMenuRoute(menu, anchor, metrics.anchorGap);
  QWidget* first = nullptr;
  QWidget* checked = nullptr;
  for (const AnchoredMenuItem& item : std::as_const(items)) {
    // A divider asked for before the first row is left out, as there is no group above it.
    if (item.dividerBefore && first) column->addWidget(new AnchoredMenuDivider(metrics, menu));
    auto* entry = new AnchoredMenuEntry(item, metrics, menu);
    column->addWidget(entry);
    if (!first) first = entry;
    if (item.checked && !checked) checked = entry;
    // The value is copied into the handler, because the list is gone by the time of the click.
    // With the menu as context, the connection ends when the menu does.
    QObject::connect(entry, &QAbstractButton::clicked, menu, [menu, value = item.value] { closeDialog(menu, value); });
  }
  // Opens on the first checked row, so the arrow keys start from the current choice; an empty list
  // passes null.
  route->setAutofocus(checked ? checked : first);
  return showDialogResult(navigator, route);
}

}  // namespace quorvel
