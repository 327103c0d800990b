/*
 * Shows the first few cards as a stack of faces and lets the front one be dragged. Mouse events on
 * an invisible handle go through eventFilter to the pan callbacks; setOffset moves the faces and
 * asks for a repaint of just the parts that changed. Painting goes from paintFaces to piecesOf,
 * which puts each face together from cached pictures, so a frame lays out no text unless a cache
 * is out of date. The faces are drawn by the deck itself or, after drawOver, by a canvas over
 * another widget, in the deck's coordinates either way.
 */
#include "app/screens/inbox/swipe_deck.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/text/clamped_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {

namespace {

// The list given to setCards may be longer; cards past the third get no face.
constexpr int kSwipeDeckShown = 3;
// The border follows the progress in steps this fine: a step is a sixteenth of a pixel in width.
constexpr int kSwipeDeckRingSteps = 24;
constexpr int kSwipeDeckBand = 40;  // rows

QFont swipeDeckTitleFont() { return textFont(TextStyle::headlineMedium); }

QFont swipeDeckDescriptionFont(const SwipeDeckMetrics& m) { return textFont(m.description); }

QFont swipeDeckSmallFont(const SwipeDeckMetrics& m) { return textFont(m.duration); }

QFont swipeDeckPillFont(const SwipeDeckMetrics& m) { return textFont(m.pillText); }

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

// What a face shows of its card, so a face can keep its picture.
bool swipeDeckSameFace(const QuorvelCard& a, const QuorvelCard& b) {
  // Decides whether setCards may hand an old picture to a new face. A card field that faces start
  // to show has to be compared here too, or a changed card would keep its old picture.
  return a.id() == b.id() && a.title() == b.title() && a.description() == b.description() &&
         a.durationMinutes() == b.durationMinutes();
}

// Goes into object names and the pill's cache key, unlike the Dutch text of swipeDeckHintText,
// which is shown.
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

// The largest upright box of `rect`'s proportions inside `rect` turned, scaled and moved by `t`,
// in whole pixels: a region of the turned outline itself would cost more than it saves.
QRect swipeDeckInscribed(const QRectF& rect, const QTransform& t) {
  // Reading the scale from one row of the matrix is enough, as transformAt scales both directions
  // alike.
  const double scale = std::hypot(t.m11(), t.m12());
  const double angle = std::atan2(t.m12(), t.m11());
  const double c = std::abs(std::cos(angle));
  const double s = std::abs(std::sin(angle));
  const double a = scale * rect.width() / 2;
  const double b = scale * rect.height() / 2;
  if (a <= 0 || b <= 0) return {};
  // A box with half sizes k*a and k*b fits when its corners, turned back, stay within a and b, and
  // each term is the limit for one direction. Unturned, both terms are 1. At a quarter turn with a
  // = 100 and b = 200 they are 0.5 and 2, so k is 0.5 and the box is 50 by 100 in half sizes.
  const double k = std::min(a / (a * c + b * s), b / (a * s + b * c));
  const QPointF centre = t.map(rect.center());
  // Left and top round up, right and bottom round down, so a pixel that is only partly inside is
  // left out.
  const int left = int(std::ceil(centre.x() - k * a));
  const int top = int(std::ceil(centre.y() - k * b));
  const int right = int(std::floor(centre.x() + k * a));
  const int bottom = int(std::floor(centre.y() + k * b));
  return right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : QRect();
}

// The faces' canvas over a host: as large as the host, above its other children, taking no input.
class SwipeDeckCanvas final : public QWidget {
public:
  SwipeDeckCanvas(const SwipeDeck* deck, QWidget* host) : QWidget(host), _deck(deck) {
    setObjectName(QStringLiteral("sort-canvas"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(host->rect());
    // Qt does not resize a child along with its parent, so the canvas watches the host's resize
    // events.
    host->installEventFilter(this);
    raise();
  }
  // Where the deck's origin lies in the host. mapTo needs the host to be an ancestor of the deck.
  QPoint deckAt() const { return _deck->mapTo(parentWidget(), QPoint()); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    const QPoint at = deckAt();
    // With the deck at (20, 100) in the host, drawing shifts by that much and the exposed region
    // shifts back by it, so paintFaces can work in deck coordinates.
    p.translate(at);
    _deck->paintFaces(p, event->region().translated(-at));
  }

private:
  const SwipeDeck* _deck;
};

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
  // Must stay the first item of the layout: resizeEvent looks it up by index 0 to resize it. It
  // keeps the controls below the faces.
  _controls->addSpacing(_m.faceMin + _m.areaExtra);
  _controls->addStretch(1);

  _handle = new QWidget(this);
  _handle->setObjectName(QStringLiteral("sort-card"));
  _handle->setCursor(Qt::OpenHandCursor);
  _handle->installEventFilter(this);
  _handle->hide();
  _hint = swipeDeckMark(this);
}

SwipeDeck::~SwipeDeck() {
  // The canvas is the host's child and draws from this deck: it goes with it.
  delete _canvas;
}

// Builds new faces and takes over the pictures of cards that stay. The lines are laid out before
// the marks are placed, because a mark's height depends on the number of title lines.
void SwipeDeck::setCards(const QList<QuorvelCard>& cards) {
  std::vector<Face> before = std::move(_faces);
  _faces.clear();
  for (qsizetype i = 0; i < std::min<qsizetype>(cards.size(), kSwipeDeckShown); ++i) {
    Face face{.card = cards[i]};
    face.titleMark = swipeDeckMark(this);
    face.titleMark->setObjectName(QStringLiteral("sort-title-") + cards[i].id());
    face.titleMark->setAccessibleName(cards[i].title());
    if (const auto& minutes = cards[i].durationMinutes())
      face.duration = QString::number(*minutes) + QStringLiteral(" min");
    // A card that stays in the deck keeps its picture: moving up a place draws nothing anew.
    for (Face& old : before) {
      if (!old.body.isNull() && swipeDeckSameFace(old.card, face.card)) {
        // Taking the picture leaves a null one behind, so the check above lets no second face
        // claim it. Its key comes along, and bodyOf still redraws it if the size, pixel ratio or
        // colours have changed.
        face.body = std::exchange(old.body, QPixmap());
        face.bodyKey = old.bodyKey;
        face.resting = std::exchange(old.resting, QPixmap());
        face.restingKey = old.restingKey;
        // bodyOf fills these boxes only when it draws. Without them a face with a reused picture
        // would be painted without its text.
        face.inked = old.inked;
        break;
      }
    }
    _faces.push_back(std::move(face));
  }
  // The old marks are not reused, since each new face got one of its own above.
  for (Face& face : before) delete face.titleMark;
  _handle->setAccessibleName(_faces.empty() ? QString() : _faces.front().card.title());
  // Makes layoutFaces run although the width is the same; the new faces have no lines yet.
  _layoutWidth = -1;
  layoutFaces();
  placeMarks();
  updateFaces(rect());
}

// Moves the painting to a canvas on the given host, or back to the deck when the host is null. The
// old canvas goes first, and the deck is updated because its own area now has to be painted or
// cleared.
void SwipeDeck::drawOver(QWidget* host) {
  delete _canvas;
  _canvas = host ? new SwipeDeckCanvas(this, host) : nullptr;
  if (_canvas) _canvas->setVisible(isVisible());
  update();
}

// Takes a region in deck coordinates and passes it to whichever widget paints the faces.
void SwipeDeck::updateFaces(const QRegion& region) {
  if (_canvas) {
    _canvas->update(region.translated(static_cast<SwipeDeckCanvas*>(_canvas.data())->deckAt()));
  } else {
    update(region);
  }
}

void SwipeDeck::showEvent(QShowEvent* event) {
  // The canvas is the host's child and not the deck's, so Qt does not show or hide it along with
  // the deck.
  if (_canvas) _canvas->show();
  QWidget::showEvent(event);
}

void SwipeDeck::hideEvent(QHideEvent* event) {
  if (_canvas) _canvas->hide();
  QWidget::hideEvent(event);
}

void SwipeDeck::moveEvent(QMoveEvent* event) {
  // The faces shift within the canvas when the deck moves, so what was painted there is in the
  // wrong place.
  if (_canvas) _canvas->update();
  QWidget::moveEvent(event);
}

void SwipeDeck::setOffset(QPointF offset) {
  if (offset == _offset) return;
  // The card behind moves only with the progress; the others behind it never do.
  const int moving =
      _faces.size() > 1 && swipeProgress(offset) != progress() ? 2 : std::min<int>(1, int(_faces.size()));
  // Collects the bounds before and after the change: the old ones to clear the place a face
  // leaves, the new ones to draw it where it goes. An empty deck has nothing moving and yields an
  // empty region.
  QRegion dirty;
  for (int depth = 0; depth < moving; ++depth) dirty += boundsAt(depth);
  _offset = offset;
  for (int depth = 0; depth < moving; ++depth) dirty += boundsAt(depth);
  showHint();
  updateFaces(dirty);
}

QSizeF SwipeDeck::area() const {
  return {double(std::max(width() - 2 * _m.margin, 0)), double(_faceHeight + _m.areaExtra)};
}

// A face's place before any transform. It starts at the top of the deck, and the extra height of
// area() lies below it.
QRectF SwipeDeck::restRect() const {
  const double w = area().width();
  return {(width() - w) / 2, 0.0, w, double(_faceHeight)};
}

void SwipeDeck::resizeEvent(QResizeEvent* event) {
  // The face takes what is left after the reserve, within its limits; on a very low deck faceMin
  // wins and the reserve is not fully kept.
  const int face = std::clamp(height() - _m.reserve, _m.faceMin, _m.faceMax);
  if (face != _faceHeight) {
    _faceHeight = face;
    if (auto* spacer = _controls->itemAt(0)->spacerItem()) {
      spacer->changeSize(0, face + _m.areaExtra, QSizePolicy::Minimum, QSizePolicy::Fixed);
      // changeSize alone does not make the layout compute its sizes again.
      _controls->invalidate();
    }
  }
  // Returns early when just the height changed, but the marks still need placing, as their
  // transforms depend on the height.
  layoutFaces();
  placeMarks();
  if (_canvas) _canvas->update();
  QWidget::resizeEvent(event);
}

// The faces' lines for the present width, worked out once per width rather than per frame.
void SwipeDeck::layoutFaces() {
  const int width = int(area().width());
  if (width == _layoutWidth) return;
  _layoutWidth = width;
  // Kept at 1 or more, so a deck narrower than its padding still gives clampLines a positive
  // width.
  const double textWidth = std::max(1.0, width - 2 * _m.padding);
  for (Face& face : _faces) {
    face.title = clampLines(face.card.title(), swipeDeckTitleFont(), textWidth, _m.titleLines);
    const QString description = face.card.description().value_or(QString());
    // A description of nothing but white space gives no lines, and bodyOf then leaves out the gap
    // above it as well.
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
  // The title marks made in setCards are newer children and would otherwise lie above the handle.
  _handle->raise();
  _hint->setObjectName(QString());  // placed again by showHint
  showHint();
}

void SwipeDeck::showHint() {
  const std::optional<SortAction> leaning = _faces.empty() ? std::nullopt : lean();
  if (leaning && progress() > _m.hintFrom) {
    const QString name = QStringLiteral("sort-hint-") + swipeDeckActionName(*leaning);
    if (_hint->objectName() != name) {
      _hint->setObjectName(name);
      _hint->setAccessibleName(swipeDeckHintText(*leaning));
      // Where the pill rests: showing or hiding the stand-in repaints no more than that.
      _hint->setGeometry(pillRect(*leaning).translated(restRect().topLeft()).toAlignedRect());
    }
    if (_hint->isHidden()) _hint->show();
  } else if (!_hint->isHidden()) {
    _hint->hide();
  }
}

// Places a face by its depth. The front one follows the offset and turns with it; the others are
// scaled about the middle of their lower edge and pushed down, so that edge ends exactly `shift`
// below the front one's.
QTransform SwipeDeck::transformAt(int depth) const {
  const QRectF rest = restRect();
  QTransform t;
  if (depth == 0) {
    const QPointF centre = rest.center();
    const double width = std::max(1.0, area().width());
    // QTransform applies the last step to a point first: the centre goes to the origin, the turn
    // happens there, and then the face goes back with the offset added. An offset of half the
    // width turns it by half of _m.turn, in radians.
    t.translate(centre.x() + _offset.x(), centre.y() + _offset.y());
    t.rotateRadians(_offset.x() / width * _m.turn);
    t.translate(-centre.x(), -centre.y());
    return t;
  }
  const double p = progress();
  double scale = 1 - _m.depthScale * depth;
  double shift = _m.depthShift * depth;
  // The second face moves up as the front one leaves. At progress 1 its scale is 1 and its shift
  // 0, exactly the front's resting place, so it does not jump when it becomes the front.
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
  // Twice borderBase is the border's width at full progress, plus 2 more. paintFaces clips each
  // face to these bounds, so whatever a face draws has to fit inside them.
  const double border = _m.borderBase * 2 + 2;
  return transformAt(depth).mapRect(restRect().adjusted(-border, -border, border, border)).toAlignedRect();
}

// The part of the face at `depth` that is surely opaque, in whole pixels: inside its border and
// off its rounded corners. The faces behind need not be drawn there.
QRegion SwipeDeck::coverAt(int depth) const {
  const QRectF rest = restRect();
  const double inset = _m.borderBase * 2 + 2;
  const QTransform t = transformAt(depth);
  QRegion cover;
  // Two boxes make a cross that leaves out the rounded corners: the first gives up the radius at
  // left and right, the second at top and bottom.
  for (const QRectF& part :
       {rest.adjusted(_m.radius, inset, -_m.radius, -inset), rest.adjusted(inset, _m.radius, -inset, -_m.radius)}) {
    cover += swipeDeckInscribed(part, t);
  }
  return cover;
}

void SwipeDeck::paintEvent(QPaintEvent* event) {
  if (_canvas) return;
  QPainter p(this);
  paintFaces(p, event->region());
}

// First walks from front to back to find where each face can be seen, then paints from back to
// front, so the soft edges of a face blend with what is behind it.
void SwipeDeck::paintFaces(QPainter& p, const QRegion& region) const {
  if (_faces.empty()) return;
  // Each face is drawn only where no face in front of it hides it.
  const int count = int(_faces.size());
  std::vector<QRegion> shown(_faces.size());
  QRegion hidden;
  for (int depth = 0; depth < count; ++depth) {
    shown[std::size_t(depth)] = region.intersected(boundsAt(depth)) - hidden;
    // coverAt has to stay on the small side: a pixel counted as covered that is not opaque would
    // show the background instead of the face behind. The last face has nothing behind it, so its
    // cover is not asked for.
    if (depth + 1 < count) hidden += coverAt(depth);
  }
  const QTransform base = p.transform();
  // The pictures' clear rims smooth their turned edges; edge antialiasing would only cost time.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QColor surface = AppPalette::of(this).surface;
  for (int depth = count - 1; depth >= 0; --depth) {
    const QRegion& area = shown[std::size_t(depth)];
    if (area.isEmpty()) continue;
    const QTransform t = transformAt(depth);
    const std::vector<Piece> pieces = piecesOf(_faces[std::size_t(depth)], depth == 0, t);
    // In bands of a few rows: the raster engine hands larger fills to worker threads, and waking
    // them costs a frame more than the few pixels save, the more so on a busy machine.
    const QRect box = area.boundingRect();
    // A part 100 rows high takes three bands, starting at 0, 40 and 80; the intersection cuts the
    // last one down to 20 rows.
    for (int top = box.top(); top <= box.bottom(); top += kSwipeDeckBand) {
      const QRect rows(box.left(), top, box.width(), kSwipeDeckBand);
      const QRegion band = area.intersected(rows);
      if (band.isEmpty()) continue;
      // A clip region is read in the painter's current coordinates. The band is in deck
      // coordinates, so the face's transform may be set only after the clip.
      p.setTransform(base);
      p.setClipRegion(band);
      // The face's transform applies first and the painter's own, such as the canvas's shift to
      // the deck, second.
      p.setTransform(t * base);
      for (const Piece& piece : pieces) {
        if (!piece.device.intersects(rows)) continue;
        // A piece without a picture is the flat middle of the face.
        if (!piece.picture) {
          p.fillRect(piece.target, surface);
          continue;
        }
        p.setOpacity(piece.opacity);
        p.drawPixmap(piece.target, *piece.picture, piece.source);
      }
      // The pill can be the last piece and is drawn partly see-through; the next fill must not
      // take over its opacity.
      p.setOpacity(1);
    }
  }
}

// A face as drawn: the flat middle is one fill; only its edges and corners, where it has text,
// its border and its hint come from pictures, so a turned face fetches few of its pixels.
std::vector<SwipeDeck::Piece> SwipeDeck::piecesOf(const Face& face, bool front, const QTransform& t) const {
  const std::optional<SortAction> leaning = front ? lean() : std::nullopt;
  const double shown = front ? progress() : 0.0;
  // A still face needs a single picture with the plain border already in it. As soon as the front
  // one leans or progresses, it uses the borderless body and gets a ring on top, so two borders
  // are not drawn over each other.
  const bool resting = !leaning && shown == 0;
  const QPixmap& picture = resting ? restingOf(face) : bodyOf(face);
  const QRectF rest = restRect();
  // The pictures have a clear rim around the face, so their corner lies that far outside the
  // resting place.
  const QPointF corner = rest.topLeft() - QPointF(_m.rim, _m.rim);
  // The pieces point into the face's pictures, _rings and _pill, and hold until one of those is
  // redrawn. paintFaces draws each list before it asks for the next.
  std::vector<Piece> pieces;
  const auto add = [&](const QPixmap* pixmap, const QRectF& target, const QRectF& source, double opacity) {
    pieces.push_back({pixmap, target, source, opacity, t.mapRect(target).toAlignedRect().adjusted(-1, -1, 1, 1)});
  };
  // Inside the edges' pieces, which cover its unsmoothed outline.
  const double flat = _m.radius + 1;
  // The fill starts 4 inside the left and right edges and radius + 1 below the top, while the
  // strips reach 8 and radius + 4 inwards. The overlap keeps gaps from opening when the face is
  // turned.
  add(nullptr, rest.adjusted(4, flat, -4, -flat), {}, 1);
  const double ratio = picture.devicePixelRatio();
  const double width = rest.width() + 2 * _m.rim;
  const double height = rest.height() + 2 * _m.rim;
  const double band = _m.rim + _m.radius + 4;
  const double side = _m.rim + 8;
  std::vector<QRectF> parts{{0, 0, width, band},
                            {0, height - band, width, band},
                            {0, band, side, height - 2 * band},
                            {width - side, band, side, height - 2 * band}};
  // The boxes with text are stored in face coordinates and the picture starts one rim earlier.
  // They come after the fill, which would otherwise cover the text.
  for (const QRectF& inked : face.inked) parts.push_back(inked.translated(_m.rim, _m.rim));
  for (const QRectF& part : parts) {
    // The target is in logical units and the source in the picture's own pixels: at ratio 2, a
    // part of 50 by 20 at (0, 10) reads 100 by 40 pixels from (0, 20).
    add(&picture, part.translated(corner), QRectF(part.topLeft() * ratio, part.size() * ratio), 1);
  }
  if (resting) return pieces;

  const Ring& ring = ringOf(shown, leaning && shown > _m.accentFrom);
  for (std::size_t i = 0; i < ring.strips.size(); ++i) {
    const QPixmap& strip = ring.strips[i];
    add(&strip, QRectF(corner + ring.at[i], strip.deviceIndependentSize()), QRectF(strip.rect()), 1);
  }
  // The progress doubles as the pill's opacity, so the hint grows clearer the further the card is
  // dragged.
  if (leaning && shown > _m.hintFrom) {
    const Pill& pill = pillOf(*leaning);
    add(&pill.picture, QRectF(rest.topLeft() + pill.at, pill.picture.deviceIndependentSize()),
        QRectF(pill.picture.rect()), shown);
  }
  return pieces;
}

// A face's fill and text at rest, drawn once per size, pixel ratio and palette: a frame then
// only moves the picture and draws the border and the hint.
const QPixmap& SwipeDeck::bodyOf(const Face& face) const {
  const AppPalette& palette = AppPalette::of(this);
  const QRectF rest(QPointF(_m.rim, _m.rim), restRect().size());
  const double ratio = devicePixelRatioF();
  // The text is not in the key: each picture belongs to one face, and setCards passes it on only
  // between faces that show the same. The line breaks follow the width, which is in it.
  const QString key = QStringLiteral("%1x%2@%3:%4%5%6")
                          .arg(rest.width())
                          .arg(rest.height())
                          .arg(ratio)
                          .arg(palette.surface.rgba())
                          .arg(palette.ink.rgba())
                          .arg(palette.muted.rgba());
  if (face.bodyKey == key) return face.body;
  face.bodyKey = key;
  face.body = QPixmap((rest.adjusted(-_m.rim, -_m.rim, _m.rim, _m.rim).size() * ratio).toSize());
  face.body.setDevicePixelRatio(ratio);
  face.body.fill(Qt::transparent);
  QPainter p(&face.body);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(palette.surface);
  p.drawRoundedRect(rest, _m.radius, _m.radius);
  // From here on the coordinates are the face's own, which is what piecesOf expects of the inked
  // boxes.
  p.translate(rest.topLeft());
  const double left = _m.padding;
  double y = _m.padding;
  constexpr double spread = 6;  // what glyphs may reach past their lines
  // A redraw at another size puts the text elsewhere, so the old boxes must not stay.
  face.inked.clear();
  const QFont titleFont = swipeDeckTitleFont();
  const QFontMetricsF titleMetrics(titleFont);
  p.setFont(titleFont);
  p.setPen(palette.ink);
  for (const QString& text : face.title) {
    // drawText at a point puts the baseline there, hence the ascent added to the line's top.
    p.drawText(QPointF(left, y + titleMetrics.ascent()), text);
    y += titleMetrics.lineSpacing();
  }
  if (!face.description.isEmpty()) {
    y += _m.descriptionGap;
    const QFont descriptionFont = swipeDeckDescriptionFont(_m);
    const QFontMetricsF descriptionMetrics(descriptionFont);
    const double lineHeight = textPixelSize(_m.description) * _m.descriptionLineHeight;
    // Centres the font in its line: a line height of 24 with a font height of 18 puts 3 above the
    // text.
    const double lead = (lineHeight - descriptionMetrics.height()) / 2;
    p.setFont(descriptionFont);
    p.setPen(palette.muted);
    for (const QString& text : face.description) {
      p.drawText(QPointF(left, y + lead + descriptionMetrics.ascent()), text);
      y += lineHeight;
    }
  }
  // The title and description share one box over the full text width. With no lines at all y has
  // not moved, and no box is added.
  if (y > _m.padding) {
    face.inked.push_back(
        QRectF(QPointF(left, _m.padding), QPointF(rest.width() - left, y)).adjusted(-spread, -spread, spread, spread));
  }
  if (!face.duration.isEmpty()) {
    const QFont small = swipeDeckSmallFont(_m);
    p.setFont(small);
    p.setPen(palette.muted);
    const QFontMetricsF metrics(small);
    // Measured up from the lower edge and independent of the text above: a height of 400, a
    // padding of 24 and a descent of 4 put the baseline at 372.
    const double baseline = rest.height() - _m.padding - metrics.descent();
    p.drawText(QPointF(left, baseline), face.duration);
    face.inked.push_back(
        QRectF(left, baseline - metrics.ascent(), metrics.horizontalAdvance(face.duration), metrics.height())
            .adjusted(-spread, -spread, spread, spread));
  }
  return face.body;
}

const QPixmap& SwipeDeck::restingOf(const Face& face) const {
  // Has to come before the key is built, as bodyOf is what brings bodyKey up to date.
  const QPixmap& body = bodyOf(face);
  const QColor line = AppPalette::of(this).line;
  const QString key = face.bodyKey + QStringLiteral("/%1").arg(line.rgba());
  if (face.restingKey == key) return face.resting;
  face.restingKey = key;
  // Draws the border on a copy, so the body stays borderless for when the face is dragged.
  face.resting = body.copy();
  QPainter p(&face.resting);
  p.setRenderHint(QPainter::Antialiasing);
  strokeBorder(p, QRectF(QPointF(_m.rim, _m.rim), restRect().size()), line, _m.borderBase);
  return face.resting;
}

void SwipeDeck::strokeBorder(QPainter& p, const QRectF& rest, const QColor& line, double width) const {
  p.setPen(QPen(line, width));
  p.setBrush(Qt::NoBrush);
  // The path lies half the line's width inside, so the stroke stays within the face: a width of 2
  // puts it 1 in from the edge.
  p.drawRoundedRect(rest.adjusted(width / 2, width / 2, -width / 2, -width / 2), _m.radius, _m.radius);
}

const SwipeDeck::Ring& SwipeDeck::ringOf(double shown, bool accent) const {
  const AppPalette& palette = AppPalette::of(this);
  const QSizeF rest = restRect().size();
  const double ratio = devicePixelRatioF();
  const QString key = QStringLiteral("%1x%2@%3:%4%5")
                          .arg(rest.width())
                          .arg(rest.height())
                          .arg(ratio)
                          .arg(palette.line.rgba())
                          .arg(palette.accent.rgba());
  // A new size, pixel ratio or colour makes all stored rings useless, so they go together.
  if (key != _ringsKey) {
    _rings.clear();
    _ringsKey = key;
  }
  // A progress of 0.5 gives step 12, and so does 0.51, so small moves reuse a ring. The id is then
  // 24, or 25 with the accent; at most 50 rings are kept for one key.
  const int step = int(std::lround(std::clamp(shown, 0.0, 1.0) * kSwipeDeckRingSteps));
  const int id = 2 * step + (accent ? 1 : 0);
  if (const auto it = _rings.find(id); it != _rings.end()) return it->second;

  const double q = double(step) / kSwipeDeckRingSteps;
  // The accent border also gains strength with progress: at half way its opacity is 0.25 + 0.75 *
  // 0.5 = 0.625.
  const QColor line = accent ? withOpacity(palette.accent, 0.25 + 0.75 * q) : palette.line;
  QImage image((QSizeF(rest.width() + 2 * _m.rim, rest.height() + 2 * _m.rim) * ratio).toSize(),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    strokeBorder(p, QRectF(QPointF(_m.rim, _m.rim), rest), line, _m.borderBase * (1 + q));
  }
  // The rows of the corners, and the columns of the straight sides between them.
  const int w = image.width();
  const int h = image.height();
  // Limited to half the height, as the side limit is to half the width, so opposite strips do not
  // overlap on a very small face.
  const int band = std::min(h / 2, int(std::ceil((_m.rim + _m.radius + 1) * ratio)));
  const int side = std::min(w / 2, int(std::ceil((_m.rim + 2 * _m.borderBase + 1) * ratio)));
  const std::array<QRect, 4> cuts{QRect(0, 0, w, band), QRect(0, h - band, w, band), QRect(0, band, side, h - 2 * band),
                                  QRect(w - side, band, side, h - 2 * band)};
  Ring ring;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    // Only the four strips are kept. The empty middle of the image is neither stored nor blended
    // in each frame.
    ring.strips[i] = QPixmap::fromImage(image.copy(cuts[i]));
    ring.strips[i].setDevicePixelRatio(ratio);
    ring.at[i] = QPointF(cuts[i].topLeft()) / ratio;
  }
  return _rings.emplace(id, std::move(ring)).first->second;
}

// The hint pill in face coordinates.
QRectF SwipeDeck::pillRect(SortAction action) const {
  const QFontMetricsF metrics(swipeDeckPillFont(_m));
  const QSizeF size(metrics.horizontalAdvance(swipeDeckHintText(action)) + 2 * _m.pillPaddingX,
                    metrics.height() + 2 * _m.pillPaddingY);
  // Fixed at the top right of the face, so a longer text grows to the left. showHint adds the
  // resting place's corner to get deck coordinates.
  return {restRect().width() - _m.pillInset - size.width(), _m.pillInset, size.width(), size.height()};
}

// The pill drawn once per action, pixel ratio and palette: a turned face turns the picture rather
// than laying out its text at every angle.
const SwipeDeck::Pill& SwipeDeck::pillOf(SortAction action) const {
  const AppPalette& palette = AppPalette::of(this);
  const QRectF pill = pillRect(action);
  const double ratio = devicePixelRatioF();
  const QString key = QStringLiteral("%1:%2,%3@%4:%5%6")
                          .arg(swipeDeckActionName(action))
                          .arg(pill.left())
                          .arg(pill.top())
                          .arg(ratio)
                          .arg(palette.accent.rgba())
                          .arg(palette.onAccent.rgba());
  // Holds one pill at a time: leaning towards another action redraws it, and going on in the same
  // direction does not.
  if (_pill.key == key) return _pill;
  _pill.key = key;
  // The picture starts on a whole unit and the pill keeps its fraction inside it: a left edge of
  // 210.4 gives 210 less the rim here, and the rim plus 0.4 in `local`.
  _pill.at = QPointF(std::floor(pill.left()) - _m.rim, std::floor(pill.top()) - _m.rim);
  const QRectF local = pill.translated(-_pill.at);
  _pill.picture =
      QPixmap((QSizeF(std::ceil(local.right()) + _m.rim, std::ceil(local.bottom()) + _m.rim) * ratio).toSize());
  _pill.picture.setDevicePixelRatio(ratio);
  _pill.picture.fill(Qt::transparent);
  QPainter p(&_pill.picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(palette.accent);
  p.drawRoundedRect(local, local.height() / 2, local.height() / 2);
  p.setFont(swipeDeckPillFont(_m));
  p.setPen(palette.onAccent);
  p.drawText(local, Qt::AlignCenter, swipeDeckHintText(action));
  return _pill;
}

// Turns the handle's mouse events into onPanStart, onPanMove and onPanEnd. Mouse presses, moves
// and releases on the handle are consumed even when they start or move nothing, so they do not
// reach the widgets beneath.
bool SwipeDeck::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _handle) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Another button, a second press during a pan, or a deck that may not pan now leaves the
      // state untouched.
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
      // The release can be at a new position, so the last stretch is passed on before the pan
      // ends.
      const QPointF delta = _pan.move(mouse->globalPosition(), qint64(mouse->timestamp()));
      if (!delta.isNull()) onPanMove(delta);
      _pan.release(mouse->globalPosition(), qint64(mouse->timestamp()));
      // Cleared before onPanEnd: if that hides the handle, the Hide case below finds no pan and
      // does not end it a second time.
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
