#pragma once

#include "app/widgets/glass/glass_look.h"
#include "platform/export.h"

#include <QImage>
#include <QLinearGradient>
#include <QMargins>
#include <QWidget>

#include <optional>
#include <utility>

namespace quorvel {

struct GlassSurfaceMetrics {
  double borderRadius = 22.0;
  double blurSigma = 0.0;  // live blur of what lies behind; 0 for none
  double opacity = 0.78;   // of the tint
  QMargins padding;
};

// A frosted panel around `child`: shade, tint, edge, accent glow and sheen over a live blur of
// what lies behind it (when it asks for one), tinted for whether it stands in a glass sheet. What
// stands in it paints from the glass look's palette.
class QUORVEL_EXPORT GlassSurface final : public QWidget, public PaletteScope {
  Q_OBJECT
public:
  explicit GlassSurface(QWidget* child, GlassSurfaceMetrics metrics = {}, QWidget* parent = nullptr);

  const GlassSurfaceMetrics& metrics() const { return _m; }
  // The look for the theme in effect and the place the panel stands now.
  GlassLook look() const;

  const AppPalette& paletteWithin(const AppPalette& outer) const override;
  // The fill of a text field at `widget`: the nearest panel's, when it fills them differently.
  static std::optional<QColor> inputFillOf(const QWidget* widget);
  // How many faces panels have kept so far: for tests, which check that a drag makes none.
  static int facesMade();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  struct GlassFaceKey {
    GlassLook look;
    QSize size;
    double ratio = 1.0;
    double radius = 0.0;
    bool operator==(const GlassFaceKey&) const = default;
  };

  void paintBackdrop(QPainter& painter);
  void paintEdge(QPainter& painter, const GlassLook& look) const;
  QLinearGradient faceGradient(const GlassLook& look) const;
  void paintFace(QPainter& painter, const GlassLook& look) const;
  // The kept face for the panel as it stands; none while it is being resized.
  const QImage* face(const GlassLook& look);

  const GlassSurfaceMetrics _m;
  int _slowFrames = 0;                                               // consecutive live blurs over the frame budget
  mutable std::optional<std::pair<AppPalette, AppPalette>> _within;  // outer, and the content's
  std::optional<std::pair<GlassFaceKey, QImage>> _face;              // shade to sheen and the edge, painted
  std::optional<GlassFaceKey> _lastPainted;
};

}  // namespace quorvel
