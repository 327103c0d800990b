#pragma once

#include "platform/export.h"

#include "platform/timers.h"

#include <QPointer>
#include <QWidget>

namespace quorvel {

class DragLayer;
class MessageBar;
class Navigator;

// The window's content: the page area (the navigator with its routes, the part a screen picture
// shows) and, over it, the drag layer, the reminder banners and the message bar. While it exists, the app-wide
// handles lead to its parts.

class QUORVEL_EXPORT RootFrame final : public QWidget {
  Q_OBJECT
public:
  explicit RootFrame(QWidget* parent = nullptr, Timers& timers = systemTimers());
  ~RootFrame() override;

  Navigator& navigator() const { return *_navigator; }
  MessageBar& messages() const { return *_messages; }
  QWidget& pageArea() const { return *_pageArea; }
  // Where drag previews float; a widget finds its controller with DragController::of.
  DragLayer& dragLayer() const { return *_dragLayer; }

  // The layer over every page, outside the page area, along the top edge; the frame takes it over
  // and hides it while a pop-up (dialog, sheet, menu) is the top route.
  void setBanners(QWidget* banners);

  // Where the banners layer begins: under the header of the top page, or at the frame's top edge.
  int bannersTop() const;

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void layoutLayers();

  QWidget* _pageArea;
  Navigator* _navigator;
  DragLayer* _dragLayer;
  MessageBar* _messages;
  QPointer<QWidget> _banners;
};

}  // namespace quorvel
