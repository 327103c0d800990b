#include "app/screens/inbox/swipe_deck.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/clamped_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr int kSwipeDeckShown = 3;

QFont swipeDeckTitleFont() { return textFont(TextStyle::headlineMedium); }

QFont swipeDeckDescriptionFont(const SwipeDeckMetrics& m) { return textFont(TextStyle::body, m.descriptionSize); }

QFont swipeDeckSmallFont(const SwipeDeckMetrics& m) { return textFont(TextStyle::small, m.durationSize); }

QFont swipeDeckPillFont(const SwipeDeckMetrics& m) {
  QFont font = textFont(TextStyle::label, m.pillTextSize);
  font.setWeight(QFont::DemiBold);
  return font;
}

QString swipeDeckHintText(SortAction action) {
  switch (action) {
    case SortAction::today:
      return QStringLiteral("Vandaag");
    case SortAction::tomorrow:
      return QStringLiteral("Morgen");
    case SortAction::later:
      return QStringLiteral("Later");
    case SortAction::board:
      return QStringLiteral("Naar een bord");
    case SortAction::drop:
      return QStringLiteral("Weg");
  }
  return {};
}

QString swipeDeckActionName(SortAction action) {
  switch (action) {
    case SortAction::today:
      return QStringLiteral("today");
    case SortAction::tomorrow:
      return QStringLiteral("tomorrow");
    case SortAction::later:
      return QStringLiteral("later");
    case SortAction::board:
      return QStringLiteral("board");
    case SortAction::drop:
      return QStringLiteral("drop");
  }
  return {};
}

// A stand-in for something a face shows: it has a key, a place and the text, and paints nothing.
QWidget* swipeDeckMark(QWidget* parent) {
  auto* mark = new QWidget(parent);
  mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  mark->hide();
  return mark;
}

}  // namespace

SwipeDeck::SwipeDeck(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sort-deck"));
  _controls = new QVBoxLayout(this);
  _controls->setContentsMargins(_m.margin, 0, _m.margin, 0);
  _controls->setSpacing(0);
  _controls->addSpacing(_m.faceMin + _m.areaExtra);
  _controls->addStretch(1);

  _handle = new QWidget(this);
  _handle->setObjectName(QStringLiteral("sort-card"));
  _handle->setCursor(Qt::OpenHandCursor);
  _handle->installEventFilter(this);
  _handle->hide();
  _hint = swipeDeckMark(this);
}

SwipeDeck::~SwipeDeck() = default;

void SwipeDeck::setCards(const QList<QuorvelCard>& cards) {
  for (Face& face : _faces) delete face.titleMark;
  _faces.clear();
  for (qsizetype i = 0; i < std::min<qsizetype>(cards.size(), kSwipeDeckShown); ++i) {
    Face face{.card = cards[i]};
    face.titleMark = swipeDeckMark(this);
    face.titleMark->setObjectName(QStringLiteral("sort-title-") + cards[i].id());
    face.titleMark->setAccessibleName(cards[i].title());
    if (const auto& minutes = cards[i].durationMinutes())
      face.duration = QString::number(*minutes) + QStringLiteral(" min");
    _faces.push_back(std::move(face));
  }
  _handle->setAccessibleName(_faces.empty() ? QString() : _faces.front().card.title());
  _layoutWidth = -1;
  layoutFaces();
  placeMarks();
  update();
}

void SwipeDeck::setOffset(QPointF offset) {
  if (offset == _offset) return;
  QRegion dirty;
  for (int depth = 0; depth < std::min<int>(2, int(_faces.size())); ++depth) dirty += boundsAt(depth);
  _offset = offset;
  for (int depth = 0; depth < std::min<int>(2, int(_faces.size())); ++depth) dirty += boundsAt(depth);
  showHint();
  update(dirty);
}

QSizeF SwipeDeck::area() const {
  return {double(std::clamp(width() - 2 * _m.margin, 0, _m.maxWidth)), double(_faceHeight + _m.areaExtra)};
}

QRectF SwipeDeck::restRect() const {
  const double w = area().width();
  return {(width() - w) / 2, 0.0, w, double(_faceHeight)};
}

void SwipeDeck::resizeEvent(QResizeEvent* event) {
  const int face = std::clamp(height() - _m.reserve, _m.faceMin, _m.faceMax);
  if (face != _faceHeight) {
    _faceHeight = face;
    if (auto* spacer = _controls->itemAt(0)->spacerItem()) {
      spacer->changeSize(0, face + _m.areaExtra, QSizePolicy::Minimum, QSizePolicy::Fixed);
      _controls->invalidate();
    }
  }
  layoutFaces();
  placeMarks();
  QWidget::resizeEvent(event);
}

// The faces' lines for the present width, worked out once per width rather than per frame.
void SwipeDeck::layoutFaces() {
  const int width = int(area().width());
  if (width == _layoutWidth) return;
  _layoutWidth = width;
  const double textWidth = std::max(1.0, width - 2 * _m.padding);
  for (Face& face : _faces) {
    face.title = clampLines(face.card.title(), swipeDeckTitleFont(), textWidth, _m.titleLines);
    const QString description = face.card.description().value_or(QString());
    face.description = description.trimmed().isEmpty()
                           ? QStringList()
                           : clampLines(description, swipeDeckDescriptionFont(_m), textWidth, _m.descriptionLines);
  }
}

// The stand-ins stand where their faces rest: a pan moves none of them, so it moves no widget.
void SwipeDeck::placeMarks() {
  const QRectF rest = restRect();
  const QFontMetricsF titleMetrics(swipeDeckTitleFont());
  for (std::size_t depth = 0; depth < _faces.size(); ++depth) {
    const Face& face = _faces[depth];
    const QRectF title(rest.left() + _m.padding, rest.top() + _m.padding, rest.width() - 2 * _m.padding,
                       titleMetrics.lineSpacing() * std::max<qsizetype>(1, face.title.size()));
    face.titleMark->setGeometry(transformAt(int(depth)).mapRect(title).toAlignedRect());
    face.titleMark->show();
  }
  _handle->setVisible(!_faces.empty());
  _handle->setGeometry(rest.toAlignedRect());
  _handle->raise();
  _hint->setGeometry(rest.toAlignedRect());
  showHint();
}

void SwipeDeck::showHint() {
  const std::optional<SortAction> leaning = _faces.empty() ? std::nullopt : lean();
  if (leaning && progress() > _m.hintFrom) {
    const QString name = QStringLiteral("sort-hint-") + swipeDeckActionName(*leaning);
    if (_hint->objectName() != name) {
      _hint->setObjectName(name);
      _hint->setAccessibleName(swipeDeckHintText(*leaning));
    }
    if (_hint->isHidden()) _hint->show();
  } else if (!_hint->isHidden()) {
    _hint->hide();
  }
}

QTransform SwipeDeck::transformAt(int depth) const {
  const QRectF rest = restRect();
  QTransform t;
  if (depth == 0) {
    const QPointF centre = rest.center();
    const double width = std::max(1.0, area().width());
    t.translate(centre.x() + _offset.x(), centre.y() + _offset.y());
    t.rotateRadians(_offset.x() / width * _m.turn);
    t.translate(-centre.x(), -centre.y());
    return t;
  }
  const double p = progress();
  double scale = 1 - _m.depthScale * depth;
  double shift = _m.depthShift * depth;
  if (depth == 1) {
    scale += _m.depthScale * p;
    shift -= _m.depthShift * p;
  }
  const QPointF bottom(rest.center().x(), rest.bottom());
  t.translate(bottom.x(), bottom.y() + shift);
  t.scale(scale, scale);
  t.translate(-bottom.x(), -bottom.y());
  return t;
}

QRect SwipeDeck::boundsAt(int depth) const {
  const double border = _m.borderBase * 2 + 2;
  return transformAt(depth).mapRect(restRect().adjusted(-border, -border, border, border)).toAlignedRect();
}

void SwipeDeck::paintEvent(QPaintEvent*) {
  if (_faces.empty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int depth = int(_faces.size()) - 1; depth >= 0; --depth) {
    p.setTransform(transformAt(depth));
    paintFace(p, _faces[std::size_t(depth)], depth == 0);
  }
}

// A face's fill and text at rest, drawn once per size, pixel ratio and palette: a frame then
// only moves the picture and draws the border and the hint.
const QPixmap& SwipeDeck::bodyOf(const Face& face) const {
  const AppPalette& palette = AppPalette::of(this);
  const QRectF rest(QPointF(), restRect().size());
  const double ratio = devicePixelRatioF();
  const QString key = QStringLiteral("%1x%2@%3:%4%5%6")
                          .arg(rest.width())
                          .arg(rest.height())
                          .arg(ratio)
                          .arg(palette.surface.rgba())
                          .arg(palette.ink.rgba())
                          .arg(palette.muted.rgba());
  if (face.bodyKey == key) return face.body;
  face.bodyKey = key;
  face.body = QPixmap((rest.size() * ratio).toSize());
  face.body.setDevicePixelRatio(ratio);
  face.body.fill(Qt::transparent);
  QPainter p(&face.body);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(palette.surface);
  p.drawRoundedRect(rest, _m.radius, _m.radius);
  const double left = _m.padding;
  double y = _m.padding;
  const QFont titleFont = swipeDeckTitleFont();
  const QFontMetricsF titleMetrics(titleFont);
  p.setFont(titleFont);
  p.setPen(palette.ink);
  for (const QString& text : face.title) {
    p.drawText(QPointF(left, y + titleMetrics.ascent()), text);
    y += titleMetrics.lineSpacing();
  }
  if (!face.description.isEmpty()) {
    y += _m.descriptionGap;
    const QFont descriptionFont = swipeDeckDescriptionFont(_m);
    const QFontMetricsF descriptionMetrics(descriptionFont);
    const double lineHeight = _m.descriptionSize * _m.descriptionLineHeight;
    const double lead = (lineHeight - descriptionMetrics.height()) / 2;
    p.setFont(descriptionFont);
    p.setPen(palette.muted);
    for (const QString& text : face.description) {
      p.drawText(QPointF(left, y + lead + descriptionMetrics.ascent()), text);
      y += lineHeight;
    }
  }
  if (!face.duration.isEmpty()) {
    const QFont small = swipeDeckSmallFont(_m);
    p.setFont(small);
    p.setPen(palette.muted);
    p.drawText(QPointF(left, rest.bottom() - _m.padding - QFontMetricsF(small).descent()), face.duration);
  }
  return face.body;
}

void SwipeDeck::paintFace(QPainter& p, const Face& face, bool front) const {
  const AppPalette& palette = AppPalette::of(this);
  const std::optional<SortAction> leaning = front ? lean() : std::nullopt;
  const double shown = front ? progress() : 0.0;
  const QRectF rest = restRect();
  p.drawPixmap(rest.topLeft(), bodyOf(face));
  const double border = _m.borderBase + _m.borderBase * shown;
  const QColor line =
      leaning && shown > _m.accentFrom ? withOpacity(palette.accent, 0.25 + 0.75 * shown) : palette.line;
  p.setPen(QPen(line, border));
  p.setBrush(Qt::NoBrush);
  const QRectF shape = rest.adjusted(border / 2, border / 2, -border / 2, -border / 2);
  p.drawRoundedRect(shape, _m.radius, _m.radius);

  if (leaning && shown > _m.hintFrom) {
    const QString text = swipeDeckHintText(*leaning);
    const QFont pillFont = swipeDeckPillFont(_m);
    const QFontMetricsF metrics(pillFont);
    const QSizeF size(metrics.horizontalAdvance(text) + 2 * _m.pillPaddingX, metrics.height() + 2 * _m.pillPaddingY);
    const QRectF pill(rest.right() - _m.pillInset - size.width(), rest.top() + _m.pillInset, size.width(),
                      size.height());
    p.save();
    p.setOpacity(shown);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.accent);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.setFont(pillFont);
    p.setPen(palette.onAccent);
    p.drawText(pill, Qt::AlignCenter, text);
    p.restore();
  }
}

bool SwipeDeck::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _handle) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || _panning || !canPan()) return true;
      _panning = true;
      _pan.press(mouse->globalPosition(), qint64(mouse->timestamp()));
      _handle->setCursor(Qt::ClosedHandCursor);
      onPanStart();
      return true;
    }
    case QEvent::MouseMove: {
      if (!_panning) return true;
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPointF delta = _pan.move(mouse->globalPosition(), qint64(mouse->timestamp()));
      if (!delta.isNull()) onPanMove(delta);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!_panning || mouse->button() != Qt::LeftButton) return true;
      const QPointF delta = _pan.move(mouse->globalPosition(), qint64(mouse->timestamp()));
      if (!delta.isNull()) onPanMove(delta);
      _pan.release(mouse->globalPosition(), qint64(mouse->timestamp()));
      _panning = false;
      _handle->setCursor(Qt::OpenHandCursor);
      onPanEnd();
      return true;
    }
    case QEvent::Hide:
      if (_panning) {
        // A pan cut short (the card went, the window lost the pointer) ends where it stands.
        _pan.cancel();
        _panning = false;
        onPanEnd();
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
