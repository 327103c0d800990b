#pragma once

#include "platform/export.h"
#include "platform/subscription.h"

#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class PageStates;
class PlainLabel;
struct ScreenContext;

// The deadline list of the "Vandaag" page: every upcoming card grouped by how soon it is due,
// each row opening its board or snoozing its card.
class QUORVEL_EXPORT TodayList final : public QWidget {
  Q_OBJECT
public:
  explicit TodayList(ScreenContext& context, QWidget* parent = nullptr);
  ~TodayList() override;

private:
  class Rows;

  void showCards();

  ScreenContext& _context;
  PageStates* _states;
  QScrollArea* _scroll;
  Rows* _rows;
  // After the widgets they touch, so they end first.
  Subscription _upcoming;
  Subscription _boards;
};

}  // namespace quorvel
