#pragma once

#include "app/models/focus_session.h"
#include "platform/clock.h"
#include "platform/export.h"
#include "platform/timers.h"

#include <QFont>
#include <QWidget>

#include <optional>

namespace quorvel {

class Ticker;

// The running time of a focus session. It ticks on the session's whole seconds while the session
// runs and the clock is shown, and each tick repaints only this widget. Every figure sits in a cell
// as wide as the widest figure, so the text keeps its place while it changes.
class QUORVEL_EXPORT FocusClock final : public QWidget {
  Q_OBJECT
public:
  FocusClock(Timers& timers, Clock clock, QWidget* parent = nullptr);

  // None shows a zero time and does not tick.
  void setSession(const std::optional<FocusSession>& session);

  QString text() const;
  bool isTicking() const;
  bool paused() const { return _session && !_session->isRunning(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // The left edge of each character of `text` with figures in cells of one width.
  static QList<double> characterPlaces(const QString& text, const QFont& font);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double textWidth(const QString& text) const;

  Clock _clock;
  QFont _font;
  std::optional<FocusSession> _session;
  Ticker* _ticker;
};

}  // namespace quorvel
