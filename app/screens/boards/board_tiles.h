#pragma once

// The tiles of the boards grid. They hold no state of their own: the screen gives them values and
// answers their clicks.

#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/text/text_fit.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace quorvel {

class PlainLabel;
class Tween;

struct TileMetrics {
  double radius = 18;
  double inset = 16;
  double bigIcon = 24;
  double captionGap = 2;
  TextStyle caption = TextStyle::caption;
  QSizeF colorBar{36, 8};
  double markIcon = 16;
  double markGap = 8;
  double countGap = 4;
  TextStyle count = TextStyle::caption;
  double outline = 1.5;
  double newIcon = 28;
  double newGap = 8;
  double slide = 0.05;  // of the tile's height
  int fadeMs = 220;
};

// Hover and press tint, keyboard focus ring; subclasses paint the rest.
class Tile : public FocusRingButton {
  Q_OBJECT
public:
  explicit Tile(QWidget* parent = nullptr);

protected:
  void paintStateLayer(QPainter& p, const QRectF& shape, const QColor& content) const;
  void keyPressEvent(QKeyEvent* event) override;

  TileMetrics _m;
};

// "Inbox" with the number of cards waiting.
class InboxTile final : public Tile {
  Q_OBJECT
public:
  explicit InboxTile(QWidget* parent = nullptr);
  void setCount(int count);
  // "Leeg", "1 wacht op je", "n wachten op je".
  static QString caption(int count);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  PlainLabel* _title;
  PlainLabel* _caption;
};

class BoardTile final : public Tile {
  Q_OBJECT
public:
  struct Shown {
    QString name;
    QColor color;
    int memberCount = 1;
    bool readOnly = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  explicit BoardTile(const Shown& shown, QWidget* parent = nullptr);
  void setShown(const Shown& shown);
  // Fades in and slides up once, when the tile is first built.
  void enter();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void placeMarks();
  Shown _shown;
  Tween* _entrance;
  QWidget* _readOnlyMark;
  QWidget* _sharedMark;
  QWidget* _count;
  TextFit _nameFit;
};

// "Nieuw bord" and "Deelnemen met code": an icon and a label in an outlined box.
class NewTile final : public Tile {
  Q_OBJECT
public:
  NewTile(Icon icon, const QString& label, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Icon _icon;
};

}  // namespace quorvel
