#pragma once

#include "app/widgets/frame/navigator.h"
#include "platform/export.h"

#include <QCoro/QCoroTask>
#include <QImage>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace quorvel {

// Lies around a glass sheet's content and tells the glass panels in it whether the sheet's
// picture lies behind them.
class QUORVEL_EXPORT GlassSheetScope final : public QWidget {
  Q_OBJECT
public:
  GlassSheetScope(QWidget* content, bool hasBackdrop, QWidget* parent = nullptr);

  bool hasBackdrop() const { return _hasBackdrop; }
  // Repaints the panels inside only when the value changes.
  void setHasBackdrop(bool hasBackdrop);

  // Inside a glass sheet: whether its picture exists; outside one: none.
  static std::optional<bool> hasBackdropOf(const QWidget* widget);

signals:
  void hasBackdropChanged(bool hasBackdrop);

private:
  bool _hasBackdrop;
};

// Makes a sheet's content. The content is laid out over the whole page and is transparent where
// it leaves room; a press there closes the sheet. It closes itself with
// `Route::of(this)->close(result)`.
using GlassSheetBuilder = std::function<QWidget*()>;

// A pop-up that slides its content up over the blurred picture of the page taken before it opened.
class QUORVEL_EXPORT GlassSheetRoute final : public PopupRoute {
  Q_OBJECT
public:
  GlassSheetRoute(QWidget* content, std::optional<QImage> picture, QWidget* parent = nullptr);

  bool hasPicture() const { return _picture.has_value(); }
  // 0 closed, 1 open.
  double progress() const { return _t; }
  // While the sheet slides, the routes below are painted from one still picture of them.
  bool holdsBelow() const { return _below.has_value(); }
  // The routes below are not painted: the sheet paints over all of them.
  bool coversBelow() const { return testAttribute(Qt::WA_OpaquePaintEvent); }

protected:
  QRect placeContent(const QRect& area) const override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool ownsTransitions() const override { return true; }
  void enter(bool animate) override;
  void leave(bool animate, std::function<void()> gone) override;

private:
  void setProgress(double t);
  void holdBelow();
  void coverBelow();
  const QImage& openPicture(const QColor& background);

  std::optional<QImage> _picture;
  std::optional<QImage> _below;
  std::optional<QImage> _shownPicture;  // the picture at the route's size, while `_below` is held
  // Once open: the picture over the page's background and under the scrim, in one opaque image
  // the size of the picture, so that every frame is one copy.
  std::optional<QImage> _openPicture;
  QColor _openBackground;
  double _t = 0.0;
  bool _closing = false;
  QVariantAnimation* _animation;
};

// Opens a glass sheet over the page `origin` stands on, with the page's blurred picture behind it
// when it can be taken, and completes with what the sheet closed with: an invalid value when it
// was dismissed, or when no sheet opened (one is already being opened, or `origin` went while the
// picture was taken).
QUORVEL_EXPORT QCoro::Task<QVariant> showGlassSheetResult(QWidget* origin, GlassSheetBuilder builder);

template <typename T>
QCoro::Task<std::optional<T>> showGlassSheet(QWidget* origin, GlassSheetBuilder builder) {
  const QVariant result = co_await showGlassSheetResult(origin, std::move(builder));
  if (!result.isValid() || !result.canConvert<T>()) co_return std::nullopt;
  co_return result.value<T>();
}

}  // namespace quorvel
