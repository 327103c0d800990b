#pragma once

#include "app/models/upcoming_card.h"
#include "app/widgets/layout/keyed_children.h"
#include "platform/export.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class DayTrayRow;
class DayTrayHeader;

struct DayTrayActions {
  std::function<void()> onToggle;
  std::function<void(const UpcomingCard&)> onPlan;
  std::function<void(const UpcomingCard&)> onComplete;
};

// "Nog in te plannen": the day's deadline cards without a time, below the timeline.
class QUORVEL_EXPORT DayTray final : public QWidget {
  Q_OBJECT
public:
  explicit DayTray(DayTrayActions actions, QWidget* parent = nullptr);
  ~DayTray() override;

  // The cards in the agenda's order, the day shown, the view's now, whether the list is open and
  // the most height the tray may take; below its header's height the header still shows, the list not.
  void setCards(const std::vector<UpcomingCard>& cards, const QDateTime& day, const QDateTime& now, bool open,
                int heightLimit);
  bool isOpen() const { return _open; }
  void setHeightLimit(int heightLimit);
  // The height the tray takes under a limit, with the cards and the openness it has now.
  int heightFor(int limit) const;
  int headerHeight() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void placeList();
  int listHeight(int limit) const;

  DayTrayActions _actions;
  bool _open = false;
  int _limit = 0;
  DayTrayHeader* _header;
  QScrollArea* _scroll;
  QWidget* _list;
  QVBoxLayout* _rows;
  std::unique_ptr<KeyedChildren<UpcomingCard, DayTrayRow>> _children;
};

}  // namespace quorvel
