#include "app/widgets/glass_surface.h"

#include "app/shell/app_keys.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/glass_sheet.h"
#include "app/widgets/screen_picture.h"

#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr double kLiveBlurScale = 0.25;          // what lies behind is blurred at a quarter of its size
constexpr qint64 kLiveBlurBudgetNs = 4'000'000;  // one frame of a live blur
constexpr int kSlowFramesBeforeCover = 3;

// Set while a panel renders what lies behind it: panels drawn into that picture paint no blur.
int backdropDepth = 0;

bool themeIsDark() {
  if (const ThemeManager* theme = ThemeManager::current()) return theme->isDark();
  return false;
}

}  // namespace

GlassSurface::GlassSurface(QWidget* child, GlassSurfaceMetrics metrics, QWidget* parent)
    : QWidget(parent), PaletteScope(this), _m(metrics) {
  setAttribute(Qt::WA_NoSystemBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(_m.padding);
  if (child) layout->addWidget(child);
}

GlassLook GlassSurface::look() const {
  return glassLook(AppPalette::of(this), themeIsDark(), GlassSheetScope::hasBackdropOf(this), _m.blurSigma, _m.opacity,
                   _slowFrames < kSlowFramesBeforeCover);
}

const AppPalette& GlassSurface::paletteWithin(const AppPalette& outer) const {
  if (!_within || _within->first != outer) _within.emplace(outer, glassContentPalette(outer));
  return _within->second;
}

std::optional<QColor> GlassSurface::inputFillOf(const QWidget* widget) {
  for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (const auto* panel = qobject_cast<const GlassSurface*>(w)) return panel->look().inputFill;
  }
  return std::nullopt;
}

void GlassSurface::paintBackdrop(QPainter& painter) {
  // What lies behind: the page area, or the window when the panel stands outside it.
  QWidget* behind = appCaptureKey.current();
  if (!behind || !behind->isAncestorOf(this)) behind = window();
  if (!behind || behind == this) return;
  QElapsedTimer timer;
  timer.start();
  ++backdropDepth;
  QImage picture = renderUnder(behind, this, kLiveBlurScale);
  --backdropDepth;
  picture = gaussianBlur(picture, _m.blurSigma * kLiveBlurScale);
  painter.drawImage(rect(), picture);
  _slowFrames = timer.nsecsElapsed() > kLiveBlurBudgetNs ? _slowFrames + 1 : 0;
}

void GlassSurface::paintEvent(QPaintEvent* event) {
  const GlassLook l = look();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A repaint that stays clear of the round corners and the edge (a field typed in) needs neither
  // the rounded clip nor the edge: rasterising them for the whole panel costs more than the fill.
  QPainterPath inner;
  inner.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), _m.borderRadius - 1, _m.borderRadius - 1);
  const bool within = !l.liveBlur && inner.contains(QRectF(event->rect()));
  if (!within) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), _m.borderRadius, _m.borderRadius);
    p.setClipPath(clip);
  }
  if (l.liveBlur && backdropDepth == 0) paintBackdrop(p);

  p.fillRect(rect(), l.shade);
  p.fillRect(rect(), l.tint);
  QLinearGradient glow(rect().topLeft(), rect().bottomRight());
  glow.setColorAt(0.0, l.glowStart);
  glow.setColorAt(1.0, withOpacity(l.glowStart, 0.0));
  p.fillRect(rect(), glow);
  QLinearGradient sheen(rect().topLeft(), rect().bottomRight());
  sheen.setColorAt(0.0, l.sheenStart);
  sheen.setColorAt(0.4, withOpacity(l.sheenStart, 0.0));
  sheen.setColorAt(1.0, withOpacity(l.sheenStart, 0.0));
  p.fillRect(rect(), sheen);
  if (within) return;

  p.setClipping(false);
  p.setPen(QPen(l.border, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _m.borderRadius - 0.5, _m.borderRadius - 0.5);
}

void GlassSurface::mousePressEvent(QMouseEvent* event) {
  // The panel is content: a press on it must not reach the sheet's barrier.
  event->accept();
}

}  // namespace quorvel
