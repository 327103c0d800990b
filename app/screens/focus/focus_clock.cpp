/*
 * Draws a session's elapsed time and keeps it current with a one-second ticker. setSession()
 * stores the session and starts or stops the ticker; text() works the time out afresh from the
 * clock at each call, so no running count is stored. Sizing and painting share the same figure
 * cells, so the measured width fits what is drawn.
 */
#include "app/screens/focus/focus_clock.h"

#include "app/services/focus_timer.h"
#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/motion/ticker.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quorvel {

namespace {

// The width of the widest of the ten figures in this font, used as the cell for all of them.
double focusClockFigureCell(const QFontMetricsF& metrics) {
  double widest = 0;
  for (char16_t d = u'0'; d <= u'9'; ++d) widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
  return widest;
}

}  // namespace

FocusClock::FocusClock(Timers& timers, Clock clock, QWidget* parent)
    : QWidget(parent),
      _clock(clock),
      _font(textFont(TextStyle::displayLarge)),
      _ticker(new Ticker(this, timers, clock, std::chrono::seconds(1))) {
  // It paints its own ground, so a tick repaints this widget and nothing beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Keeps the name for screen readers in step with the shown time.
  connect(_ticker, &Ticker::ticked, this, [this] { setAccessibleName(text()); });
}

void FocusClock::setSession(const std::optional<FocusSession>& session) {
  const QString before = text();
  _session = session;
  // For a stretch begun at 10:00:05.000 with 2300 ms before it, the ticker starts from
  // 10:00:02.700. A tick then falls at 10:00:05.700, when 2300 + 700 makes exactly 3000 ms.
  if (_session && _session->isRunning()) {
    // Ticks fall where the shown second changes: the running stretch less what ran before it.
    _ticker->start(_session->runningSince()->addMSecs(-_session->accumulatedMs()));
  } else {
    _ticker->stop();
  }
  const QString after = text();
  // Figures share one width, so a new time of the same length needs no new layout; a change in the
  // number of characters does.
  if (after.size() != before.size()) updateGeometry();
  setAccessibleName(after);
  update();
}

QString FocusClock::text() const {
  return formatClock(_session ? _session->elapsed(_clock()) : std::chrono::milliseconds(0));
}

bool FocusClock::isTicking() const { return _ticker->isRunning(); }

// With cells of 30 and a colon of 12, "1:05" gives 0, 30, 42 and 72. These are cell edges;
// paintEvent() centres the figure inside its cell.
QList<double> FocusClock::characterPlaces(const QString& text, const QFont& font) {
  const QFontMetricsF metrics(font);
  const double cell = focusClockFigureCell(metrics);
  QList<double> places;
  double x = 0;
  for (const QChar ch : text) {
    places.append(x);
    x += ch.isDigit() ? cell : metrics.horizontalAdvance(ch);
  }
  return places;
}

double FocusClock::textWidth(const QString& text) const {
  const QFontMetricsF metrics(_font);
  const double cell = focusClockFigureCell(metrics);
  double width = 0;
  for (const QChar ch : text) width += ch.isDigit() ? cell : metrics.horizontalAdvance(ch);
  return width;
}

QSize FocusClock::sizeHint() const {
  // One hour more than the shown time would need, so passing the hour does not move the page.
  const double width = std::max(textWidth(text()), textWidth(QStringLiteral("0:00:00")));
  return {int(std::ceil(width)), int(std::ceil(QFontMetricsF(_font).height()))};
}

void FocusClock::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  // The widget is marked opaque, so Qt clears nothing beneath it and the whole rectangle must be
  // filled here.
  p.fillRect(rect(), palette.background);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(_font);
  p.setPen(paused() ? palette.muted : palette.ink);
  const QFontMetricsF metrics(_font);
  const double cell = focusClockFigureCell(metrics);
  // Read once: a second call could fall in the next second, and the width and places would then
  // belong to another text.
  const QString shown = text();
  const double left = (width() - textWidth(shown)) / 2;
  const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
  const QList<double> places = characterPlaces(shown, _font);
  for (int i = 0; i < shown.size(); ++i) {
    const QChar ch = shown[i];
    // A figure 18 wide in a cell of 30 is drawn 6 further in.
    const double inset = ch.isDigit() ? (cell - metrics.horizontalAdvance(ch)) / 2 : 0;
    p.drawText(QPointF(left + places[i] + inset, baseline), QString(ch));
  }
}

}  // namespace quorvel
