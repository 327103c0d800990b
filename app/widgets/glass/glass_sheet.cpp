#include "app/widgets/glass/glass_sheet.h"

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/widgets/dialogs/sheet_pictures.h"
#include "app/widgets/frame/screen_picture.h"
#include "app/widgets/glass/glass_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quorvel {

using namespace std::chrono_literals;

namespace {

constexpr auto kOpening = 320ms;
constexpr auto kClosing = 240ms;

// Set while a sheet's picture is being taken, so a second request (a double click) opens nothing.
bool sheetOpening = false;

}  // namespace

// --- GlassSheetScope -------------------------------------------------------------------------------

GlassSheetScope::GlassSheetScope(QWidget* content, bool hasBackdrop, QWidget* parent)
    : QWidget(parent), _hasBackdrop(hasBackdrop) {
  setObjectName(QStringLiteral("glass-sheet-scope"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (content) layout->addWidget(content);
}

void GlassSheetScope::setHasBackdrop(bool hasBackdrop) {
  if (hasBackdrop == _hasBackdrop) return;
  _hasBackdrop = hasBackdrop;
  update();
  for (auto* child : findChildren<QWidget*>()) child->update();
  emit hasBackdropChanged(hasBackdrop);
}

std::optional<bool> GlassSheetScope::hasBackdropOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* scope = qobject_cast<const GlassSheetScope*>(w)) return scope->hasBackdrop();
  }
  return std::nullopt;
}

// --- GlassSheetRoute -------------------------------------------------------------------------------

GlassSheetRoute::GlassSheetRoute(QWidget* content, std::optional<QImage> picture, QWidget* parent)
    : PopupRoute(new GlassSheetScope(content, picture.has_value()), Options{.barrierDismissible = true, .scrim = false},
                 parent),
      _picture(std::move(picture)),
      _animation(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("glass-sheet"));
  setAttribute(Qt::WA_NoSystemBackground);
  connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setProgress(v.toDouble()); });
}

QRect GlassSheetRoute::placeContent(const QRect& area) const {
  const double travel =
      _closing ? motion::ease(motion::easeInCubic(), 1.0 - _t) : 1.0 - motion::ease(motion::sheetOpen(), _t);
  return area.translated(0, static_cast<int>(std::lround(travel * area.height())));
}

void GlassSheetRoute::setProgress(double t) {
  _t = t;
  if (!_closing && _t >= 1.0) {
    _below.reset();
    _shownPicture.reset();
  }
  coverBelow();
  layoutContent();
  update();
}

void GlassSheetRoute::holdBelow() {
  // Repainting the page below under the fading picture costs more than a frame; it stands still
  // while the sheet moves, and the route paints over all of it.
  QWidget* behind = parentWidget();
  if (!behind) return;
  const double ratio = devicePixelRatioF();
  _below = sheetBelowPicture(behind, this, ratio);
  coverBelow();
}

void GlassSheetRoute::coverBelow() {
  // Once fully shown the picture hides the page, which then need not paint at all.
  const bool covers = _below || (_picture && !_closing && _t >= 1.0);
  if (covers != testAttribute(Qt::WA_OpaquePaintEvent)) setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void GlassSheetRoute::resizeEvent(QResizeEvent* event) {
  // The still picture no longer fits: the live routes below show again.
  _below.reset();
  _shownPicture.reset();
  coverBelow();
  PopupRoute::resizeEvent(event);
}

void GlassSheetRoute::enter(bool animate) {
  const auto duration = motion::scaled(kOpening);
  if (!animate || duration.count() <= 0) {
    setProgress(1.0);
    return;
  }
  _animation->setDuration(static_cast<int>(duration.count()));
  _animation->setStartValue(0.0);
  _animation->setEndValue(1.0);
  setProgress(0.0);
  holdBelow();
  _animation->start();
}

void GlassSheetRoute::leave(bool animate, std::function<void()> gone) {
  _closing = true;
  // The closing slide paints its own pictures, into the image the open picture holds.
  _openPicture.reset();
  const auto duration = motion::scaled(kClosing);
  _animation->stop();
  if (!animate || duration.count() <= 0) {
    setProgress(0.0);
    gone();
    return;
  }
  _animation->setDuration(static_cast<int>(duration.count() * _t));
  _animation->setStartValue(_t);
  _animation->setEndValue(0.0);
  holdBelow();
  connect(_animation, &QVariantAnimation::finished, this, std::move(gone));
  _animation->start();
}

const QImage& GlassSheetRoute::openPicture(const QColor& background) {
  const double ratio = devicePixelRatioF();
  const QSize size = (QSizeF(this->size()) * ratio).toSize();
  if (!_openPicture || _openBackground != background || _openPicture->size() != size) {
    _openPicture.reset();  // lets the kept image go before it is painted into again
    // In device pixels, as paintEvent copies it.
    _openPicture = sheetOpenPicture(*_picture, background, glassSheetScrim(true, 1.0), size, 1.0);
    _openBackground = background;
  }
  return *_openPicture;
}

void GlassSheetRoute::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (_picture && !_below && !_closing && _t >= 1.0 && !rect().isEmpty()) {
    // Standing open: the picture covers the page, and the scrim over it never changes. Only the
    // part asked for is copied (a field typed in repaints a strip).
    const QImage& shown = openPicture(AppPalette::of(this).background);
    const QRectF target = QRectF(event->rect()).intersected(QRectF(rect()));
    const double sx = double(shown.width()) / width();
    const double sy = double(shown.height()) / height();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(target, shown, QRectF(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy));
    return;
  }
  if (_below) {
    // Opaque: copied, not blended.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), *_below);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else if (testAttribute(Qt::WA_OpaquePaintEvent)) {
    p.fillRect(rect(), AppPalette::of(this).background);
  }
  if (_picture && _t > 0) {
    // Scaled once for the whole slide rather than in every frame, from the first frame that
    // shows it: the opening's first frame (at 0) leaves it out.
    if (_below && !_shownPicture)
      _shownPicture = sheetShownPicture(*_picture, _below->size(), _below->devicePixelRatio());
    p.setOpacity(_t);
    if (_shownPicture) {
      p.drawImage(QPoint(0, 0), *_shownPicture);
    } else {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(rect(), *_picture);
    }
    p.setOpacity(1.0);
  }
  p.fillRect(rect(), glassSheetScrim(_picture.has_value(), _t));
}

void GlassSheetRoute::mousePressEvent(QMouseEvent* event) {
  // Presses on the room the content leaves free come up to the route: they close the sheet.
  event->accept();
  dismiss();
}

// --- showGlassSheet --------------------------------------------------------------------------------

QCoro::Task<QVariant> showGlassSheetResult(QWidget* origin, GlassSheetBuilder builder) {
  if (sheetOpening || !origin) co_return QVariant();
  QPointer<QWidget> self(origin);
  sheetOpening = true;
  std::optional<QImage> picture;
  try {
    picture = co_await photographScreen();
  } catch (...) {
    sheetOpening = false;
    throw;
  }
  sheetOpening = false;
  if (!self) co_return QVariant();

  Navigator* navigator = nullptr;
  if (Route* route = Route::of(self)) navigator = route->navigator();
  if (!navigator) co_return QVariant();
  auto* sheet = new GlassSheetRoute(builder(), std::move(picture));
  const QVariant result = co_await navigator->push(sheet);
  co_return result;
}

}  // namespace quorvel
