#pragma once

#include "app/models/upcoming_card.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/layout/keyed_children.h"
#include "platform/export.h"
#include "platform/subscription.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace quorvel {

class ProviderContainer;

struct ReminderBannersMetrics {
  int margin = 16;
  int maxWidth = 360;
  int spacing = 10;
  int shown = 3;
  double slide = 0.15;  // of a banner's width, for its entrance
};

// The reminders that fell due, as banners at the top right of the window: the first three of
// the banner list, the others waiting until earlier ones are closed. The layer along the top of
// the root frame; it takes presses only on its banners.
class QUORVEL_EXPORT ReminderBanners final : public QWidget {
  Q_OBJECT
public:
  explicit ReminderBanners(ScreenContext context, QWidget* parent = nullptr);
  ~ReminderBanners() override;

  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  class Banner;

  void render(const QList<UpcomingCard>& entries);
  Banner* makeBanner(const UpcomingCard& entry);
  void layoutBanners();
  int bannerWidth() const;
  void open(const UpcomingCard& entry);

  ScreenContext _context;
  ProviderContainer& _state;
  const ReminderBannersMetrics _m;
  // A kept banner shows its reminder as it fell due.
  KeyedChildren<UpcomingCard, Banner> _banners{{.key = [](const UpcomingCard& entry) { return entry.card().id(); },
                                                .make = [this](const UpcomingCard& entry) { return makeBanner(entry); },
                                                .update = [](Banner*, const UpcomingCard&) {}}};
  // After the widgets it touches, so it ends first.
  Subscription _reminders;
};

}  // namespace quorvel
