/*
 * Runs the story: a tap, a key or the slide timer asks the player for a step, and apply turns its
 * answer into a new body, a background fade and a restarted timer. The surface beneath the page
 * tells taps from long presses by a hold timer started on press. The player's index is the shared
 * state from which segments, palette and background are worked out at the time they are needed.
 * The index moves before apply runs, so callers note the old one first.
 */
#include "app/screens/review/recap_screen.h"

#include "app/screens/review/recap_slide_body.h"
#include "app/screens/review/recap_slide_timer.h"
#include "app/theme/icons.h"
#include "app/theme/motion.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/motion/tween.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace quorvel {

namespace {

struct RecapScreenMetrics {
  int progressSide = 16;
  int progressTop = 12;
  int segmentGap = 2;  // on either side
  int segmentHeight = 3;
  double trackOpacity = 0.28;
  int closeTop = 24;
  int closeRight = 8;
  int bodyTop = 72;
  int bodySpace = 28;    // left, right and bottom
  int background = 450;  // ms
  double captionOpacity = 0.75;
};
constexpr RecapScreenMetrics kRecapScreen;

// A press let go before this time is a tap; one that lasts longer holds the story.
constexpr std::chrono::milliseconds kRecapLongPress{500};
const QString kRecapCopied = QStringLiteral("Samenvatting gekopieerd");

}  // namespace

// The whole page beneath everything else: taps and long presses anywhere that no button takes.
class RecapScreen::Surface final : public QWidget {
public:
  Surface(RecapScreen& screen) : QWidget(&screen), _screen(screen) { setObjectName(QStringLiteral("recap-surface")); }

protected:
  // Qt's default double-click handler calls this as well, so the second of two quick taps counts
  // as a press of its own.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _pressed = true;
    _screen.press();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A release counts only after a press that began here, so one whose press went to a button
    // cannot move the story.
    if (event->button() != Qt::LeftButton || !_pressed) return QWidget::mouseReleaseEvent(event);
    _pressed = false;
    _screen.release(event->position());
  }

private:
  RecapScreen& _screen;
  bool _pressed = false;
};

// One slide's place in the story: full for a slide shown, filling for the current one.
class RecapScreen::Segment final : public QWidget {
public:
  Segment(RecapScreen& screen, int slide, QWidget* parent) : QWidget(parent), _screen(screen), _slide(slide) {
    setObjectName(QStringLiteral("recap-segment-") + QString::number(slide));
    setFixedHeight(kRecapScreen.segmentHeight);
    // Lets presses on the bar through to the surface, where they count as taps.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // How much of it is filled now.
  double fill() const {
    const int state = _screen._player.segmentState(_slide);
    // A slide already shown is full and one to come is empty; only the current one asks the timer.
    return state > 0 ? 1.0 : state == 0 ? _screen.slideProgress() : 0.0;
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const QColor ink = AppPalette::of(this).ink;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    p.setBrush(withOpacity(ink, kRecapScreen.trackOpacity));
    p.drawRoundedRect(track, radius, radius);
    const double filled = fill();
    if (filled <= 0) return;
    p.setBrush(ink);
    // The filled part starts at the left over the faint track: a track 100 wide at progress 0.25
    // gets 25.
    p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * filled, track.height()), radius, radius);
  }

private:
  RecapScreen& _screen;
  int _slide;
};

// The members are set up in the order of their declaration, and that order matters: the slides are
// built from the stored _review, since the parameter has been moved from by then, and the player
// takes its count from the slides. Slide 0 is read before the constructor ends, so there must be
// at least one.
RecapScreen::RecapScreen(ScreenContext& context, WeekReview review, std::chrono::milliseconds slideDuration,
                         QWidget* parent)
    : QWidget(parent),
      PaletteScope(this),
      _context(context),
      _review(std::move(review)),
      _slides(buildRecap(_review)),
      _player(int(_slides.size())),
      _timer(new RecapSlideTimer(this, _context.timers, _context.clock(), slideDuration)),
      _background(new Tween(this, 1.0)) {
  setObjectName(QStringLiteral("recap-screen"));
  _surface = new Surface(*this);
  _progress = new QWidget(_surface);
  _progress->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* segments = new QHBoxLayout(_progress);
  // Every segment with its gap on either side, the outer two too.
  segments->setContentsMargins(kRecapScreen.segmentGap, 0, kRecapScreen.segmentGap, 0);
  // A gap of 2 on either side makes 4 between neighbours.
  segments->setSpacing(2 * kRecapScreen.segmentGap);
  for (int i = 0; i < int(_slides.size()); ++i) {
    auto* segment = new Segment(*this, i, _progress);
    _segments.append(segment);
    segments->addWidget(segment, 1);
  }
  _close = new Button(Icon::x, QStringLiteral("Sluiten"), _surface);
  _close->setObjectName(QStringLiteral("recap-close"));
  connect(_close, &QAbstractButton::clicked, this, [this] { closePage(); });

  // Only the current segment is filling, so a timer tick repaints that one alone.
  connect(_timer, &RecapSlideTimer::changed, this, [this] { _segments[index()]->update(); });
  connect(_timer, &RecapSlideTimer::completed, this, [this] { timerCompleted(); });
  connect(_background, &Tween::changed, this, [this] { update(); });

  new GlobalShortcuts(this,
                      {{.key = Qt::Key_Left, .callback = [this] { step(-1); }},
                       {.key = Qt::Key_Right, .callback = [this] { step(1); }},
                       {.key = Qt::Key_Escape, .callback = [this] { closePage(); }, .allowWhileTyping = true}},
                      true);

  // The tween starts out at 1, so the first slide shows its own colour at once, without a fade.
  _backgroundFrom = backgroundOf(0);
  showBody();
  _timer->restart();
}

RecapScreen::~RecapScreen() = default;

double RecapScreen::slideProgress() const { return _timer->value(); }

// The result lives in _within, which the next call overwrites: a caller that needs the colours of
// this moment has to copy them. Captions use the slide's foreground at reduced opacity.
const AppPalette& RecapScreen::paletteWithin(const AppPalette& outer) const {
  const QColor foreground = recapLook(_slides[size_t(index())].kind, outer).foreground;
  _within = outer.copyWith({.ink = foreground, .muted = withOpacity(foreground, kRecapScreen.captionOpacity)});
  return _within;
}

QColor RecapScreen::backgroundOf(int slide) const {
  return recapLook(_slides[size_t(slide)].kind, AppPalette::of(this)).background;
}

void RecapScreen::step(int delta) {
  const int before = index();
  apply(_player.step(delta), before);
}

void RecapScreen::timerCompleted() {
  const int before = index();
  apply(_player.timerCompleted(), before);
}

// `before` is the index from before the step. On keep nothing is touched, so after the last
// slide's time runs out the timer is not started again.
void RecapScreen::apply(RecapPlayer::Timer timer, int before) {
  if (timer == RecapPlayer::Timer::keep) return;
  // Going back from the first slide leaves the index as it was: the body stays and only the timer
  // starts over.
  if (index() != before) {
    // From the colour on screen now, also when the last change has not finished.
    _backgroundFrom = lerpColor(_backgroundFrom, backgroundOf(before), _background->value());
    _background->run(0.0, 1.0, std::chrono::milliseconds(kRecapScreen.background), motion::easeOut());
    showBody();
    // A step changes the fill of the segment left and of the one entered, and the new foreground
    // recolours the others too.
    for (Segment* segment : _segments) segment->update();
    _close->update();
  }
  _timer->restart();
}

void RecapScreen::showBody() {
  if (_body) {
    _body->hide();
    // The release that led here may still be travelling from the old body up to the surface, so
    // the body is hidden now and deleted once control is back in the event loop.
    _body->deleteLater();
  }
  _body = new RecapSlideBody(_slides[size_t(index())], index(),
                             {.copy = [this] { copySummary(); }, .close = [this] { closePage(); }}, _surface);
  // Presses its labels do not take go on up to the surface, but for the last slide's.
  _body->setTakesPointer(_player.last());
  _body->setGeometry(kRecapScreen.bodySpace, kRecapScreen.bodyTop, width() - 2 * kRecapScreen.bodySpace,
                     height() - kRecapScreen.bodyTop - kRecapScreen.bodySpace);
  _body->show();
  // A new child lies above its siblings and would otherwise cover the close button where they
  // overlap.
  _close->raise();
}

void RecapScreen::press() {
  // Ends a hold left over from an earlier press, so the new one starts from a clean state.
  cancelPress();
  _holdTimer = _context.timers.start(kRecapLongPress, false, [this] {
    _held = true;
    _timer->hold();
  });
}

// After a hold the release only lets the timer run on, and not on the last slide. Without a hold
// it is a tap: on a surface 900 wide, x = 299 goes back and x = 300 goes forward.
void RecapScreen::release(QPointF at) {
  _holdTimer.reset();
  if (_held) {
    _held = false;
    if (_player.resumesAfterHold()) _timer->resume();
    return;
  }
  step(RecapPlayer::tapStep(at.x(), _surface->width()));
}

// Ends a press without counting it as a tap: the same as release, but for the step.
void RecapScreen::cancelPress() {
  _holdTimer.reset();
  if (!_held) return;
  _held = false;
  if (_player.resumesAfterHold()) _timer->resume();
}

void RecapScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Only the wait for a hold is dropped. A hold already begun stays in _held until the next press
  // or release ends it.
  _holdTimer.reset();
}

void RecapScreen::copySummary() {
  QGuiApplication::clipboard()->setText(recapText(_review));
  _context.messages.replace(kRecapCopied);
}

void RecapScreen::closePage() {
  if (Route* route = Route::of(this)) route->close();
}

void RecapScreen::resizeEvent(QResizeEvent*) {
  _surface->setGeometry(rect());
  _progress->setGeometry(kRecapScreen.progressSide, kRecapScreen.progressTop, width() - 2 * kRecapScreen.progressSide,
                         kRecapScreen.segmentHeight);
  const QSize close = _close->sizeHint();
  _close->setGeometry(width() - kRecapScreen.closeRight - close.width(), kRecapScreen.closeTop, close.width(),
                      close.height());
  // The constructor placed the first body before the page had its final size, so it is placed
  // again here. A page of 800 by 600 gives it 744 by 500.
  if (_body)
    _body->setGeometry(kRecapScreen.bodySpace, kRecapScreen.bodyTop, width() - 2 * kRecapScreen.bodySpace,
                       height() - kRecapScreen.bodyTop - kRecapScreen.bodySpace);
}

void RecapScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Blends from the colour at the last change to that of the current slide; at a value of 1 only
  // the latter is left.
  p.fillRect(rect(), lerpColor(_backgroundFrom, backgroundOf(index()), _background->value()));
}

}  // namespace quorvel
