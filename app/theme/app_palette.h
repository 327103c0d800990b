#pragma once

#include <QColor>
#include <QList>
#include <optional>

#include "platform/export.h"

class QWidget;

namespace quorvel {

// The application's named colours. Values only: the theme manager holds the one in effect.
struct QUORVEL_EXPORT AppPalette {
  QColor background;
  QColor surface;
  QColor sunken;
  QColor ink;
  QColor muted;
  QColor line;
  QColor accent;
  QColor accentSoft;
  QColor onAccent;
  QColor danger;
  QList<QColor> boardColors;

  // The colours a copyWith replaces; the others stay.
  struct Colors {
    std::optional<QColor> background;
    std::optional<QColor> surface;
    std::optional<QColor> sunken;
    std::optional<QColor> ink;
    std::optional<QColor> muted;
    std::optional<QColor> line;
    std::optional<QColor> accent;
    std::optional<QColor> accentSoft;
    std::optional<QColor> onAccent;
    std::optional<QColor> danger;
  };

  static const AppPalette& light();
  static const AppPalette& dark();
  // Text on a board or label colour: white in both themes.
  static QColor onBoardColor() { return QColor(Qt::white); }

  // The palette in effect for `widget`: the theme manager's (the light palette without one), as
  // the nearest `PaletteScope` among its ancestors changes it.
  static const AppPalette& of(const QWidget* widget = nullptr);

  // boardColors stay.
  AppPalette copyWith(const Colors& colors) const;
  // Each of the ten colours at `t` between this and `other`; boardColors stay this palette's.
  AppPalette lerp(const AppPalette& other, double t) const;

  bool operator==(const AppPalette& other) const = default;
};

// A widget whose descendants paint from a palette of its own, made from the one around it. The
// widget passes itself and is a scope for as long as this part of it lives.
class QUORVEL_EXPORT PaletteScope {
public:
  explicit PaletteScope(const QWidget* self);
  virtual ~PaletteScope();
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;

  // Stays valid until the next call; `outer` is the palette in effect for the scope itself.
  virtual const AppPalette& paletteWithin(const AppPalette& outer) const = 0;

  // The scope `widget` is, or null.
  static const PaletteScope* at(const QWidget* widget);

private:
  const QWidget* _self;
};

// `color` at `opacity` (0..1) of its own alpha.
QUORVEL_EXPORT QColor withOpacity(QColor color, double opacity);

// The colour at `t` between `a` and `b`, every channel (alpha included) linear.
QUORVEL_EXPORT QColor lerpColor(const QColor& a, const QColor& b, double t);

}  // namespace quorvel
