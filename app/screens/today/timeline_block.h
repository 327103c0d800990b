#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

#include "app/screens/today/timeline_lines.h"
#include "app/theme/text_styles.h"
#include "app/widgets/text/text_fit.h"
#include "platform/export.h"

class QPainter;

namespace quorvel {

class InkCheck;

// What one planned card on the timeline shows, worked out when the day's data change.
struct TimelineBlockShown {
  QString id;
  QString title;
  QString meta;  // the range while dragged
  QColor color;  // the board's
  bool completed = false;
  bool highPriority = false;
  bool editable = true;
  bool dragged = false;
  bool dark = false;
  int placedStart = 0;
  int start = 0;  // where it stands now: the drag's start while dragged
  int minutes = 0;
  int column = 0;
  int columns = 1;

  friend bool operator==(const TimelineBlockShown&, const TimelineBlockShown&) = default;
};

// How a reader hears a block: its title and its time, "Rapport Q1 afronden, 10:30 tot 12:00".
QUORVEL_EXPORT QString timelineBlockReading(const QString& title, int start, int minutes);

struct TimelineBlockMetrics {
  double radius = 8;
  double bar = 3;
  double paddingLeft = 8;
  double paddingRight = 6;
  double check = 17;
  double checkGap = 6;
  TextStyle title = TextStyle::timelineTitle;
  double lineHeight = 1.25;
  double markSize = 13;
  double markGap = 4;
  TextStyle meta = TextStyle::captionSmall;
  double fillLight = 0.20;
  double fillDark = 0.28;
  double draggedLight = 0.38;
  double draggedDark = 0.50;
  double gripWidth = 24;
  double gripHeight = 3;
  double gripRadius = 2;
  double gripOpacity = 0.8;
  double gripLift = 3;  // between the grip's centre and the bottom edge
};

// A planned card as a coloured block: check box, title, priority mark, meta line and, on an
// editable block, the resize zone at its bottom. It paints itself; the timeline places it and
// attaches the drags to it and to its resize zone.
class QUORVEL_EXPORT TimelineBlock final : public QWidget {
  Q_OBJECT
public:
  explicit TimelineBlock(const TimelineBlockShown& shown, QWidget* parent = nullptr);
  ~TimelineBlock() override;

  void setShown(const TimelineBlockShown& shown);
  const TimelineBlockShown& shown() const { return _shown; }
  // The bottom strip that starts a resize; hidden where the block has none.
  QWidget* resizeZone() const { return _zone; }
  // A tap the drag layer does not see (a viewer's block has no drag).
  void setHandlesTaps(bool handles) { _handlesTaps = handles; }
  void tap();
  // Completes or reopens the card: its check box, or Space.
  void toggle();

signals:
  void opened();
  void toggled();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void apply();
  void placeParts();
  const QImage& picture();
  void paintPicture(QPainter& p);

  // What the kept picture was drawn from.
  struct PictureKey {
    TimelineBlockShown shown;
    QSize size;
    qreal ratio = 1;
    QColor ink;
    QColor muted;
    QColor accent;
    QColor background;
    friend bool operator==(const PictureKey&, const PictureKey&) = default;
  };

  TimelineBlockShown _shown;
  TimelineBlockMetrics _m;
  InkCheck* _check;
  QWidget* _zone;
  QImage _picture;
  std::optional<PictureKey> _pictureKey;
  TextFit _titleFit;
  TextFit _metaFit;
  TimelineLines _lines;  // the title's lines, then the meta line
  bool _handlesTaps = false;
  bool _pressed = false;
};

}  // namespace quorvel
