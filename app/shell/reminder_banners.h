#pragma once

#include "app/models/upcoming_card.h"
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
  explicit ReminderBanners(ProviderContainer& state, QWidget* parent = nullptr);
  ~ReminderBanners() override;

  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  class Banner;

  void render(const QList<UpcomingCard>& entries);
  void layoutBanners();
  int bannerWidth() const;
  void open(const UpcomingCard& entry);

  ProviderContainer& _state;
  const ReminderBannersMetrics _m;
  QList<Banner*> _banners;
  // After the widgets it touches, so it ends first.
  Subscription _reminders;
};

}  // namespace quorvel
