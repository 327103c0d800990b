/*
 * Supplies the two built-in palettes, finds the one a widget paints with, and derives new palettes
 * by replacing or blending colours. PaletteScope objects enter themselves in a shared table under
 * their widget's pointer, and AppPalette::of looks each ancestor up there. Scopes nest: the outer
 * one's palette is worked out first and passed to the inner one. The table owns neither widgets
 * nor scopes, so a scope's constructor and destructor keep it true.
 */
#include "app/theme/app_palette.h"

#include <algorithm>

#include "app/theme/theme_manager.h"

#include <QHash>
#include <QWidget>

namespace quorvel {

namespace {

// fromRgb ignores the alpha bits, so the six-digit values below come out opaque.
QColor rgb(unsigned value) { return QColor::fromRgb(value); }

QHash<const QWidget*, const PaletteScope*>& scopes() {
  static QHash<const QWidget*, const PaletteScope*> all;
  return all;
}

}  // namespace

const AppPalette& AppPalette::light() {
  static const AppPalette palette{
      .background = rgb(0xF7F2EC),
      .surface = rgb(0xF2EDE4),
      .sunken = rgb(0xEFE7DD),
      .ink = rgb(0x2B2522),
      .muted = rgb(0x6F655D),
      .line = rgb(0xE2D8C9),
      .accent = rgb(0xE0643C),
      .accentSoft = rgb(0xF2A58A),
      .onAccent = rgb(0xFFFBF7),
      .danger = rgb(0xC14C3C),
      .boardColors = {rgb(0xE0643C), rgb(0xD9A441), rgb(0x6E8B6B), rgb(0x5F7EA6), rgb(0x8B6CA8), rgb(0xB5603F)},
  };
  return palette;
}

const AppPalette& AppPalette::dark() {
  static const AppPalette palette{
      .background = rgb(0x1C1816),
      .surface = rgb(0x26211E),
      .sunken = rgb(0x2E2824),
      .ink = rgb(0xF2EBE3),
      .muted = rgb(0xAFA299),
      .line = rgb(0x3B332E),
      .accent = rgb(0xE87D57),
      .accentSoft = rgb(0x8A4E39),
      .onAccent = rgb(0x1C1816),
      .danger = rgb(0xE2735F),
      .boardColors = {rgb(0xE87D57), rgb(0xE0B65A), rgb(0x8BAE87), rgb(0x7FA0CC), rgb(0xAC8AC9), rgb(0xC97E5C)},
  };
  return palette;
}

const AppPalette& AppPalette::of(const QWidget* widget) {
  // Every paint asks: without any scope alive there is nothing to walk.
  if (!scopes().isEmpty()) {
    // The walk starts at the parent, so a widget that is itself a scope gets the palette around
    // it, not its own. A null widget skips the walk.
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
      // of(w) repeats the search above the scope found. With scope B inside scope A, B receives
      // A's result, and A receives the theme's palette.
      if (const PaletteScope* scope = PaletteScope::at(w)) return scope->paletteWithin(of(w));
    }
  }
  if (const ThemeManager* theme = ThemeManager::current()) return theme->palette();
  return light();
}

PaletteScope::PaletteScope(const QWidget* self) : _self(self) { scopes().insert(self, this); }

PaletteScope::~PaletteScope() { scopes().remove(_self); }

const PaletteScope* PaletteScope::at(const QWidget* widget) { return scopes().value(widget, nullptr); }

// A colour added to AppPalette needs a line here and in lerp; without one, both keep this
// palette's value for it.
AppPalette AppPalette::copyWith(const Colors& c) const {
  AppPalette next = *this;
  if (c.background) next.background = *c.background;
  if (c.surface) next.surface = *c.surface;
  if (c.sunken) next.sunken = *c.sunken;
  if (c.ink) next.ink = *c.ink;
  if (c.muted) next.muted = *c.muted;
  if (c.line) next.line = *c.line;
  if (c.accent) next.accent = *c.accent;
  if (c.accentSoft) next.accentSoft = *c.accentSoft;
  if (c.onAccent) next.onAccent = *c.onAccent;
  if (c.danger) next.danger = *c.danger;
  return next;
}

AppPalette AppPalette::lerp(const AppPalette& other, double t) const {
  AppPalette next = *this;
  next.background = lerpColor(background, other.background, t);
  next.surface = lerpColor(surface, other.surface, t);
  next.sunken = lerpColor(sunken, other.sunken, t);
  next.ink = lerpColor(ink, other.ink, t);
  next.muted = lerpColor(muted, other.muted, t);
  next.line = lerpColor(line, other.line, t);
  next.accent = lerpColor(accent, other.accent, t);
  next.accentSoft = lerpColor(accentSoft, other.accentSoft, t);
  next.onAccent = lerpColor(onAccent, other.onAccent, t);
  next.danger = lerpColor(danger, other.danger, t);
  return next;
}

QColor withOpacity(QColor color, double opacity) {
  // The opacity scales the alpha already there: 0.5 at opacity 0.45 gives 0.225.
  color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
  return color;
}

QColor lerpColor(const QColor& a, const QColor& b, double t) {
  // Curves that overshoot may hand in t outside 0..1; channels stay in range.
  const auto channel = [t](float from, float to) { return std::clamp(from + (to - from) * float(t), 0.0f, 1.0f); };
  // Going from 0.2 to 0.6 at t = 0.25 gives 0.3 for a channel.
  return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
                          channel(a.alphaF(), b.alphaF()));
}

}  // namespace quorvel
