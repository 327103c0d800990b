#include "app/screens/today/day_arc.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/screens/today/day_view_model.h"
#include "app/screens/today/timeline_block.h"
#include "app/services/day_arc.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/glass/region_blit.h"
#include "app/widgets/motion/tween.h"
#include "app/widgets/text/plain_label.h"

namespace quorvel {

namespace {

using namespace std::chrono_literals;

struct DayArcMetrics {
  double space = 10;  // below the card
  double radius = 14;
  double track = 8;
  double busy = 6;
  double windowOpacity = 0.7;
  double busyOpacity = 0.65;
  double labelLane = -1.7;
  TextStyle label = TextStyle::captionTiny;
  double cut = 2.5;  // the ring of sky around a bead
  double doneOpacity = 0.35;
  double checkStroke = 1.6;
  double checkOpacity = 0.7;
  double sunHalo = 15;
  double sunRing = 9.5;
  double sunCore = 6.5;
  double sunHaloOpacity = 0.16;
  double captionLift = 46;  // the caption's top above the centre
  double captionGap = 2;
  TextStyle small = TextStyle::caption;
  std::chrono::milliseconds reveal = 1100ms;
  std::chrono::milliseconds glide = 700ms;
};

constexpr DayArcMetrics kDayArc;

const QEasingCurve& dayArcRevealCurve() {
  static const QEasingCurve curve = motion::cubic(0.215, 0.61, 0.355, 1.0);
  return curve;
}
const QEasingCurve& dayArcGlideCurve() {
  static const QEasingCurve curve = motion::cubic(0.42, 0.0, 0.58, 1.0);
  return curve;
}
const QEasingCurve& dayArcPopCurve() {
  static const QEasingCurve curve = motion::cubic(0.175, 0.885, 0.32, 1.275);
  return curve;
}

PlainColor dayArcPlain(const QColor& color) { return PlainColor::fromArgb(color.rgba()); }

}  // namespace

// The painted card: sky, track, window, busy stretches, hour labels, beads and sun. What it paints
// is worked out when the day or the size changes. All but the sun is kept as one picture, made
// again only when what it shows changes (the reveal's frames, a new day, the sky of another
// minute); the sun is a small sprite over it, so its glide repaints only the square it crosses.
// The strokes and labels are kept apart from the sky as a picture of their own: an evening's sky,
// which changes colour most minutes, is laid again under them without drawing a curve.
class DayArcCanvas final : public QWidget {
public:
  struct Bead {
    double fraction = 0;  // of the block's middle minute
    QPointF center;
    double radius = 0;  // fully grown
    QColor color;
    bool done = false;
    bool operator==(const Bead& o) const {
      return fraction == o.fraction && center == o.center && radius == o.radius && color == o.color && done == o.done;
    }
  };
  // A picture and the colours and scale it was made for.
  struct Sprite {
    QImage image;
    QColor sky;
    QColor ink;
    qreal ratio = 0;
    bool fits(const QColor& s, const QColor& i, qreal r) const {
      return !image.isNull() && sky == s && ink == i && ratio == r;
    }
  };

  DayArcCanvas(std::function<void(QPointF)> tapped, std::function<void(const PlacedBlock&)> pressed, QWidget* parent)
      : QWidget(parent),
        _tapped(std::move(tapped)),
        _press(std::move(pressed)),
        _reveal(new Tween(this)),
        _sun(new Tween(this, -1)) {
    setObjectName(QStringLiteral("day-arc-canvas"));
    // Its beads read as the day's blocks, each pressed as a tap on it.
    setAccessibleRole(this, QAccessible::List);
    setAccessibleName(QStringLiteral("Blokken van de dag"));
    connect(_reveal, &Tween::changed, this, [this] {
      _inkStale = true;
      update();
    });
    _sun->setUpdatesOwner(false);
    connect(_sun, &Tween::changed, this, [this] { moveSun(); });
  }

  void setDay(const DayModel* model, const DayArcFacts& facts) {
    std::optional<AvailabilityWindow> window = model ? model->window : std::nullopt;
    std::vector<MinuteInterval> busy = model ? model->busy : std::vector<MinuteInterval>{};
    const bool allDone = model && model->arcDone;
    _blocks.clear();
    if (model) {
      for (const PlacedBlock& block : model->layout.blocks) {
        if (block.card) _blocks.push_back(block);
      }
    }
    std::stable_sort(_blocks.begin(), _blocks.end(),
                     [](const PlacedBlock& a, const PlacedBlock& b) { return a.start < b.start; });
    _colors.clear();
    for (const PlacedBlock& block : _blocks)
      _colors.push_back({boardColorOf(block.card->boardColor()), isDone(*block.card)});
    const bool same = window == _window && busy == _busy && allDone == _allDone && beadsFor(_geometry) == _beads;
    _window = window;
    _busy = std::move(busy);
    _allDone = allDone;
    const int skyMinute = facts.skyMinute;
    const bool skyChanged = skyMinute != _skyMinute && skyAt(skyMinute) != skyAt(_skyMinute);
    _skyMinute = skyMinute;
    // A minute that changes nothing one can see repaints nothing; one that changes only the sky
    // lays the kept strokes on it again.
    if (same) {
      readBeads();  // a title may have changed under the same bead
      if (skyChanged) update();
      return;
    }
    layOut();
  }

  // The reveal plays again from 0 with the sun in place, or the sun glides to its new target.
  void play(const DayArcMotionStep& step) {
    if (step.restartReveal) {
      _sun->set(step.sunTarget);
      _reveal->run(0, 1, kDayArc.reveal, dayArcRevealCurve());
      _inkStale = true;
      update();
    } else if (step.glideSun) {
      // The sprite stands on whole pixels: a glide of at most one (a minute moves the sun about
      // one) would show a single step after waking for every frame of it, so it takes that step now.
      const qreal ratio = devicePixelRatioF();
      const QPointF from = _sun->value() >= 0 ? sunCorner(_sun->value(), ratio) : QPointF();
      const QPointF to = step.sunTarget >= 0 ? sunCorner(step.sunTarget, ratio) : QPointF();
      const QPointF moved = (to - from) * ratio;
      if (_sun->value() >= 0 && step.sunTarget >= 0 && !_sun->isRunning() &&
          std::max(std::abs(moved.x()), std::abs(moved.y())) <= 1.0) {
        _sun->set(step.sunTarget);
      } else {
        _sun->to(step.sunTarget, kDayArc.glide, dayArcGlideCurve());
      }
    }
  }

  const DayArcGeometry& geometry() const { return _geometry; }

protected:
  void resizeEvent(QResizeEvent*) override { layOut(); }

  void changeEvent(QEvent* event) override {
    // A new theme: the picture is made again in its colours at the next paint.
    if (event->type() == QEvent::PaletteChange) _inkStale = true;
    QWidget::changeEvent(event);
  }

  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    _pressed = event->button() == Qt::LeftButton;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool tap = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    _pressed = false;
    if (tap) _tapped(event->position());
  }

  void paintEvent(QPaintEvent* event) override {
    const AppPalette& palette = AppPalette::of(this);
    const QColor sky = skyAt(_skyMinute);
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    const bool inkStale = _inkStale || _ink.size() != pixels || _inkColors != inkColors(palette);
    if (inkStale) paintInk(palette, ratio, pixels);
    if (inkStale || _layer.size() != pixels || _layer.devicePixelRatio() != ratio || _layerSky != sky)
      paintLayer(palette, sky, ratio, pixels);
    QPainter p(this);
    blitRegion(p, event->region(), _layer, QPoint(0, 0));
    const double sun = _sun->value();
    if (sun < 0 || sun > 1) return;
    if (!event->region().intersects(sunSquare(sun, ratio))) return;
    p.drawImage(sunCorner(sun, ratio), sunSprite(palette, sky, ratio).image);
  }

private:
  QColor skyAt(int minute) const {
    const AppPalette& palette = AppPalette::of(this);
    return QColor::fromRgba(skyColor({dayArcPlain(palette.surface), dayArcPlain(palette.accentSoft),
                                      dayArcPlain(palette.accent), dayArcPlain(palette.muted)},
                                     minute)
                                .argb());
  }

  static std::vector<QRgb> inkColors(const AppPalette& palette) {
    return {palette.line.rgba(), palette.accent.rgba(), palette.accentSoft.rgba(), palette.muted.rgba(),
            palette.ink.rgba()};
  }

  // The track, window, busy stretches and hour labels at the reveal shown now, on no sky: the
  // picture is kept in device pixels and laid on the sky whole. Translucent strokes go on through
  // a scratch picture, so nothing here waits for Qt's thread pool.
  void paintInk(const AppPalette& palette, qreal ratio, QSize pixels) {
    const DayArcMetrics& m = kDayArc;
    const double reveal = _reveal->value();
    if (_ink.size() != pixels) _ink = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    _ink.fill(Qt::transparent);
    _inkStale = false;
    _inkColors = inkColors(palette);
    QPainter p(&_ink);
    p.scale(ratio, ratio);
    p.setRenderHint(QPainter::Antialiasing);
    stroke(p, 0, reveal, palette.line, m.track);
    if (_window) {
      const double from = arcFraction(_window->start);
      const double to = std::min(arcFraction(_window->end), reveal);
      if (_allDone) {
        stroke(p, from, to, palette.accent, m.track);
      } else if (to > from) {
        paintWithOpacity(p, _scratch, m.windowOpacity,
                         [&](QPainter& s) { stroke(s, from, to, palette.accentSoft, m.track); });
      }
    }
    const bool anyBusy = std::any_of(_busy.begin(), _busy.end(), [&](const MinuteInterval& b) {
      return std::min(arcFraction(b.second), reveal) > arcFraction(b.first);
    });
    if (anyBusy) {
      paintWithOpacity(p, _scratch, m.busyOpacity, [&](QPainter& s) {
        for (const auto& [start, end] : _busy)
          stroke(s, arcFraction(start), std::min(arcFraction(end), reveal), palette.muted, m.busy);
      });
    }

    p.setPen(palette.muted);
    p.setFont(textFont(m.label));
    static const std::pair<double, const char*> kLabels[] = {
        {0.0, "06"}, {1.0 / 3, "12"}, {2.0 / 3, "18"}, {1.0, "24"}};
    for (const auto& [fraction, text] : kLabels) {
      if (reveal < fraction) continue;
      const QPointF at = _geometry.point(fraction, m.labelLane);
      p.drawText(QRectF(at.x() - 15, at.y() - 8, 30, 16), Qt::AlignCenter, QString::fromLatin1(text));
    }
  }

  // Everything but the sun: the sky, the kept strokes over it and the beads, which stand on their
  // ring of sky and are drawn in opaque colours.
  void paintLayer(const AppPalette& palette, const QColor& sky, qreal ratio, QSize pixels) {
    const DayArcMetrics& m = kDayArc;
    const double reveal = _reveal->value();
    if (_layer.size() != pixels) _layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    _layer.setDevicePixelRatio(ratio);
    _layer.fill(Qt::transparent);
    _layerSky = sky;
    QPainter p(&_layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(rect()), m.radius, m.radius);
    // One copy of the whole picture, pixel for pixel.
    p.save();
    p.resetTransform();
    p.drawImage(QPoint(0, 0), _ink);
    p.restore();

    _sprites.resize(_beads.size());
    for (std::size_t i = 0; i < _beads.size(); ++i) {
      const Bead& bead = _beads[i];
      const double pop = std::clamp((reveal - 0.8 * bead.fraction) / 0.2, 0.0, 1.0);
      if (pop <= 0) continue;
      if (pop < 1) {
        paintBead(p, bead.center, bead.radius * motion::ease(dayArcPopCurve(), pop), bead, sky, palette.ink);
        continue;
      }
      // The grown bead as an image, for the frames after its pop: putting it down costs far less
      // than its antialiased discs.
      const double reach = bead.radius + m.cut + 1;
      Sprite& sprite = _sprites[i];
      if (!sprite.fits(sky, palette.ink, ratio)) {
        const int edge = int(std::ceil(2 * reach * ratio));
        sprite = {QImage(edge, edge, QImage::Format_ARGB32_Premultiplied), sky, palette.ink, ratio};
        sprite.image.setDevicePixelRatio(ratio);
        sprite.image.fill(Qt::transparent);
        QPainter s(&sprite.image);
        s.setRenderHint(QPainter::Antialiasing);
        s.setPen(Qt::NoPen);
        paintBead(s, QPointF(reach, reach), bead.radius, bead, sky, palette.ink);
      }
      p.drawImage(QPointF(std::round(bead.center.x() - reach), std::round(bead.center.y() - reach)), sprite.image);
    }
  }

  // A bead of radius r at c: a ring of sky that cuts the lines under it, the disc, and a check
  // mark on a completed card. The completed disc and its mark stand on that opaque ring, so their
  // opacity is mixed into their colours: the same pixels, painted without a translucent fill.
  static void paintBead(QPainter& p, QPointF c, double r, const Bead& bead, const QColor& sky, const QColor& ink) {
    const DayArcMetrics& m = kDayArc;
    p.setBrush(sky);
    p.drawEllipse(c, r + m.cut, r + m.cut);
    const QColor disc = bead.done ? lerpColor(sky, bead.color, m.doneOpacity) : bead.color;
    p.setBrush(disc);
    p.drawEllipse(c, r, r);
    if (!bead.done) return;
    QPainterPath check;
    check.moveTo(c.x() - 0.45 * r, c.y());
    check.lineTo(c.x() - 0.1 * r, c.y() + 0.4 * r);
    check.lineTo(c.x() + 0.5 * r, c.y() - 0.35 * r);
    p.strokePath(check,
                 QPen(lerpColor(disc, ink, m.checkOpacity), m.checkStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }

  // The sun's halo, ring and core, made once per sky, accent and scale.
  const Sprite& sunSprite(const AppPalette& palette, const QColor& sky, qreal ratio) {
    const DayArcMetrics& m = kDayArc;
    if (_sunSprite.fits(sky, palette.accent, ratio)) return _sunSprite;
    const double reach = m.sunHalo + 1;
    const int edge = int(std::ceil(2 * reach * ratio));
    _sunSprite = {QImage(edge, edge, QImage::Format_ARGB32_Premultiplied), sky, palette.accent, ratio};
    QImage& image = _sunSprite.image;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF at(reach, reach);
    QImage scratch;
    paintWithOpacity(p, scratch, m.sunHaloOpacity, [&](QPainter& s) {
      s.setPen(Qt::NoPen);
      s.setBrush(palette.accent);
      s.drawEllipse(at, m.sunHalo, m.sunHalo);
    });
    p.setBrush(sky);
    p.drawEllipse(at, m.sunRing, m.sunRing);
    p.setBrush(palette.accent);
    p.drawEllipse(at, m.sunCore, m.sunCore);
    return _sunSprite;
  }

  // Where the sun's sprite stands at `fraction`, on whole device pixels, and the square it covers.
  QPointF sunCorner(double fraction, qreal ratio) const {
    const double reach = kDayArc.sunHalo + 1;
    const QPointF at = _geometry.point(fraction);
    return {std::round((at.x() - reach) * ratio) / ratio, std::round((at.y() - reach) * ratio) / ratio};
  }
  QRect sunSquare(double fraction, qreal ratio) const {
    const double edge = std::ceil(2 * (kDayArc.sunHalo + 1) * ratio) / ratio;
    return QRectF(sunCorner(fraction, ratio), QSizeF(edge, edge)).toAlignedRect();
  }

  void moveSun() {
    const double sun = _sun->value();
    const QRect next = sun >= 0 && sun <= 1 ? sunSquare(sun, devicePixelRatioF()) : QRect();
    if (next == _sunRect) return;
    // One rectangle around both places: the copy from the picture stays one rectangle.
    update(_sunRect.isNull() ? next : next.isNull() ? _sunRect : _sunRect.united(next));
    _sunRect = next;
  }

  std::vector<Bead> beadsFor(const DayArcGeometry& geometry) const {
    std::vector<Bead> beads;
    beads.reserve(_blocks.size());
    for (size_t i = 0; i < _blocks.size(); ++i) {
      const PlacedBlock& block = _blocks[i];
      beads.push_back({arcFraction(beadMidMinute(block)), beadCenter(geometry, block), beadRadius(block),
                       _colors[i].first, _colors[i].second});
    }
    return beads;
  }

  void readBeads() {
    std::vector<AccessibleItem> items;
    items.reserve(_beads.size());
    for (std::size_t i = 0; i < _beads.size() && i < _blocks.size(); ++i) {
      const PlacedBlock& block = _blocks[i];
      const Bead& bead = _beads[i];
      const double reach = bead.radius + kDayArc.cut;
      const QRect around = QRectF(bead.center - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect();
      items.push_back({.name = timelineBlockReading(titleOf(*block.card), block.start, block.end - block.start),
                       .role = QAccessible::ListItem,
                       .rect = around & rect(),
                       .pressable = true,
                       .checked = bead.done});
    }
    setAccessibleItems(this, std::move(items), [this](int index) {
      if (index < 0 || std::size_t(index) >= _blocks.size()) return;
      const PlacedBlock block = _blocks[std::size_t(index)];  // the press may give the arc a new day
      _press(block);
    });
  }

  void layOut() {
    _geometry = DayArcGeometry(width(), height());
    _beads = beadsFor(_geometry);
    readBeads();
    _sprites.assign(_beads.size(), {});
    _inkStale = true;
    const double sun = _sun->value();
    _sunRect = sun >= 0 && sun <= 1 ? sunSquare(sun, devicePixelRatioF()) : QRect();
    update();
  }

  // The arc from fraction a to b, with round ends.
  void stroke(QPainter& p, double a, double b, const QColor& color, double width) const {
    if (b <= a) return;
    const QPointF c = _geometry.center();
    const QRectF box(c.x() - _geometry.radiusX(), c.y() - _geometry.radiusY(), 2 * _geometry.radiusX(),
                     2 * _geometry.radiusY());
    QPainterPath path;
    path.arcMoveTo(box, 180 - a * 180);
    path.arcTo(box, 180 - a * 180, -(b - a) * 180);
    p.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::RoundCap));
  }

  std::function<void(QPointF)> _tapped;
  std::function<void(const PlacedBlock&)> _press;
  Tween* _reveal;
  Tween* _sun;
  DayArcGeometry _geometry{0};
  std::optional<AvailabilityWindow> _window;
  std::vector<MinuteInterval> _busy;
  bool _allDone = false;
  int _skyMinute = 720;
  std::vector<PlacedBlock> _blocks;  // by start; they point into the day's model, which the arc keeps
  std::vector<std::pair<QColor, bool>> _colors;
  std::vector<Bead> _beads;
  std::vector<Sprite> _sprites;  // one per bead
  QImage _ink;                   // device pixels, no ratio: laid on with one copy
  bool _inkStale = true;
  std::vector<QRgb> _inkColors;
  QImage _layer;
  QColor _layerSky;
  QImage _scratch;
  Sprite _sunSprite;
  QRect _sunRect;
  bool _pressed = false;
};

DayArc::DayArc(ScreenContext& context, std::function<void(const UpcomingCard&)> onOpen, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _onOpen(std::move(onOpen)),
      _canvas(new DayArcCanvas([this](QPointF at) { tapped(at); }, [this](const PlacedBlock& block) { open(block); },
                               this)),
      _big(new PlainLabel(QString(), TextStyle::headlineMedium, Tone::ink, this)),
      _small(new PlainLabel(QString(), TextStyle::small, Tone::muted, this)) {
  setObjectName(QStringLiteral("day-arc"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedHeight(int(kArcHeight + kDayArc.space));
  _big->setObjectName(QStringLiteral("day-arc-big"));
  _small->setObjectName(QStringLiteral("day-arc-small"));
  _small->setFont(textFont(kDayArc.small));
  for (PlainLabel* label : {_big, _small}) {
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

DayArc::~DayArc() = default;

QSize DayArc::sizeHint() const { return {600, int(kArcHeight + kDayArc.space)}; }

void DayArc::setDay(const QDateTime& date, const QDateTime& now, std::shared_ptr<const DayModel> model) {
  _model = std::move(model);
  const int nowMinute = localWall(now).minute;
  const bool today = _model ? _model->isToday : localWall(now).date == date.date();
  static const std::vector<PlacedBlock> noBlocks;
  static const std::vector<MinuteInterval> noBusy;
  const DayArcFacts facts =
      dayArcFacts(nowMinute, today, _model ? _model->layout.blocks : noBlocks, _model ? _model->busy : noBusy,
                  _model ? _model->window : std::nullopt, _model && _model->arcDone,
                  _model ? _model->agenda.openCount : 0, !_model || _model->arcAllTicked);
  _big->setText(facts.caption.headline);
  _small->setText(facts.caption.subline);
  placeCaption();
  _canvas->setDay(_model.get(), facts);
  _canvas->play(_motion.update(date.date(), _model && _model->arcDone, facts.sun));
}

void DayArc::resizeEvent(QResizeEvent*) {
  _canvas->setGeometry(0, 0, width(), int(kArcHeight));
  placeCaption();
}

void DayArc::placeCaption() {
  const double top = DayArcGeometry(width()).center().y() - kDayArc.captionLift;
  const int bigHeight = _big->sizeHint().height();
  // Each line only as wide as its text: the sun's square, painted again every minute, then
  // reaches no label, which would shape its whole text again for those few pixels.
  // A width of the card's parity keeps the centred text exactly where the card's width puts it.
  const auto place = [this](PlainLabel* label, int y, int height) {
    int w = std::min(width(), label->sizeHint().width());
    if ((width() - w) % 2) ++w;
    label->setGeometry((width() - w) / 2, y, w, height);
  };
  place(_big, int(std::lround(top)), bigHeight);
  place(_small, int(std::lround(top + bigHeight + kDayArc.captionGap)), _small->sizeHint().height());
}

void DayArc::tapped(QPointF at) {
  if (!_model || !_onOpen) return;
  const PlacedBlock* block = beadAt(_canvas->geometry(), at, _model->layout.blocks);
  if (block) open(*block);
}

void DayArc::open(const PlacedBlock& block) {
  if (!block.card || !_onOpen) return;
  const UpcomingCard card = *block.card;  // the callback may replace the model
  _onOpen(card);
}

}  // namespace quorvel
