#pragma once

#include "app/models/quorvel_card.h"
#include "app/services/swipe_sort.h"
#include "app/theme/text_styles.h"
#include "app/widgets/drag/swipe_recognizer.h"
#include "platform/export.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace quorvel {

struct SwipeDeckMetrics {
  int margin = 20;  // the faces take the whole width inside it
  int faceMin = 220;
  int faceMax = 420;
  int reserve = 150;   // what the buttons and the undo line take from the height
  int areaExtra = 28;  // room under the face for the cards behind it
  double radius = 22;
  double padding = 22;
  double depthShift = 12;
  double depthScale = 0.05;
  double turn = 0.35;  // radians at a displacement of the whole width
  double descriptionGap = 12;
  double descriptionLineHeight = 1.4;
  TextStyle description = TextStyle::body;
  int titleLines = 5;
  int descriptionLines = 6;
  TextStyle duration = TextStyle::caption;
  double pillPaddingX = 12;
  double pillPaddingY = 6;
  double pillInset = 16;
  TextStyle pillText = TextStyle::labelLarge;
  double borderBase = 1.5;
  double hintFrom = 0.25;
  double accentFrom = 0.15;
  double rim = 2;  // clear edge round a face's picture: it smooths the edge of a turned picture
};

// The swipe sort's deck: up to three card faces, the front one turned and moved by its drag
// offset and leaning towards a decision, the next ones scaled in behind it. It paints the faces
// itself (a turned face cannot be a child widget) and keeps small keyed stand-ins for what a face
// shows, so the front card, its titles and its hint can be found and read. Under the deck area it
// lays out the controls the screen gives it.
class QUORVEL_EXPORT SwipeDeck final : public QWidget {
  Q_OBJECT
public:
  explicit SwipeDeck(QWidget* parent = nullptr);
  ~SwipeDeck() override;

  // The front card first; at most three are drawn.
  void setCards(const QList<QuorvelCard>& cards);
  void setOffset(QPointF offset);
  QPointF offset() const { return _offset; }
  // The deck area: the faces' full width, and their height plus the room behind.
  QSizeF area() const;
  int faceHeight() const { return _faceHeight; }
  // Where the screen puts the buttons and the undo line, under the deck area.
  QVBoxLayout* controls() const { return _controls; }

  std::optional<SortAction> lean() const { return swipeLeaning(_offset); }
  double progress() const { return swipeProgress(_offset); }

  // Draws the faces over `host`, an ancestor, rather than on the deck itself: a card thrown up or
  // to the side then flies over the page's header and edges instead of being cut at the deck's.
  void drawOver(QWidget* host);
  // Draws the faces where `region` (deck coordinates) needs them; the painter maps the deck's
  // coordinates to its device.
  void paintFaces(QPainter& p, const QRegion& region) const;

  // A pan on the front card. canPan is asked at the press; a refused press pans nothing.
  std::function<bool()> canPan = [] { return true; };
  std::function<void()> onPanStart = [] {};
  std::function<void(QPointF)> onPanMove = [](QPointF) {};
  std::function<void()> onPanEnd = [] {};

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Face {
    QuorvelCard card;
    QStringList title;
    QStringList description;
    QString duration;
    QWidget* titleMark = nullptr;
    mutable QPixmap body;
    mutable QString bodyKey;
    mutable QPixmap resting;  // the body with the border of a face at rest
    mutable QString restingKey;
    mutable std::vector<QRectF> inked;  // where the body has text, in face coordinates
  };
  // A part of a face as drawn: a part of a picture, or without one the flat middle.
  struct Piece {
    const QPixmap* picture;
    QRectF target;
    QRectF source;
    double opacity;
    QRect device;  // what it covers on the widget
  };
  // A border cut into four strips, top, bottom, left and right: turning them touches far fewer
  // pixels than a whole picture, and far fewer rows than stroking the outline anew.
  struct Ring {
    std::array<QPixmap, 4> strips;
    std::array<QPointF, 4> at;  // top lefts in picture coordinates
  };
  struct Pill {
    QPixmap picture;
    QPointF at;  // its top left in face coordinates
    QString key;
  };

  // Repaints `region` (deck coordinates) of the faces, where they are drawn.
  void updateFaces(const QRegion& region);
  void layoutFaces();
  void placeMarks();
  void showHint();
  QRectF restRect() const;
  // The face at depth d (0 the front) as drawn now.
  QTransform transformAt(int depth) const;
  QRect boundsAt(int depth) const;
  QRegion coverAt(int depth) const;
  QRectF pillRect(SortAction action) const;
  const QPixmap& bodyOf(const Face& face) const;
  const QPixmap& restingOf(const Face& face) const;
  const Ring& ringOf(double shown, bool accent) const;
  const Pill& pillOf(SortAction action) const;
  std::vector<Piece> piecesOf(const Face& face, bool front, const QTransform& t) const;
  void strokeBorder(QPainter& p, const QRectF& rest, const QColor& line, double width) const;

  SwipeDeckMetrics _m;
  std::vector<Face> _faces;
  mutable Pill _pill;
  mutable std::map<int, Ring> _rings;  // by step of the progress, and accent or not
  mutable QString _ringsKey;
  QPointF _offset;
  int _faceHeight = 220;
  int _layoutWidth = -1;
  QVBoxLayout* _controls;
  QWidget* _handle;
  QWidget* _hint;
  SwipeRecognizer _pan;
  bool _panning = false;
  QPointer<QWidget> _canvas;  // over the host the faces are drawn on, if any
};

}  // namespace quorvel
