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
#include "app/services/day_arc.h"
#include "app/services/local_time.h"
#include "app/services/record_facts.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/tween.h"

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
// is worked out when the day or the size changes; a frame reads only the two animated values.
class DayArcCanvas final : public QWidget {
public:
  struct Bead {
    double fraction = 0;  // of the block's middle minute
    QPointF center;
    double radius = 0;  // fully grown
    QColor color;
    bool done = false;
    // The grown bead as an image, for the frames after its pop: putting it down costs far less
    // than its antialiased discs.
    QImage sprite;
    QColor spriteSky;
    QColor spriteInk;
  };

  DayArcCanvas(std::function<void(QPointF)> tapped, QWidget* parent)
      : QWidget(parent), _tapped(std::move(tapped)), _reveal(new Tween(this)), _sun(new Tween(this, -1)) {
    setObjectName(QStringLiteral("day-arc-canvas"));
    connect(_reveal, &Tween::changed, this, qOverload<>(&QWidget::update));
    connect(_sun, &Tween::changed, this, qOverload<>(&QWidget::update));
  }

  void setDay(const DayModel* model, const DayArcFacts& facts) {
    _window = model ? model->window : std::nullopt;
    _busy = model ? model->busy : std::vector<MinuteInterval>{};
    _allDone = model && model->arcDone;
    _skyMinute = facts.skyMinute;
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
    layOut();
  }

  // The reveal plays again from 0 with the sun in place, or the sun glides to its new target.
  void play(const DayArcMotionStep& step) {
    if (step.restartReveal) {
      _sun->set(step.sunTarget);
      _reveal->run(0, 1, kDayArc.reveal, dayArcRevealCurve());
    } else if (step.glideSun) {
      _sun->to(step.sunTarget, kDayArc.glide, dayArcGlideCurve());
    }
    update();
  }

  const DayArcGeometry& geometry() const { return _geometry; }

protected:
  void resizeEvent(QResizeEvent*) override { layOut(); }

  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    _pressed = event->button() == Qt::LeftButton;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool tap = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    _pressed = false;
    if (tap) _tapped(event->position());
  }

  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    const DayArcMetrics& m = kDayArc;
    const QColor sky = QColor::fromRgba(skyColor({dayArcPlain(palette.surface), dayArcPlain(palette.accentSoft),
                                                  dayArcPlain(palette.accent), dayArcPlain(palette.muted)},
                                                 _skyMinute)
                                            .argb());
    const double reveal = _reveal->value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(rect()), m.radius, m.radius);

    stroke(p, 0, reveal, palette.line, m.track);
    if (_window) {
      stroke(p, arcFraction(_window->start), std::min(arcFraction(_window->end), reveal),
             _allDone ? palette.accent : withOpacity(palette.accentSoft, m.windowOpacity), m.track);
    }
    for (const auto& [start, end] : _busy) {
      stroke(p, arcFraction(start), std::min(arcFraction(end), reveal), withOpacity(palette.muted, m.busyOpacity),
             m.busy);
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

    p.setPen(Qt::NoPen);
    for (Bead& bead : _beads) {
      const double pop = std::clamp((reveal - 0.8 * bead.fraction) / 0.2, 0.0, 1.0);
      if (pop <= 0) continue;
      if (pop < 1) {
        paintBead(p, bead.center, bead.radius * motion::ease(dayArcPopCurve(), pop), bead, sky, palette.ink);
        continue;
      }
      const double reach = bead.radius + m.cut + 1;
      const qreal ratio = devicePixelRatioF();
      if (bead.sprite.isNull() || bead.spriteSky != sky || bead.spriteInk != palette.ink ||
          bead.sprite.devicePixelRatio() != ratio) {
        const int edge = int(std::ceil(2 * reach * ratio));
        bead.sprite = QImage(edge, edge, QImage::Format_ARGB32_Premultiplied);
        bead.sprite.setDevicePixelRatio(ratio);
        bead.sprite.fill(Qt::transparent);
        bead.spriteSky = sky;
        bead.spriteInk = palette.ink;
        QPainter sprite(&bead.sprite);
        sprite.setRenderHint(QPainter::Antialiasing);
        sprite.setPen(Qt::NoPen);
        paintBead(sprite, QPointF(reach, reach), bead.radius, bead, sky, palette.ink);
      }
      p.drawImage(QPointF(std::round(bead.center.x() - reach), std::round(bead.center.y() - reach)), bead.sprite);
    }

    const double sun = _sun->value();
    if (sun >= 0 && sun <= 1) {
      const QPointF at = _geometry.point(sun);
      p.setBrush(withOpacity(palette.accent, m.sunHaloOpacity));
      p.drawEllipse(at, m.sunHalo, m.sunHalo);
      p.setBrush(sky);
      p.drawEllipse(at, m.sunRing, m.sunRing);
      p.setBrush(palette.accent);
      p.drawEllipse(at, m.sunCore, m.sunCore);
    }
  }

private:
  // A bead of radius r at c: a ring of sky that cuts the lines under it, the disc, and a check
  // mark on a completed card.
  static void paintBead(QPainter& p, QPointF c, double r, const Bead& bead, const QColor& sky, const QColor& ink) {
    const DayArcMetrics& m = kDayArc;
    p.setBrush(sky);
    p.drawEllipse(c, r + m.cut, r + m.cut);
    p.setBrush(bead.done ? withOpacity(bead.color, m.doneOpacity) : bead.color);
    p.drawEllipse(c, r, r);
    if (!bead.done) return;
    QPainterPath check;
    check.moveTo(c.x() - 0.45 * r, c.y());
    check.lineTo(c.x() - 0.1 * r, c.y() + 0.4 * r);
    check.lineTo(c.x() + 0.5 * r, c.y() - 0.35 * r);
    p.strokePath(check,
                 QPen(withOpacity(ink, m.checkOpacity), m.checkStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }

  void layOut() {
    _geometry = DayArcGeometry(width(), height());
    _beads.clear();
    _beads.reserve(_blocks.size());
    for (size_t i = 0; i < _blocks.size(); ++i) {
      const PlacedBlock& block = _blocks[i];
      _beads.push_back({arcFraction(beadMidMinute(block)),
                        beadCenter(_geometry, block),
                        beadRadius(block),
                        _colors[i].first,
                        _colors[i].second,
                        {},
                        {},
                        {}});
    }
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
  bool _pressed = false;
};

DayArc::DayArc(ScreenContext& context, std::function<void(const UpcomingCard&)> onOpen, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _onOpen(std::move(onOpen)),
      _canvas(new DayArcCanvas([this](QPointF at) { tapped(at); }, this)),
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
  _big->setGeometry(0, int(std::lround(top)), width(), bigHeight);
  _small->setGeometry(0, int(std::lround(top + bigHeight + kDayArc.captionGap)), width(), _small->sizeHint().height());
}

void DayArc::tapped(QPointF at) {
  if (!_model || !_onOpen) return;
  const PlacedBlock* block = beadAt(_canvas->geometry(), at, _model->layout.blocks);
  if (!block || !block->card) return;
  const UpcomingCard card = *block->card;  // the callback may replace the model
  _onOpen(card);
}

}  // namespace quorvel
