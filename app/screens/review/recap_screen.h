#pragma once

#include "app/screens/review/recap_player.h"
#include "app/services/recap.h"
#include "app/services/review_stats.h"
#include "app/theme/app_palette.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/timers.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <chrono>
#include <memory>
#include <vector>

namespace quorvel {

class Button;
class RecapSlideBody;
class RecapSlideTimer;
class Tween;

// One week told as full-window slides, each with its own colours, that move on by themselves. A
// tap in the left third goes back, elsewhere forward; a long press holds the story. The last
// slide offers to copy the week's summary.
class QUORVEL_EXPORT RecapScreen final : public QWidget, public PaletteScope {
  Q_OBJECT
public:
  RecapScreen(ScreenContext& context, WeekReview review, std::chrono::milliseconds slideDuration,
              QWidget* parent = nullptr);
  ~RecapScreen() override;

  const std::vector<RecapSlide>& slides() const { return _slides; }
  int index() const { return _player.index(); }
  double slideProgress() const;
  bool isHeld() const { return _held; }
  RecapSlideBody* body() const { return _body; }
  const RecapSlideTimer& slideTimer() const { return *_timer; }

  // Every move between slides, from the timer, a tap or a key, goes through here.
  void step(int delta);

  // The slide's foreground for everything on the page; the rest as around it.
  const AppPalette& paletteWithin(const AppPalette& outer) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  class Surface;
  class Segment;

  void timerCompleted();
  void apply(RecapPlayer::Timer timer, int before);
  void showBody();
  void press();
  void release(QPointF at);
  void cancelPress();
  void copySummary();
  void closePage();
  QColor backgroundOf(int index) const;

  ScreenContext _context;
  WeekReview _review;
  std::vector<RecapSlide> _slides;
  RecapPlayer _player;
  RecapSlideTimer* _timer;
  Tween* _background;
  QColor _backgroundFrom;
  bool _held = false;
  std::unique_ptr<TimerHandle> _holdTimer;
  Surface* _surface;
  QWidget* _progress;
  QList<Segment*> _segments;
  Button* _close;
  RecapSlideBody* _body = nullptr;
  mutable AppPalette _within;
};

}  // namespace quorvel
