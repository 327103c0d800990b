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

  // The palette in effect for `widget`: the theme manager's, or the light palette without one.
  static const AppPalette& of(const QWidget* widget = nullptr);

  // boardColors stay.
  AppPalette copyWith(const Colors& colors) const;
  // Each of the ten colours at `t` between this and `other`; boardColors stay this palette's.
  AppPalette lerp(const AppPalette& other, double t) const;

  bool operator==(const AppPalette& other) const = default;
};

// `color` at `opacity` (0..1) of its own alpha.
QUORVEL_EXPORT QColor withOpacity(QColor color, double opacity);

// The colour at `t` between `a` and `b`, every channel (alpha included) linear.
QUORVEL_EXPORT QColor lerpColor(const QColor& a, const QColor& b, double t);

}  // namespace quorvel
