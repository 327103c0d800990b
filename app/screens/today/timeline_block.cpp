#include "app/screens/today/timeline_block.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

#include "app/screens/today/timeline_geometry.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/ink_check.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"

namespace quorvel {

namespace {

// The completion circle taking its own clicks, so a press on it never reaches the block or its
// drag; one widget, as a block's paint pays for every child it has.
class TimelineBlockCheck final : public InkCheck {
public:
  TimelineBlockCheck(bool done, double size, std::function<void()> clicked, QWidget* parent)
      : InkCheck(done, size, parent), _clicked(std::move(clicked)) {
    setCursor(Qt::PointingHandCursor);
    // Space on the block completes it: one Tab stop per block.
    setFocusPolicy(Qt::NoFocus);
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    _pressed = event->button() == Qt::LeftButton;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool click = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    _pressed = false;
    if (click) _clicked();
  }

private:
  std::function<void()> _clicked;
  bool _pressed = false;
};

QFont timelineBlockTitleFont(const TimelineBlockMetrics& m, bool completed) {
  QFont font = textFont(m.title);
  if (completed) font.setStrikeOut(true);
  return font;
}

}  // namespace

QString timelineBlockReading(const QString& title, int start, int minutes) {
  const auto clock = [](int minute) {
    minute = ((minute % 1440) + 1440) % 1440;
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
  };
  return title + QStringLiteral(", ") + clock(start) + QStringLiteral(" tot ") + clock(start + minutes);
}

TimelineBlock::TimelineBlock(const TimelineBlockShown& shown, QWidget* parent) : QWidget(parent), _shown(shown) {
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleRole(this, QAccessible::ListItem);
  setAccessiblePressable(this);
  _check = new TimelineBlockCheck(
      shown.completed, _m.check, [this] { toggle(); }, this);
  _check->setFixedSize(int(std::ceil(_m.check)), int(std::ceil(_m.check)));
  _zone = new QWidget(this);
  _zone->setCursor(Qt::SizeVerCursor);
  apply();
}

TimelineBlock::~TimelineBlock() = default;

void TimelineBlock::setShown(const TimelineBlockShown& shown) {
  if (shown == _shown) return;
  _shown = shown;
  apply();
}

void TimelineBlock::apply() {
  const TimelineBlockShown& shown = _shown;
  setObjectName(QStringLiteral("block-") + shown.id);
  // Read with its time, as the timeline places it.
  setAccessibleName(timelineBlockReading(shown.title, shown.start, shown.minutes));
  _check->setObjectName(QStringLiteral("block-check-") + shown.id);
  _check->setAccessibleName(shown.completed ? QStringLiteral("Heropenen") : QStringLiteral("Afvinken"));
  _zone->setObjectName(QStringLiteral("resize-") + shown.id);
  _check->setDone(shown.completed);
  placeParts();
  update();
}

void TimelineBlock::placeParts() {
  const BlockParts parts =
      blockParts(itemHeight(_shown.minutes), _shown.editable, _shown.highPriority, _shown.placedStart);
  _check->setVisible(parts.check);
  _check->move(int(_m.paddingLeft), int(parts.topPadding));
  _zone->setVisible(parts.resizeZone);
  const int zone = int(std::ceil(std::min(parts.resizeHeight, double(height()))));
  _zone->setGeometry(0, height() - zone, width(), zone);
}

void TimelineBlock::resizeEvent(QResizeEvent*) { placeParts(); }

void TimelineBlock::tap() {
  if (!_shown.dragged) emit opened();
}

void TimelineBlock::toggle() {
  if (_shown.editable && !_shown.dragged) emit toggled();
}

void TimelineBlock::mousePressEvent(QMouseEvent* event) {
  // Taken, so a press on a block never reaches the empty time under it.
  event->accept();
  _pressed = event->button() == Qt::LeftButton;
}

void TimelineBlock::mouseReleaseEvent(QMouseEvent* event) {
  const bool tapped = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tapped && _handlesTaps) tap();
}

// Enter opens; Space completes, also a block too short to show its check box.
void TimelineBlock::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        tap();
        return;
      case Qt::Key_Space:
        toggle();
        return;
      default:
        break;
    }
  }
  QWidget::keyPressEvent(event);
}

// Everything but the focus ring drawn once into a picture and kept until what it shows, its size
// or the palette changes: a hundred blocks then cost a hundred image copies a frame, not a hundred
// antialiased paths, icons and texts. The corners are round, so the picture keeps an alpha channel.
const QImage& TimelineBlock::picture() {
  const AppPalette& palette = AppPalette::of(this);
  PictureKey key{_shown, size(), devicePixelRatioF(), palette.ink, palette.muted, palette.accent, palette.background};
  if (_pictureKey && *_pictureKey == key && !_picture.isNull()) return _picture;
  _picture = QImage(size() * key.ratio, QImage::Format_ARGB32_Premultiplied);
  _picture.setDevicePixelRatio(key.ratio);
  _picture.fill(Qt::transparent);
  {
    QPainter p(&_picture);
    paintPicture(p);
  }
  _pictureKey = std::move(key);
  return _picture;
}

void TimelineBlock::paintPicture(QPainter& p) {
  const AppPalette& palette = AppPalette::of(this);
  const BlockParts parts =
      blockParts(itemHeight(_shown.minutes), _shown.editable, _shown.highPriority, _shown.placedStart);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  const double opacity =
      _shown.dragged ? (_shown.dark ? _m.draggedDark : _m.draggedLight) : (_shown.dark ? _m.fillDark : _m.fillLight);
  QPainterPath shape;
  shape.addRoundedRect(box, _m.radius, _m.radius);
  // The tint laid over the page's colour, opaque: what lies under the block (the hour lines, the
  // now line) does not run through its text.
  p.fillPath(shape, lerpColor(palette.background, _shown.color, opacity));
  // The bar is the body's own shape cut to its left edge.
  p.save();
  p.setClipRect(QRectF(0, 0, _m.bar, height()));
  p.fillPath(shape, _shown.color);
  p.restore();
  if (parts.grip) {
    const QRectF bar(width() / 2.0 - _m.gripWidth / 2, height() - _m.gripLift - _m.gripHeight / 2, _m.gripWidth,
                     _m.gripHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(_shown.color, _m.gripOpacity));
    p.drawRoundedRect(bar, _m.gripRadius, _m.gripRadius);
  }

  // First row: check, title, priority mark.
  double left = _m.paddingLeft;
  if (parts.check) left += _m.check + _m.checkGap;
  double right = box.width() - _m.paddingRight;
  const double top = parts.topPadding;
  if (parts.priorityMark) {
    const QRectF mark(right - _m.markSize, top + 1, _m.markSize, _m.markSize);
    paintIcon(p, mark, Icon::flag, IconFace::fill, palette.accent);
    right -= _m.markSize + _m.markGap;
  }
  const QFont titleFont = timelineBlockTitleFont(_m, _shown.completed);
  const double titleLine = textPixelSize(_m.title) * _m.lineHeight;
  const double titleWidth = std::max(0.0, right - left);
  p.setFont(titleFont);
  p.setPen(_shown.completed ? palette.muted : palette.ink);
  const int lines = parts.twoLineTitle ? 2 : 1;
  const QStringList& title = _titleFit.lines(_shown.title, titleFont, titleWidth, lines);
  double y = top;
  const double titleTop = (titleLine - QFontMetricsF(titleFont).height()) / 2;
  size_t index = 0;
  for (const QString& line : title) {
    _lines.draw(p, index++, line, titleFont, QPointF(left, y + titleTop));
    y += titleLine;
  }
  if (title.isEmpty()) y += titleLine;

  if (parts.meta) {
    const QFont metaFont = textFont(_m.meta);
    const double metaWidth = std::max(0.0, box.width() - _m.paddingLeft - _m.paddingRight);
    p.setFont(metaFont);
    p.setPen(palette.muted);
    const double metaTop = (textPixelSize(_m.meta) * _m.lineHeight - QFontMetricsF(metaFont).height()) / 2;
    _lines.draw(p, index, _metaFit.elided(_shown.meta, metaFont, metaWidth), metaFont,
                QPointF(_m.paddingLeft, y + metaTop));
  }
}

void TimelineBlock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(QPointF(0, 0), picture());
  if (showsFocusRing(this)) {
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, QRectF(rect()), _m.radius, AppPalette::of(this).accent);
  }
}

}  // namespace quorvel
