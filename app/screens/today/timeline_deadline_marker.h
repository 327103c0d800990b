#pragma once

#include <QString>

#include "app/screens/today/timeline_lines.h"
#include "app/screens/today/timeline_tap_item.h"
#include "app/theme/text_styles.h"
#include "app/widgets/text/text_fit.h"
#include "platform/export.h"

namespace quorvel {

// What one timed deadline on the timeline shows.
struct TimelineDeadlineShown {
  QString id;
  QString text;  // "HH:mm · title"
  int minute = 0;

  friend bool operator==(const TimelineDeadlineShown&, const TimelineDeadlineShown&) = default;
};

struct TimelineDeadlineMetrics {
  double border = 1.5;
  double borderOpacity = 0.7;
  double rowGap = 2;
  double iconSize = 13;
  double iconGap = 4;
  TextStyle text = TextStyle::captionSmall;
  double height = 18;
  double focusRadius = 4;
};

// A thin accent marker at the due time of a card; a tap opens the card.
class QUORVEL_EXPORT TimelineDeadlineMarker final : public TimelineTapItem {
  Q_OBJECT
public:
  explicit TimelineDeadlineMarker(const TimelineDeadlineShown& shown, QWidget* parent = nullptr);

  void setShown(const TimelineDeadlineShown& shown);
  const TimelineDeadlineShown& shown() const { return _shown; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TimelineDeadlineShown _shown;
  TimelineDeadlineMetrics _m;
  TextFit _fit;
  TimelineLines _lines;
};

}  // namespace quorvel
