#include "app/screens/boards/theme_menu.h"

#include "app/shell/navigator.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/dialog_surface.h"
#include "app/widgets/kit_paint.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

namespace {

struct ThemeMenuMetrics {
  int width = 180;
  int padding = 6;
  int itemHeight = 40;
  int itemPaddingX = 12;
  int iconSize = 18;
  int iconGap = 10;
  int radius = 14;
  int itemRadius = 10;
  int anchorGap = 4;
};
constexpr ThemeMenuMetrics kThemeMenu;

struct Item {
  ThemeMode mode;
  const char* label;
  const char* key;
};
constexpr Item kItems[] = {
    {ThemeMode::light, "Licht", "theme-light"},
    {ThemeMode::dark, "Donker", "theme-dark"},
    {ThemeMode::system, "Systeem", "theme-system"},
};

class MenuItem final : public QAbstractButton {
public:
  MenuItem(Icon icon, const QString& label, bool current, QWidget* parent)
      : QAbstractButton(parent), _icon(icon), _current(current) {
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kThemeMenu.itemHeight);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    const StateLayer layer;
    if (isDown() || underMouse() || hasFocus()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(palette.ink, isDown() ? layer.pressed : layer.hover));
      p.drawRoundedRect(shape, kThemeMenu.itemRadius, kThemeMenu.itemRadius);
    }
    const QColor content = _current ? palette.accent : palette.ink;
    const QRectF iconBox(kThemeMenu.itemPaddingX, (height() - kThemeMenu.iconSize) / 2.0, kThemeMenu.iconSize,
                         kThemeMenu.iconSize);
    paintIcon(p, iconBox, _icon, _current ? IconFace::fill : IconFace::regular, content);
    p.setPen(content);
    p.setFont(textFont(TextStyle::body));
    const double x = iconBox.right() + kThemeMenu.iconGap;
    p.drawText(QRectF(x, 0, width() - x - kThemeMenu.itemPaddingX, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  }

private:
  Icon _icon;
  bool _current;
};

// A menu route: no scrim, the content under its anchor, kept inside the page area.
class MenuRoute final : public PopupRoute {
public:
  MenuRoute(QWidget* content, QWidget* anchor)
      : PopupRoute(content, Options{.barrierDismissible = true, .scrim = false}), _anchor(anchor) {}

protected:
  QRect placeContent(const QRect& area) const override {
    const QSize size = content()->sizeHint();
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (_anchor) {
      const QRect anchor(_anchor->mapTo(window(), QPoint(0, 0)), _anchor->size());
      const QPoint topLeft = mapFrom(window(), anchor.bottomRight());
      at = QPoint(topLeft.x() - size.width() + 1, topLeft.y() + kThemeMenu.anchorGap);
    }
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    return {at, size};
  }

private:
  QPointer<QWidget> _anchor;
};

}  // namespace

Icon themeModeIcon(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return Icon::sun;
    case ThemeMode::dark:
      return Icon::moon;
    case ThemeMode::system:
      break;
  }
  return Icon::desktop;
}

QCoro::Task<std::optional<ThemeMode>> showThemeMenu(Navigator& navigator, QWidget* anchor, ThemeMode current) {
  auto* menu = new DialogSurface(DialogSurface::Metrics{.radius = kThemeMenu.radius, .shadow = 12});
  menu->setObjectName(QStringLiteral("theme-menu"));
  auto* column = new QVBoxLayout(menu);
  const int edge = menu->shadowMargin() + kThemeMenu.padding;
  column->setContentsMargins(edge, edge, edge, edge);
  column->setSpacing(0);
  auto* route = new MenuRoute(menu, anchor);
  for (const Item& item : kItems) {
    auto* row = new MenuItem(themeModeIcon(item.mode), QString::fromUtf8(item.label), item.mode == current, menu);
    row->setObjectName(QString::fromUtf8(item.key));
    row->setFixedWidth(kThemeMenu.width);
    column->addWidget(row);
    if (item.mode == current) route->setAutofocus(row);
    QObject::connect(row, &QAbstractButton::clicked, route, [route, mode = item.mode] {
      if (Navigator* nav = route->navigator(); nav && nav->isTop(route)) nav->pop(themeModeName(mode));
    });
  }
  const QVariant result = co_await navigator.push(route);
  if (!result.isValid()) co_return std::nullopt;
  co_return themeModeFromName(result.toString());
}

}  // namespace quorvel
