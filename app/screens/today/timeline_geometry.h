#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "app/models/availability.h"
#include "app/models/cal_event.h"
#include "app/models/upcoming_card.h"
#include "app/services/day_layout.h"
#include "platform/export.h"

// Where things stand on the day's hour grid and how a dragged block moves, in minutes of the day
// and logical pixels. The grid runs from its first whole hour to midnight (minute 1440).
namespace quorvel {

struct TimelineMetrics {
  double hourHeight = 56;
  double gutter = 46;  // left of blocks, events, lines, shading and deadline markers
  double rightMargin = 6;
  double columnGap = 3;
  double bottomSpace = 76;
  double minItemHeight = 18;
  double itemTrim = 1.5;  // taken off an item's height, so touching items stay apart
  double resizeZone = 22;
  double moveRoom = 11;     // the top of a short block left to a long press, so it can be moved too
  double checkHeight = 34;  // completion check and priority mark from this height on
  double gripHeight = 40;
  double metaHeight = 44;
  double twoLineHeight = 62;
  double roomyHeight = 30;  // from here 5 px above the content, else 1 px
};

inline constexpr int kGridEnd = 1440;
inline constexpr int kLatestNewCardMinute = 1425;

// 06:00, or the whole hour of the earliest block, event or timed deadline before it.
QUORVEL_EXPORT int firstMinuteFor(const std::vector<PlacedBlock>& blocks, const std::vector<PlacedEvent>& events,
                                  const std::vector<UpcomingCard>& deadlines, const QDateTime& day);

// Offset of minute m from the grid's top.
QUORVEL_EXPORT double minuteY(int minute, int first, const TimelineMetrics& m = {});
// Height of the grid itself, without the space below it.
QUORVEL_EXPORT double gridHeight(int first, const TimelineMetrics& m = {});

// Left edge and width of column c of n in a timeline `width` wide.
struct ColumnSpan {
  double x = 0;
  double width = 0;
};
QUORVEL_EXPORT ColumnSpan columnSpan(int column, int columns, double width, const TimelineMetrics& m = {});

// The drawn height of a block or event of that many minutes.
QUORVEL_EXPORT double itemHeight(int minutes, const TimelineMetrics& m = {});

// Which parts a block of that height shows.
struct BlockParts {
  double topPadding = 1;
  bool check = false;
  bool priorityMark = false;
  bool meta = false;
  bool twoLineTitle = false;
  bool resizeZone = false;
  double resizeHeight = 0;  // the bottom of the block that starts a resize, below its move room
  bool grip = false;
};
// A block starting after 23:45 cannot keep 15 minutes before midnight, so it is not resizable.
QUORVEL_EXPORT BlockParts blockParts(double height, bool editable, bool highPriority, int placedStart,
                                     const TimelineMetrics& m = {});

struct EventParts {
  double topPadding = 1;
  bool twoLines = false;  // title and meta line each
  bool meta = false;
};
QUORVEL_EXPORT EventParts eventParts(double height, const TimelineMetrics& m = {});

// A band of the grid outside the time for tasks.
struct ShadeBand {
  int start = 0;
  int end = 0;
  bool operator==(const ShadeBand&) const = default;
};
QUORVEL_EXPORT std::vector<ShadeBand> shadeBands(int first, std::optional<AvailabilityWindow> window);

// The minute a pointer at y (in the grid's coordinates) stands on, halves away from zero.
QUORVEL_EXPORT int pointerMinute(double y, int first, const TimelineMetrics& m = {});

// The quarter hour a tap on empty time at y asks a new card for: rounded down, first to 23:45.
QUORVEL_EXPORT int tapMinute(double y, int first, const TimelineMetrics& m = {});

// The now line's minute: on today only, and only when the grid reaches it.
QUORVEL_EXPORT std::optional<int> nowLineMinute(const QDateTime& day, const QDateTime& now, int first);

// Scroll offset that opens the grid at 08:00, or on today 90 minutes before now, within 0 to max.
QUORVEL_EXPORT double startOffset(int first, bool isToday, const QDateTime& now, double maxOffset,
                                  const TimelineMetrics& m = {});

// A block being moved or resized.
struct TimelineDrag {
  QString cardId;
  bool resize = false;
  int grab = 0;  // pointer minute at the start less the block's start (move) or end (resize)
  int start = 0;
  int minutes = 0;
};

QUORVEL_EXPORT TimelineDrag beginDrag(const PlacedBlock& block, bool resize, int pointerMinute);

// Follows the pointer in 15-minute steps: a move keeps the block between the grid's first minute
// and midnight; a resize keeps the start and gives 15 minutes at least, ending by midnight.
QUORVEL_EXPORT void applyPointer(TimelineDrag& drag, const PlacedBlock& block, int pointerMinute, int first);

// What a finished drag reports, or none when nothing changed. A move keeps the card's own duration
// (30 minutes without one), even where the drawn length stops at midnight.
struct BlockChange {
  int start = 0;
  int minutes = 0;
  bool operator==(const BlockChange&) const = default;
};
QUORVEL_EXPORT std::optional<BlockChange> finishDrag(const TimelineDrag& drag, const PlacedBlock& block);

// The block's meta line: while dragged the range "10:15 – 11:45"; else board name, the card's own
// duration (also when the block is cut off at midnight) and the checklist's "done/total" when it
// has items, joined by " · ".
QUORVEL_EXPORT QString blockMeta(const UpcomingCard& card, const TimelineDrag* dragged);
// An event's: calendar, its own local times "HH:mm – HH:mm" and its location, joined by " · ".
QUORVEL_EXPORT QString eventMeta(const CalEvent& event);
// A deadline marker's: the local due time "HH:mm", " · ", the title.
QUORVEL_EXPORT QString deadlineText(const UpcomingCard& card);

}  // namespace quorvel
