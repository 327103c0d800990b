#include "app/widgets/glass/glass_surface.h"

#include "app/theme/theme_manager.h"
#include "app/widgets/frame/app_keys.h"
#include "app/widgets/frame/screen_picture.h"
#include "app/widgets/glass/glass_backdrop.h"
#include "app/widgets/glass/glass_sheet.h"

#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Set while a panel renders what lies behind it: panels drawn into that picture paint no blur.
int backdropDepth = 0;

int gGlassFacesMade = 0;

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
                   _slowFrames < kGlassSlowFramesBeforeCover);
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
  QImage picture = renderUnder(behind, this, kGlassLiveBlurScale);
  --backdropDepth;
  picture = gaussianBlur(picture, _m.blurSigma * kGlassLiveBlurScale);
  painter.drawImage(rect(), picture);
  _slowFrames = timer.nsecsElapsed() > kGlassLiveBlurBudgetNs ? _slowFrames + 1 : 0;
}

void GlassSurface::paintEdge(QPainter& painter, const GlassLook& look) const {
  painter.setPen(QPen(look.border, 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _m.borderRadius - 0.5, _m.borderRadius - 0.5);
}

QLinearGradient GlassSurface::faceGradient(const GlassLook& look) const {
  QLinearGradient face(rect().topLeft(), rect().bottomRight());
  face.setStops(glassFaceStops(look));
  return face;
}

int GlassSurface::facesMade() { return gGlassFacesMade; }

void GlassSurface::paintFace(QPainter& painter, const GlassLook& look) const {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()), _m.borderRadius, _m.borderRadius);
  painter.fillPath(outline, faceGradient(look));
  paintEdge(painter, look);
}

const QImage* GlassSurface::face(const GlassLook& look) {
  const GlassFaceKey key{.look = look, .size = size(), .ratio = devicePixelRatioF(), .radius = _m.borderRadius};
  if (_face && _face->first == key) return &_face->second;
  // The last face made, whichever panel made it: a sheet opened again finds its face ready.
  static auto& kept = *new std::optional<std::pair<GlassFaceKey, QImage>>;
  if (kept && kept->first == key) {
    _face = kept;
    return &_face->second;
  }
  // A panel whose size changed since its last paint is being dragged or resized: it paints its
  // face directly until a paint finds the size as it was.
  const bool resizing = _lastPainted && !(*_lastPainted == key);
  _lastPainted = key;
  if (resizing) return nullptr;
  QImage image((QSizeF(size()) * key.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(key.ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paintFace(p, look);
  p.end();
  kept.emplace(key, std::move(image));
  ++gGlassFacesMade;
  _face = kept;
  return &_face->second;
}

void GlassSurface::paintEvent(QPaintEvent*) {
  const GlassLook l = look();
  QPainter p(this);
  if (!l.liveBlur || backdropDepth > 0) {
    // Without a live blur the panel looks the same at every paint: its face is kept, and a
    // repaint copies the part asked for.
    if (const QImage* kept = face(l)) {
      p.drawImage(QPoint(0, 0), *kept);
    } else {
      paintFace(p, l);
    }
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), _m.borderRadius, _m.borderRadius);
  p.setClipPath(clip);
  paintBackdrop(p);
  p.fillRect(rect(), faceGradient(l));
  p.setClipping(false);
  paintEdge(p, l);
}

void GlassSurface::mousePressEvent(QMouseEvent* event) {
  // The panel is content: a press on it must not reach the sheet's barrier.
  event->accept();
}

}  // namespace quorvel
