#pragma once

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "platform/export.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace quorvel {

class CheckCircle;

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
  double pillPaddingX = 8;
  double pillPaddingY = 3;
  TextStyle pillText = TextStyle::labelSmall;
  double pillFillOpacity = 0.18;
  int rowGap = 8;
  int check = 20;
  int checkGap = 10;
  int titleLines = 3;  // at most; the last one shown is cut with an ellipsis
  int metaIcon = 14;
  int metaIconGap = 4;
  TextStyle metaText = TextStyle::caption;
  int metaGap = 10;
  double dragOpacity = 0.3;
};

// One card in a column: its cover, label pills, completion circle, title and meta row. A tap
// anywhere but on the circle asks to open the card; the circle asks to toggle it. A board holds
// hundreds of tiles, so all but the circle (a focusable button) is painted by the tile itself from
// a layout worked out once per card and width.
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
  // The completion circle: the one part of the tile that Tab stops at.
  QWidget* check() const;
  // The title's lines as painted at the present width.
  QStringList shownTitle() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

  // How many times any tile of the run worked out what it shows (made or changed): for benches
  // and tests, which count the tiles a change rebuilds.
  static int renderCount();
  // The height a tile showing `shown` has at `width`, without a tile.
  static int heightFor(const CardTileShown& shown, int width);
  // How many times any tile, or heightFor, worked out where a tile's parts stand.
  static int layoutCount();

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
  struct Layout;

  void render();
  void paintTile(QPainter& p);
  int coverHeight() const;
  const Layout& layoutAt(int width) const;
  static std::unique_ptr<Layout> layOut(const CardTileShown& shown, const CardTileMetrics& m, int width);
  // The height; without `layout` only the height, as cheaply as it can be had.
  static int layOut(const CardTileShown& shown, const CardTileMetrics& m, int width, Layout* layout);
  static int coverHeightOf(const CardTileShown& shown, const CardTileMetrics& m);
  void placeCheck();

  CardTileShown _shown;
  CardTileMetrics _m;
  CheckCircle* _check;
  mutable std::unique_ptr<Layout> _layout;            // at the width asked for last
  mutable std::vector<std::pair<int, int>> _heights;  // width, height
  std::optional<QImage> _coverImage;                  // none while loading
  QImage _picture;                                    // the tile as painted, kept while a drag is on
  std::optional<AppPalette> _picturePalette;          // what it was painted with
  bool _pictureRing = false;
  bool _toggleEnabled = true;
  bool _dragged = false;
  bool _handlesTaps = true;
  bool _pressed = false;
};

}  // namespace quorvel
