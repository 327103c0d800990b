/*
 * Paints the tiles of the boards grid and gives them shared button behaviour. The base class
 * handles hover, press, focus ring and the Enter key; each subclass draws its own content first
 * and then calls the shared state layer, so the tint lies over it. Board tiles keep invisible
 * child widgets whose geometry is worked out on resize or new values, and painting reads that same
 * geometry, so what is drawn and what assistive technology finds stay in one place.
 */
#include "app/screens/boards/board_tiles.h"

#include "app/theme/app_palette.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/motion/tween.h"
#include "app/widgets/text/clamped_label.h"
#include "app/widgets/text/plain_label.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <chrono>

namespace quorvel {

namespace {

// Up to `maxLines` lines of `text` in `box`, the last one cut off with an ellipsis; bottom-aligned.
void paintLines(QPainter& p, const QRectF& box, const QString& text, const QFont& font, int maxLines, TextFit& fit) {
  // The width decides where lines break, and at most `maxLines` come back, so the start position
  // below has to use the real number of lines.
  const QStringList& lines = fit.lines(text, font, box.width(), maxLines);
  const double lineHeight = QFontMetricsF(font).lineSpacing();
  // Counts up from the bottom: with the bottom at 100 and a line height of 20, two lines start at
  // 60 and a single one at 80.
  double y = box.bottom() - lineHeight * lines.size();
  p.setFont(font);
  for (const QString& line : lines) {
    p.drawText(QRectF(box.left(), y, box.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += lineHeight;
  }
}

// A named spot on a tile for assistive technology and tests; the tile paints what it marks.
QWidget* markSpot(QWidget* tile, const QString& key, const QString& name) {
  // The spot draws nothing itself and lets the mouse through, so a click on it still reaches the
  // tile.
  auto* spot = new QWidget(tile);
  spot->setObjectName(key);
  spot->setAccessibleName(name);
  setAccessibleRole(spot, QAccessible::Graphic);
  spot->setAttribute(Qt::WA_TransparentForMouseEvents);
  return spot;
}

}  // namespace

Tile::Tile(QWidget* parent) : FocusRingButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint the tile when the pointer enters or leaves, which the tint in
  // paintStateLayer() depends on.
  setAttribute(Qt::WA_Hover);
}

// Pressed wins over hover when both hold. The focus ring comes after the tint, so it isn't dimmed
// by it, and it shows for keyboard focus only. The painter's pen and brush are left changed, so
// callers make this their last step.
void Tile::paintStateLayer(QPainter& p, const QRectF& shape, const QColor& content) const {
  const StateLayer layer;
  if (isDown() || underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(content, isDown() ? layer.pressed : layer.hover));
    p.drawRoundedRect(shape, _m.radius, _m.radius);
  }
  if (hasKeyboardFocus()) paintFocusRing(p, shape, _m.radius, AppPalette::of(this).accent);
}

// Enter opens a tile as Space does.
void Tile::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Clicks at once on key press, while Space in QAbstractButton clicks on release. Returning
    // here keeps the key from the base class.
    click();
    return;
  }
  KeyboardFocusAware<QAbstractButton>::keyPressEvent(event);
}

InboxTile::InboxTile(QWidget* parent) : Tile(parent) {
  setObjectName(QStringLiteral("inbox-tile"));
  setAccessibleName(QStringLiteral("Inbox"));
  _title = new PlainLabel(QStringLiteral("Inbox"), TextStyle::title, Tone::ink, this);
  _caption = new PlainLabel(caption(0), TextStyle::small, Tone::muted, this);
  _caption->setObjectName(QStringLiteral("inbox-caption"));
  _caption->setFont(textFont(_m.caption));
  // Labels cover part of the tile; without this attribute they would be the target of the mouse
  // there instead of the button.
  for (QWidget* label : {static_cast<QWidget*>(_title), static_cast<QWidget*>(_caption)}) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

QString InboxTile::caption(int count) {
  if (count == 0) return QStringLiteral("Leeg");
  if (count == 1) return QStringLiteral("1 wacht op je");
  return QString::number(count) + QStringLiteral(" wachten op je");
}

// The description repeats the visible caption, so a screen reader tells the count along with the
// name "Inbox".
void InboxTile::setCount(int count) {
  _caption->setText(caption(count));
  setAccessibleDescription(_caption->text());
}

// Placed from the bottom up: at a height of 200, with a caption of 16 and a title of 24, the
// caption starts at 168 and the title at 142.
void InboxTile::resizeEvent(QResizeEvent*) {
  const int inset = int(_m.inset);
  const int width = this->width() - 2 * inset;
  const int captionHeight = _caption->sizeHint().height();
  const int titleHeight = _title->sizeHint().height();
  const int captionTop = height() - inset - captionHeight;
  _caption->setGeometry(inset, captionTop, width, captionHeight);
  _title->setGeometry(inset, captionTop - int(_m.captionGap) - titleHeight, width, titleHeight);
}

void InboxTile::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF shape = QRectF(rect());
  p.setPen(Qt::NoPen);
  p.setBrush(palette.accentSoft);
  p.drawRoundedRect(shape, _m.radius, _m.radius);
  paintIcon(p, QRectF(_m.inset, _m.inset, _m.bigIcon, _m.bigIcon), Icon::tray, IconFace::regular, palette.accent);
  paintStateLayer(p, shape, palette.ink);
}

// The entrance starts at 1.0, its end value, so a tile on which enter() isn't called is painted
// fully opaque and in place.
BoardTile::BoardTile(const Shown& shown, QWidget* parent) : Tile(parent), _entrance(new Tween(this, 1.0)) {
  _readOnlyMark = markSpot(this, QStringLiteral("read-only-mark"), QStringLiteral("Alleen lezen"));
  _sharedMark = markSpot(this, QStringLiteral("shared-mark"), QStringLiteral("Gedeeld bord"));
  _count = markSpot(this, QStringLiteral("member-count"), QString());
  setShown(shown);
}

void BoardTile::setShown(const Shown& shown) {
  _shown = shown;
  setAccessibleName(shown.name);
  setToolTip(shown.name);
  _readOnlyMark->setVisible(shown.readOnly);
  _sharedMark->setVisible(shown.memberCount > 1);
  _count->setVisible(shown.memberCount > 1);
  _count->setAccessibleName(QString::number(shown.memberCount));
  // New values can change which marks show and how wide the count is without a resize, so the
  // marks are placed here too.
  placeMarks();
  update();
}

void BoardTile::enter() { _entrance->run(0.0, 1.0, std::chrono::milliseconds(_m.fadeMs), motion::easeOut()); }

void BoardTile::resizeEvent(QResizeEvent*) { placeMarks(); }

// The marks stand right of the colour bar, from the right edge inwards: the count, the shared
// mark, then the read-only mark.
void BoardTile::placeMarks() {
  const QFontMetricsF metrics(textFont(_m.count));
  // Centres the marks on the colour bar: the bar runs from 16 to 24, so a mark of 16 starts at 12.
  const double top = _m.inset + _m.colorBar.height() / 2 - _m.markIcon / 2;
  // `right` moves left past each mark that shows, so a missing one leaves no hole. On a tile 200
  // wide with a count 8 wide, the count takes 176 to 184, the shared mark 156 to 172 and the
  // read-only mark 132 to 148; without a count, the read-only mark takes 168 to 184.
  double right = width() - _m.inset;
  if (_shown.memberCount > 1) {
    const double countWidth = metrics.horizontalAdvance(QString::number(_shown.memberCount));
    _count->setGeometry(QRectF(right - countWidth, top, countWidth, _m.markIcon).toAlignedRect());
    right -= countWidth + _m.countGap;
    _sharedMark->setGeometry(QRectF(right - _m.markIcon, top, _m.markIcon, _m.markIcon).toAlignedRect());
    right -= _m.markIcon + _m.markGap;
  }
  if (_shown.readOnly) {
    _readOnlyMark->setGeometry(QRectF(right - _m.markIcon, top, _m.markIcon, _m.markIcon).toAlignedRect());
  }
}

void BoardTile::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  const double shown = _entrance->value();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(shown);
  // At the start the content sits 5% of the height lower, 10 pixels for a tile of 200, and rises
  // as the opacity grows. Only the painting moves: the widget's geometry, and with it the
  // clickable area, stays put.
  p.translate(0, (1.0 - shown) * _m.slide * height());
  const QRectF shape = QRectF(rect());
  p.setPen(Qt::NoPen);
  p.setBrush(palette.surface);
  p.drawRoundedRect(shape, _m.radius, _m.radius);

  p.setBrush(_shown.color);
  const QRectF bar(QPointF(_m.inset, _m.inset), _m.colorBar);
  p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);

  if (_shown.memberCount > 1) {
    paintIcon(p, _sharedMark->geometry(), Icon::users, IconFace::regular, palette.muted);
    p.setPen(palette.muted);
    p.setFont(textFont(_m.count));
    p.drawText(_count->geometry(), Qt::AlignCenter, QString::number(_shown.memberCount));
  }
  if (_shown.readOnly) paintIcon(p, _readOnlyMark->geometry(), Icon::eye, IconFace::regular, palette.muted);

  p.setPen(palette.ink);
  // The name's box begins under the colour bar and its gap, 32 from the top, so a name of two
  // lines can't grow up into the marks unless the tile is too low for it.
  const QRectF nameBox = shape.adjusted(_m.inset, _m.inset + _m.colorBar.height() + _m.markGap, -_m.inset, -_m.inset);
  paintLines(p, nameBox, _shown.name, textFont(TextStyle::title), 2, _nameFit);
  paintStateLayer(p, shape, palette.ink);
}

NewTile::NewTile(Icon icon, const QString& label, QWidget* parent) : Tile(parent), _icon(icon) {
  // The label is kept as the button's own text, which paintEvent() reads back; nothing else draws
  // it.
  setText(label);
  setAccessibleName(label);
}

void NewTile::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so the shape is drawn in by half the outline, 0.75; otherwise
  // the outer half of the line would be clipped at the widget's edge.
  const double half = _m.outline / 2;
  const QRectF shape = QRectF(rect()).adjusted(half, half, -half, -half);
  p.setPen(QPen(palette.line, _m.outline));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(shape, _m.radius, _m.radius);

  const QFont font = textFont(TextStyle::body);
  const QFontMetricsF metrics(font);
  // Icon, gap and label are centred as one block: with a text height of 20 the block is 56, and on
  // a tile 156 high it starts at 50.
  const double block = _m.newIcon + _m.newGap + metrics.height();
  const double top = (height() - block) / 2;
  paintIcon(p, QRectF((width() - _m.newIcon) / 2, top, _m.newIcon, _m.newIcon), _icon, IconFace::regular,
            palette.muted);
  p.setPen(palette.muted);
  p.setFont(font);
  p.drawText(QRectF(_m.inset, top + _m.newIcon + _m.newGap, width() - 2 * _m.inset, metrics.height()),
             Qt::AlignHCenter | Qt::AlignVCenter, text());
  paintStateLayer(p, shape, palette.ink);
}

}  // namespace quorvel
