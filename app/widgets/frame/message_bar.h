#pragma once

#include "platform/export.h"

#include "platform/timers.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QAbstractButton;

namespace quorvel {

class Tween;

// How long a message without an action stays.
namespace messageTime {
inline constexpr std::chrono::milliseconds brief{3000};     // quick notes after an action
inline constexpr std::chrono::milliseconds standard{4000};  // the bar's default
inline constexpr std::chrono::milliseconds announce{6000};  // an announcement the user may act on
}  // namespace messageTime

struct MessageAction {
  QString label;
  std::function<void()> onPressed;
};

struct Message {
  QString text;
  std::optional<MessageAction> action;
  std::chrono::milliseconds duration = messageTime::standard;
  // Names the message for withdraw(); empty: none.
  QString tag = {};
};

// Short messages at the bottom of the window, one at a time; later ones wait in turn. A message
// goes when its display time has run out; one with an action waits past its time while the
// pointer or the keyboard focus is on it, and goes also when its action is pressed, the user
// swipes it away or closes it with its close button ("message-close"). clearMessages and withdraw
// remove messages at any time.
class QUORVEL_EXPORT MessageBar final : public QWidget {
  Q_OBJECT
public:
  explicit MessageBar(QWidget* parent = nullptr, Timers& timers = systemTimers());
  ~MessageBar() override;

  void showMessage(Message message);
  // Takes away what is shown and waiting, then shows this one.
  void replace(const QString& text, std::chrono::milliseconds duration = messageTime::standard,
               std::optional<MessageAction> action = std::nullopt);
  // Removes the message on screen and every waiting one.
  void clearMessages();
  // Removes the message on screen, as a swipe does; the next one follows.
  void dismissCurrent();
  // Removes the messages named `tag`, shown or waiting.
  void withdraw(const QString& tag);

  bool hasMessage() const { return _current.has_value(); }
  QString currentText() const { return _current ? _current->text : QString(); }
  int waitingCount() const { return static_cast<int>(_waiting.size()); }

  // Places the bar at the bottom of `area` (its parent's rectangle).
  void place(const QRect& area);
  // A page's floating button near the bottom edge: while it shows, the bar stands above it where
  // the two would meet, so neither covers the other.
  void standAbove(QWidget* button);

  bool eventFilter(QObject* watched, QEvent* event) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void showNext();
  void timeUp();
  // The pointer or the keyboard focus is on the bar, or it is being dragged.
  bool held() const;
  // A message whose time is up goes once nothing holds it.
  void goUnlessHeld();
  void pressAction();
  void applyColors();
  // The bar's width with its text on one line, and the label's.
  int oneLineWidth() const;
  int oneLineText() const;

  Timers& _timers;
  std::optional<Message> _current;
  QList<Message> _waiting;
  QList<QPointer<QWidget>> _above;
  std::unique_ptr<TimerHandle> _timer;
  QLabel* _text;
  QAbstractButton* _action;
  QAbstractButton* _close;
  Tween* _entrance;
  QPoint _pressAt;
  QPoint _drag;
  bool _dragging = false;
  bool _timeUp = false;
};

}  // namespace quorvel
