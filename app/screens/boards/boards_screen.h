#pragma once

#include "app/models/board.h"
#include "app/models/inbox_info.h"
#include "app/models/theme_mode.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/async_value.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QWidget>

class QScrollArea;

namespace quorvel {

class AutoRefresh;
class Button;
class PageStates;
class PlainLabel;

// The first screen after sign-in: the inbox, the user's boards and the tiles for a new board and
// for joining one, under a header with search, calendar, today, theme, settings and sign-out.
// Refreshes the boards and the inbox count in the background while it is the current route.
class QUORVEL_EXPORT BoardsScreen final : public QWidget {
  Q_OBJECT
public:
  explicit BoardsScreen(ScreenContext context, QWidget* parent = nullptr);
  ~BoardsScreen() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Header;
  class Grid;

  void renderBoards(const AsyncValue<QList<Board>>& boards);
  void renderInbox(const AsyncValue<InboxInfo>& inbox);
  void renderThemeMode(ThemeMode mode);
  void openSettings();
  QCoro::Task<void> createBoard();
  QCoro::Task<void> joinBoard(QWidget* origin);
  QCoro::Task<void> chooseThemeMode();
  void placeFloatingButton();

  ScreenContext _context;
  Header* _header;
  PageStates* _area;
  QScrollArea* _scroll;
  Grid* _grid;
  QWidget* _footer;
  Button* _quickAdd;
  AutoRefresh* _refresh;
  // After the widgets they touch, so they end first.
  Subscription _boards;
  Subscription _inbox;
  Subscription _themeMode;
  Subscription _interval;
};

}  // namespace quorvel
