#pragma once

#include "platform/export.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QVBoxLayout;

namespace quorvel {

class CheckCircle;
class FlowLayout;
class PlainLabel;

// What one tile shows, worked out from the card, the board's labels and now.
struct CardTileShown {
  struct Label {
    QString name;
    QColor color;
    friend bool operator==(const Label&, const Label&) = default;
  };
  enum class Cover { none, color, image };

  QString title;
  bool completed = false;
  Cover cover = Cover::none;
  QColor coverColor;
  QString coverImageUrl;
  QList<Label> labels;
  QString dueText;  // empty: no due date
  bool overdue = false;
  bool repeats = false;
  std::optional<int> durationMinutes;
  std::optional<int> priority;
  int checklistDone = 0;
  int checklistTotal = 0;

  friend bool operator==(const CardTileShown&, const CardTileShown&) = default;
};

struct CardTileMetrics {
  int radius = 16;
  int padding = 12;
  int imageCover = 120;
  int colorCover = 40;
  int brokenIcon = 28;
  int pillGap = 6;
  int rowGap = 8;
  int check = 20;
  int checkGap = 10;
  int metaIcon = 14;
  int metaGap = 10;
  double dragOpacity = 0.3;
};

// One card in a column: its cover, label pills, completion circle, title and meta row. A tap
// anywhere but on the circle asks to open the card; the circle asks to toggle it.
class QUORVEL_EXPORT CardTile final : public QWidget {
  Q_OBJECT
public:
  explicit CardTile(const CardTileShown& shown, QWidget* parent = nullptr);
  ~CardTile() override;

  void setShown(const CardTileShown& shown);
  const CardTileShown& shown() const { return _shown; }
  // The image of an image cover as it arrived: a null image shows the broken-image box. Until
  // then the box shows empty, as while loading.
  void setCoverImage(const QImage& image);
  // The circle does nothing for a viewer; the tap still opens.
  void setToggleEnabled(bool enabled);
  // While the tile's own card is dragged: dimmed, and neither tap nor circle acts.
  void setDragged(bool dragged);
  bool isDragged() const { return _dragged; }
  // A tap that the drag layer did not see (no drag can start from this tile).
  void setHandlesTaps(bool handles) { _handlesTaps = handles; }
  void tap();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

signals:
  void opened();
  void toggled();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void render();
  int coverHeight() const;

  CardTileShown _shown;
  CardTileMetrics _m;
  QVBoxLayout* _column;
  QWidget* _pills;
  FlowLayout* _pillFlow;
  CheckCircle* _check;
  PlainLabel* _title;
  QWidget* _meta;
  QHBoxLayout* _metaRow;
  QGraphicsOpacityEffect* _dim = nullptr;
  std::optional<QImage> _coverImage;  // none while loading
  bool _toggleEnabled = true;
  bool _dragged = false;
  bool _handlesTaps = true;
  bool _pressed = false;
};

}  // namespace quorvel
