/*
 * Builds one slide as a vertically centred column and plays its entrance the first time it is
 * shown. Elements passed to enter get an effect and a slot; a single linear tween drives them all,
 * with the slot deciding when each moves. The effects are taken off at the end. The bars grow on a
 * tween of their own, begun by their own show event. Presses over text are kept or passed up to
 * the parent, depending on _takesPointer.
 */
#include "app/screens/review/recap_slide_body.h"

#include "app/screens/review/entrance_effect.h"
#include "app/screens/review/recap_player.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/motion/rolling_number.h"
#include "app/widgets/motion/tween.h"
#include "app/widgets/text/clamped_label.h"
#include "app/widgets/text/plain_label.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

struct RecapSlideBodyMetrics {
  TextStyle title = TextStyle::recapTitle;
  double titleLineHeight = 1.1;
  int titleLines = 4;
  TextStyle number = TextStyle::recapNumber;
  double numberLineHeight = 1.0;
  TextStyle caption = TextStyle::bodyLarge;
  int numberGap = 18;
  int captionGap = 10;
  int barsGap = 28;
  int lineGap = 12;
  int buttonsGap = 30;
  int buttonSpacing = 12;
  int entrance = 1100;         // ms
  int count = 1100;            // ms
  // An element starts a quarter of its own height too low, so tall ones travel further.
  double entranceFrom = 0.25;  // of the element's height
  int outroSlot = 4;
};
constexpr RecapSlideBodyMetrics kRecapSlideBody;

struct RecapBarsMetrics {
  int height = 130;
  double barMax = 90;
  double barMin = 4;
  double barSpace = 7;  // on either side
  double radius = 4;
  int nameGap = 6;
  TextStyle name = TextStyle::labelSmall;
  double otherOpacity = 0.4;
  double otherNameOpacity = 0.65;
  int growBase = 500;  // ms
  int growStep = 90;   // ms per day
};
constexpr RecapBarsMetrics kRecapBars;

const QStringList& recapBarsDayNames() {
  static const QStringList names{QStringLiteral("Ma"), QStringLiteral("Di"), QStringLiteral("Wo"), QStringLiteral("Do"),
                                 QStringLiteral("Vr"), QStringLiteral("Za"), QStringLiteral("Zo")};
  return names;
}

QFont recapBarsNameFont() { return textFont(kRecapBars.name); }

// The outro's buttons: the filled one in the slide's foreground with its label in the accent.
class RecapButtonRow final : public QWidget, public PaletteScope {
public:
  explicit RecapButtonRow(QWidget* parent) : QWidget(parent), PaletteScope(this) {}
  // On the outro the ink is the colour made to stand on the accent, and the accent is the
  // background. Swapping the two keeps the filled button visible there, since accent on accent
  // would vanish.
  const AppPalette& paletteWithin(const AppPalette& outer) const override {
    _within = outer.copyWith({.accent = outer.ink, .onAccent = outer.accent});
    return _within;
  }

private:
  mutable AppPalette _within;
};

}  // namespace

RecapBar::RecapBar(int index, double target, bool highlighted, QWidget* parent)
    : QWidget(parent), _target(target), _highlighted(highlighted) {
  setObjectName(QStringLiteral("recap-bar-") + QString::number(index));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A day without anything keeps a stump of 4. A share of 0.5 gives 49 and the fullest day 94.
double RecapBar::drawnHeight() const { return _shown * kRecapBars.barMax + kRecapBars.barMin; }

void RecapBar::setGrowth(double t) {
  const double shown = _target * t;
  // Bars finish at different times, so one that is fully grown is not repainted while the others
  // go on.
  if (shown == _shown) return;
  _shown = shown;
  update();
}

void RecapBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QColor ink = AppPalette::of(this).ink;
  p.setBrush(_highlighted ? ink : withOpacity(ink, kRecapBars.otherOpacity));
  // A tall name font leaves less room for the bars, so the height is capped at what the widget
  // has.
  const double h = std::min(drawnHeight(), double(height()));
  const QRectF shape(kRecapBars.barSpace, height() - h, width() - 2 * kRecapBars.barSpace, h);
  // Half the height is the most a corner can round: the stump of 4 gets a radius of 2.
  const double radius = std::min(kRecapBars.radius, shape.height() / 2);
  p.drawRoundedRect(shape, radius, radius);
}

RecapBars::RecapBars(const std::array<int, 7>& counts, std::optional<int> highlight, QWidget* parent)
    : QWidget(parent), _highlight(highlight), _growth(new Tween(this, 0.0)) {
  setObjectName(QStringLiteral("recap-bars"));
  setFixedHeight(kRecapBars.height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const int max = *std::max_element(counts.begin(), counts.end());
  for (int i = 0; i < 7; ++i) {
    // Heights are relative to the fullest day: with a maximum of 8, a count of 2 gives 0.25. A
    // week of zeros has no maximum to divide by, so its targets are 0.
    const double target = max > 0 ? double(counts[size_t(i)]) / max : 0.0;
    // An empty highlight equals no index, so then no bar stands out.
    _bars[size_t(i)] = new RecapBar(i, target, highlight == i, this);
  }
  connect(_growth, &Tween::changed, this, [this] { grow(); });
}

// The bars set off together and later days take longer: Monday is done at 500 ms and Sunday, index
// 6, at 1040 ms. At 250 ms Monday is at 0.5.
double RecapBars::growthAt(int index, double ms) {
  return std::clamp(ms / double(kRecapBars.growBase + kRecapBars.growStep * index), 0.0, 1.0);
}

QSize RecapBars::sizeHint() const { return {7 * 40, kRecapBars.height}; }

void RecapBars::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A page can be hidden and shown again; the bars then stay as they are and do not grow anew.
  if (_started) return;
  _started = true;
  const int total = kRecapBars.growBase + kRecapBars.growStep * 6;
  // The value runs linearly from 0 to the total in as many milliseconds, so it is the elapsed time
  // that growthAt expects. The easing is applied later, per bar, in grow.
  _growth->run(0.0, double(total), std::chrono::milliseconds(total), motion::linear());
}

void RecapBars::grow() {
  for (int i = 0; i < 7; ++i)
    _bars[size_t(i)]->setGrowth(motion::ease(motion::easeOutCubic(), growthAt(i, _growth->value())));
}

void RecapBars::resizeEvent(QResizeEvent*) {
  const double nameHeight = QFontMetricsF(recapBarsNameFont()).height();
  const int barsHeight = int(std::floor(height() - kRecapBars.nameGap - nameHeight));
  for (int i = 0; i < 7; ++i) {
    // Both edges are rounded from the full width, so a bar ends exactly where the next begins. At
    // a width of 100 the first two span 0 to 14 and 14 to 29.
    const int left = int(std::lround(width() * i / 7.0));
    const int right = int(std::lround(width() * (i + 1) / 7.0));
    _bars[size_t(i)]->setGeometry(left, 0, right - left, barsHeight);
  }
}

void RecapBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFont font = recapBarsNameFont();
  p.setFont(font);
  const QColor ink = AppPalette::of(this).ink;
  // The same font as in resizeEvent, so the names fill the strip left free below the bars.
  const double nameHeight = QFontMetricsF(font).height();
  for (int i = 0; i < 7; ++i) {
    const QRectF cell(width() * i / 7.0, height() - nameHeight, width() / 7.0, nameHeight);
    p.setPen(_highlight == i ? ink : withOpacity(ink, kRecapBars.otherNameOpacity));
    p.drawText(cell, Qt::AlignCenter, recapBarsDayNames()[i]);
  }
}

RecapSlideBody::RecapSlideBody(const RecapSlide& slide, int index, Actions actions, QWidget* parent)
    : QWidget(parent), _index(index), _actions(std::move(actions)), _entrance(new Tween(this, 0.0)) {
  setObjectName(QStringLiteral("recap-body-") + QString::number(index));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Together with the equal stretch at the end, this centres the content vertically.
  column->addStretch(1);
  addHeadline(slide, column);
  addFigures(slide, column);
  if (slide.kind == RecapKind::outro) addOutroButtons(column);
  column->addStretch(1);
  connect(_entrance, &Tween::changed, this, [this] { showEntranceAt(_entrance->value()); });
}

void RecapSlideBody::addHeadline(const RecapSlide& slide, QVBoxLayout* column) {
  auto* title =
      new ClampedLabel(slide.title, textFont(kRecapSlideBody.title), Tone::ink, kRecapSlideBody.titleLines, this);
  title->setObjectName(QStringLiteral("recap-title"));
  title->setLineHeight(kRecapSlideBody.titleLineHeight);
  column->addWidget(title);
  enter(title, 0);
  _texts.append(title);

  if (slide.value) {
    column->addSpacing(kRecapSlideBody.numberGap);
    // The number is not passed to enter, so it does not fade in with the title and caption; slot 1
    // stays empty.
    auto* number = new RollingNumber(*slide.value, textFont(kRecapSlideBody.number), slide.unit,
                                     std::chrono::milliseconds(kRecapSlideBody.count), std::nullopt, this);
    number->setObjectName(QStringLiteral("recap-number"));
    number->setLineHeight(kRecapSlideBody.numberLineHeight);
    column->addWidget(number, 0, Qt::AlignLeft);
    _texts.append(number);
  }
  if (!slide.caption.isEmpty()) {
    column->addSpacing(kRecapSlideBody.captionGap);
    auto* caption = new PlainLabel(slide.caption, kRecapSlideBody.caption, Tone::muted, this);
    caption->setObjectName(QStringLiteral("recap-caption"));
    caption->setWordWrap(true);
    column->addWidget(caption);
    enter(caption, 2);
    _texts.append(caption);
  }
}

void RecapSlideBody::addFigures(const RecapSlide& slide, QVBoxLayout* column) {
  if (slide.bars) {
    column->addSpacing(kRecapSlideBody.barsGap);
    column->addWidget(new RecapBars(*slide.bars, slide.highlight, this));
  }
  for (int i = 0; i < int(slide.lines.size()); ++i) {
    column->addSpacing(kRecapSlideBody.lineGap);
    auto* line = new PlainLabel(slide.lines[size_t(i)], TextStyle::headlineSmall, Tone::ink, this);
    line->setObjectName(QStringLiteral("recap-item-") + QString::number(i));
    line->setWordWrap(true);
    column->addWidget(line);
    // Lines start at slot 2, the caption's slot. From the fourth line on, slot 5 and up, the start
    // is capped and they come in together.
    enter(line, i + 2);
    _texts.append(line);
  }
}

void RecapSlideBody::addOutroButtons(QVBoxLayout* column) {
  column->addSpacing(kRecapSlideBody.buttonsGap);
  auto* row = new RecapButtonRow(this);
  auto* flow = new FlowLayout(kRecapSlideBody.buttonSpacing, kRecapSlideBody.buttonSpacing, row);
  auto* copy = new Button(ButtonKind::filled, QStringLiteral("Kopieer samenvatting"), row);
  copy->setObjectName(QStringLiteral("recap-copy"));
  copy->setGlyph(Icon::copy);
  auto* done = new Button(ButtonKind::text, QStringLiteral("Sluiten"), row);
  done->setObjectName(QStringLiteral("recap-done"));
  done->setTone(Tone::ink);
  // Gives the text button at least the height of the filled one beside it.
  done->setMinimumHeight(copy->sizeHint().height());
  flow->addWidget(copy);
  flow->addWidget(done);
  connect(copy, &QAbstractButton::clicked, this, [this] {
    if (_actions.copy) _actions.copy();
  });
  connect(done, &QAbstractButton::clicked, this, [this] {
    if (_actions.close) _actions.close();
  });
  column->addWidget(row);
  // Slot 4 brings the buttons in from 0.52 to 0.92 of the entrance.
  enter(row, kRecapSlideBody.outroSlot);
}

void RecapSlideBody::enter(QWidget* widget, int slot) {
  // Without motion no effect is made and _entering stays empty, so showEntranceAt has nothing to
  // move and the elements are simply there.
  if (motion::instant()) return;
  auto* effect = new EntranceEffect(widget);
  // The widget owns the effect from here on; _entering only borrows the pointer until the entrance
  // is over.
  widget->setGraphicsEffect(effect);
  _entering.append({widget, effect, slot});
}

// An event that is not accepted goes on to the parent widget. Space around the texts therefore
// lets presses through in either mode, while a press on text stops here only if _takesPointer is
// set.
void RecapSlideBody::takeOrPass(QMouseEvent* event) {
  QWidget* at = childAt(event->position().toPoint());
  // The widget found may be a child inside a label, so ancestors count as well.
  const bool onText = std::any_of(_texts.begin(), _texts.end(),
                                  [at](QWidget* text) { return at && (at == text || text->isAncestorOf(at)); });
  event->setAccepted(_takesPointer && onText);
}

void RecapSlideBody::mousePressEvent(QMouseEvent* event) { takeOrPass(event); }
void RecapSlideBody::mouseReleaseEvent(QMouseEvent* event) { takeOrPass(event); }
void RecapSlideBody::mouseDoubleClickEvent(QMouseEvent* event) { takeOrPass(event); }

void RecapSlideBody::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_started) return;
  _started = true;
  // Puts the elements in their starting places now, ahead of the tween's first tick.
  showEntranceAt(0);
  _entrance->run(0.0, 1.0, std::chrono::milliseconds(kRecapSlideBody.entrance), motion::linear());
}

void RecapSlideBody::showEntranceAt(double t) {
  if (t >= 1) {
    // Arrived: the elements paint as themselves again.
    for (const Entering& e : _entering) e.widget->setGraphicsEffect(nullptr);
    // Removing an effect from its widget deletes it, so the pointers kept here must go too.
    _entering.clear();
    return;
  }
  for (const Entering& e : _entering) {
    const double p = motion::ease(motion::easeOutCubic(), recapEntranceProgress(e.slot, t));
    // The height is read anew at this point, as the layout may still change it. With p at 0.5, an
    // element 80 high is half faded and 10 pixels below its place.
    e.effect->setState(p, (1 - p) * kRecapSlideBody.entranceFrom * e.widget->height());
  }
}

}  // namespace quorvel
