#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "app/screens/today/timeline_lines.h"
#include "app/screens/today/timeline_tap_item.h"
#include "app/theme/text_styles.h"
#include "app/widgets/text/text_fit.h"
#include "platform/export.h"

namespace quorvel {

// What one calendar event on the timeline shows.
struct TimelineEventShown {
  QString key;  // "event-" + calendar id + "-" + uid + "-" + placed start
  QString title;
  QString meta;
  QColor color;  // the calendar's
  int start = 0;
  int end = 0;
  int column = 0;
  int columns = 1;

  friend bool operator==(const TimelineEventShown&, const TimelineEventShown&) = default;
};

struct TimelineEventMetrics {
  double radius = 8;
  double stripe = 3;
  double paddingLeft = 9;
  double paddingRight = 6;
  double iconSize = 12;
  double iconGap = 4;
  TextStyle title = TextStyle::timelineEvent;
  double lineHeight = 1.25;
  TextStyle meta = TextStyle::captionSmall;
  double outlineOpacity = 0.7;
  double dash = 4;
};

// A calendar event as an outlined box with its calendar's stripe; the whole box takes taps.
class QUORVEL_EXPORT TimelineEventBox final : public TimelineTapItem {
  Q_OBJECT
public:
  explicit TimelineEventBox(const TimelineEventShown& shown, QWidget* parent = nullptr);

  void setShown(const TimelineEventShown& shown);
  const TimelineEventShown& shown() const { return _shown; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  const QImage& face(const QColor& outline);

  TimelineEventShown _shown;
  TimelineEventMetrics _m;
  QImage _face;
  QColor _faceOutline;
  QColor _faceStripe;
  TextFit _titleFit;
  TextFit _metaFit;
  TimelineLines _lines;  // the title's lines, then the meta lines
};

}  // namespace quorvel
