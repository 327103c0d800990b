#pragma once

#include "app/models/quorvel_card.h"
#include "app/services/snooze.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/frame/screen_context.h"

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace quorvel {

class Button;
class PlainLabel;
class SnoozeButton;

// What a row shows of its card; a refresh that leaves it equal leaves the row alone.
struct InboxRowShown {
  QString title;
  QString details;
  friend bool operator==(const InboxRowShown&, const InboxRowShown&) = default;
};

InboxRowShown inboxRowShown(const QuorvelCard& card);

struct InboxRowActions {
  std::function<void()> complete;
  std::function<void(Snooze)> snooze;
  std::function<void()> move;
  std::function<void()> open;
};

// One open inbox card as a tile: the complete button, the title over its details line, the snooze
// menu and the move button. A tap anywhere else opens the card.
class InboxRow final : public KeyboardFocusAware<QWidget> {
  Q_OBJECT
public:
  InboxRow(ScreenContext& context, const QuorvelCard& card, InboxRowActions actions, QWidget* parent = nullptr);

  void setCard(const QuorvelCard& card);
  const InboxRowShown& shown() const { return _shown; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  InboxRowActions _actions;
  InboxRowShown _shown;
  PlainLabel* _title;
  PlainLabel* _details;
  SnoozeButton* _snooze;
  bool _filled = false;
  bool _pressed = false;
};

}  // namespace quorvel
