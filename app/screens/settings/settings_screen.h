#pragma once

#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"

#include <QWidget>

namespace quorvel {

// "Instellingen": the weekly time for tasks, the linked calendars, the private feed link, the
// reminder settings, the card templates and the shortcut overview, one titled section each,
// with the version line at the bottom. Everything shown comes from shared state.
class QUORVEL_EXPORT SettingsScreen final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsScreen(ScreenContext context, QWidget* parent = nullptr);
  ~SettingsScreen() override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  class Section;
  class TimeSection;
  class CalendarsSection;
  class FeedSection;
  class NotificationsSection;
  class TemplatesSection;
  class HelpSection;

  ScreenContext _context;
};

}  // namespace quorvel
