/*
 * Draws a board card as one painted widget with a single child button, the completion circle. New
 * content goes through setShown to render, which drops what was derived from the old content and
 * names the tile for assistive technology; layOut then works out the positions once a width is
 * asked for. The circle's place, the tile's own height and its painting read that layout, so they
 * agree. heightFor takes the same steps without a tile and keeps no layout. Shaped texts and word
 * counts live in statics shared by the tiles, for use on the UI thread.
 */
#include "app/screens/board/card_tile.h"

#include "app/models/format_duration.h"
#include "app/models/priority_label.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/ink_check.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/drag/drag_controller.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/glass/region_blit.h"
#include "app/widgets/text/wrap_count.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// Running totals over all tiles, which nothing here resets: a caller compares two readings to see
// how much work lies between them.
int cardTileRenders = 0;
int cardTileLayouts = 0;

QFont cardTilePillFont(const CardTileMetrics& m) { return textFont(m.pillText); }

QFont cardTileMetaFont(const CardTileMetrics& m, bool emphasised) {
  QFont font = textFont(m.metaText);
  if (emphasised) font.setWeight(QFont::DemiBold);
  return font;
}

// Label names and the short texts of the meta row repeat across a board's cards: each is shaped
// once per font.
struct CardTileShapes {
  QFont font;
  double lineHeight = 0;
  QHash<QString, QStaticText> texts;
};

// `kind` picks the store: 0 for pills, 1 for plain meta text, 2 for emphasised meta text. Each
// kind keeps its own font, so switching between them never empties a store; a changed font or more
// than 1024 texts does.
CardTileShapes& cardTileShapes(int kind, const QFont& font) {
  static CardTileShapes shapes[3];
  CardTileShapes& these = shapes[kind];
  if (these.font != font || these.texts.size() > 1024) {
    these.font = font;
    these.lineHeight = QFontMetricsF(font).height();
    these.texts.clear();
  }
  return these;
}

// Returns a copy, which shares its data with the stored one and stays valid when the store is
// emptied. Plain text is set so that a label such as "<b>" shows as typed instead of being read as
// markup.
QStaticText cardTileShaped(CardTileShapes& shapes, const QString& text) {
  auto found = shapes.texts.constFind(text);
  if (found != shapes.texts.cend()) return *found;
  QStaticText shaped(text);
  shaped.setTextFormat(Qt::PlainText);
  shaped.prepare(QTransform(), shapes.font);
  shapes.texts.insert(text, shaped);
  return shaped;
}

QFont cardTileTitleFont(bool completed) {
  QFont font = textFont(TextStyle::bodyLarge);
  font.setStrikeOut(completed);
  return font;
}

// The title's lines counted from its words, in the open and the struck-through font.
WrapCount& cardTileTitleCount(bool completed) {
  static std::optional<WrapCount> counts[2];
  std::optional<WrapCount>& count = counts[completed];
  const QFont font = cardTileTitleFont(completed);
  // The counter measures words in one font, so a change of the text style's font calls for a new
  // one.
  if (!count || count->font() != font) count.emplace(font);
  return *count;
}

CardTileShapes& cardTilePillShapes(const CardTileMetrics& m) { return cardTileShapes(0, cardTilePillFont(m)); }
CardTileShapes& cardTileMetaShapes(const CardTileMetrics& m, bool emphasised) {
  return cardTileShapes(emphasised ? 2 : 1, cardTileMetaFont(m, emphasised));
}

}  // namespace

// The completion circle as a button, so a press on it never reaches the tile.
class CheckCircle final : public FocusRingButton {
public:
  CheckCircle(bool done, int size, QWidget* parent) : FocusRingButton(parent) {
    setObjectName(QStringLiteral("card-check"));
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _ink = new InkCheck(done, size, this);
    // The ink lies over the whole button; letting the mouse through is what makes the click land
    // on the button beneath it.
    _ink->setAttribute(Qt::WA_TransparentForMouseEvents);
    _ink->setGeometry(0, 0, size, size);
  }
  void setDone(bool done) { _ink->setDone(done); }
  bool isDone() const { return _ink->isDone(); }
  // The ink is a child that paints itself, so the opacity goes to it as well as to the ring
  // painted here.
  void setOpacity(double opacity) {
    _opacity = opacity;
    _ink->setOpacity(opacity);
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    if (!hasKeyboardFocus()) return;
    QPainter p(this);
    p.setOpacity(_opacity);
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, QRectF(rect()), height() / 2.0, AppPalette::of(this).accent);
  }

private:
  InkCheck* _ink;
  double _opacity = 1.0;
};

// Where everything of the tile stands at one width, and its text shaped once.
struct CardTile::Layout {
  struct Pill {
    QRectF box;
    QStaticText text;
    QPointF textAt;
    QColor color;
  };
  struct Meta {
    Icon icon;
    QRectF iconBox;
    QStaticText text;  // empty: an icon only
    QPointF textAt;
    Tone tone;
    bool emphasised;
  };

  int width = -1;
  int height = 0;
  std::vector<Pill> pills;
  // Whole pixels, for moving the circle's widget; `titleAt` keeps the fraction for painting.
  int titleTop = 0;
  QPointF titleAt;
  QTextLayout title;
  int metaTop = 0;
  std::vector<Meta> meta;
};

CardTile::CardTile(const CardTileShown& shown, QWidget* parent) : QWidget(parent), _shown(shown) {
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleRole(this, QAccessible::ListItem);
  setAccessiblePressable(this);
  // Must exist before render() runs below, which sets its state and name.
  _check = new CheckCircle(shown.completed, _m.check, this);
  // A click only reports the wish to toggle. This handler leaves the shown state alone; the circle
  // follows when setShown brings the changed `completed`.
  connect(_check, &QAbstractButton::clicked, this, [this] {
    if (_toggleEnabled && !_dragged) emit toggled();
  });
  render();
}

// Defined here, where Layout is a complete type, as a unique_ptr needs in order to delete it.
CardTile::~CardTile() = default;

int CardTile::renderCount() { return cardTileRenders; }

QWidget* CardTile::check() const { return _check; }

void CardTile::setShown(const CardTileShown& shown) {
  if (shown == _shown) return;
  // The old picture belongs to the old address. Without an image the cover is a plain sunken box
  // until setCoverImage is called.
  if (shown.coverImageUrl != _shown.coverImageUrl) _coverImage.reset();
  _shown = shown;
  render();
}

// The picture, the layout and the heights all derive from `_shown`, so they are dropped before
// placeCheck asks for a layout again. updateGeometry follows because labels, title or cover may
// have changed the height the parent has to give.
void CardTile::render() {
  ++cardTileRenders;
  _picture = {};
  _layout.reset();
  _heights.clear();
  _check->setDone(_shown.completed);
  const QString checkName = _shown.completed ? QStringLiteral("Heropenen") : QStringLiteral("Afvinken");
  if (_check->accessibleName() != checkName) _check->setAccessibleName(checkName);
  // What the painted pills and meta row say, for assistive technology, which names the tile by all
  // it shows after its title.
  QStringList parts;
  for (const CardTileShown::Label& label : _shown.labels) parts.append(label.name);
  if (!_shown.dueText.isEmpty()) parts.append(_shown.dueText);
  if (!_shown.dueText.isEmpty() && _shown.overdue) parts.append(QStringLiteral("te laat"));
  if (_shown.repeats) parts.append(QStringLiteral("Herhaalt"));
  if (_shown.durationMinutes) parts.append(formatDuration(*_shown.durationMinutes));
  if (_shown.priority) parts.append(QStringLiteral("Prioriteit ") + priorityLabel(_shown.priority).toLower());
  if (_shown.checklistTotal > 0)
    parts.append(QString::number(_shown.checklistDone) + QLatin1Char('/') + QString::number(_shown.checklistTotal));
  // The title goes first. A card "Verf" with label "Huis", due "3 mei", overdue and with 1 of 4
  // items done is named "Verf, Huis, 3 mei, te laat, 1/4".
  parts.prepend(_shown.title);
  const QString name = parts.join(QStringLiteral(", "));
  if (accessibleName() != name) setAccessibleName(name);
  placeCheck();
  updateGeometry();
  update();
}

int CardTile::coverHeight() const { return coverHeightOf(_shown, _m); }

int CardTile::coverHeightOf(const CardTileShown& shown, const CardTileMetrics& m) {
  switch (shown.cover) {
    case CardTileShown::Cover::image:
      return m.imageCover;
    case CardTileShown::Cover::color:
      return m.colorCover;
    case CardTileShown::Cover::none:
      return 0;
  }
  return 0;
}

// Reads the lines back from the layout, so a shortened title comes with its ellipsis, as painted.
QStringList CardTile::shownTitle() const {
  const QTextLayout& title = layoutAt(width()).title;
  QStringList lines;
  for (int i = 0; i < std::min(title.lineCount(), _m.titleLines); ++i) {
    const QTextLine line = title.lineAt(i);
    lines.append(title.text().mid(line.textStart(), line.textLength()).trimmed());
  }
  return lines;
}

// Keeps the layout of one width only. The reference holds until a call with another width or the
// next render() replaces the layout.
const CardTile::Layout& CardTile::layoutAt(int width) const {
  if (!_layout || _layout->width != width) _layout = layOut(_shown, _m, width);
  return *_layout;
}

// Gives a height from the content alone, with default metrics. The null layout tells layOut to
// store no positions and to count title lines where it can.
int CardTile::heightFor(const CardTileShown& shown, int width) {
  return layOut(shown, CardTileMetrics{}, width, nullptr);
}

int CardTile::layoutCount() { return cardTileLayouts; }

std::unique_ptr<CardTile::Layout> CardTile::layOut(const CardTileShown& shown, const CardTileMetrics& m, int width) {
  auto layout = std::make_unique<Layout>();
  layOut(shown, m, width, layout.get());
  return layout;
}

// Works downwards with `y`: cover, pills, title beside the circle, meta row, with padding at both
// ends. `layout` may be null when only the height is wanted; a change to the spacing must move `y`
// alike in both cases, or heightFor and the tile itself would differ.
int CardTile::layOut(const CardTileShown& shown, const CardTileMetrics& m, int width, Layout* layout) {
  ++cardTileLayouts;
  if (layout) layout->width = width;
  const double left = m.padding;
  const double right = width - m.padding;
  double y = m.padding + coverHeightOf(shown, m);

  if (!shown.labels.isEmpty()) {
    CardTileShapes& shapes = cardTilePillShapes(m);
    const double height = std::ceil(2 * m.pillPaddingY + shapes.lineHeight);
    double x = left;
    double rowTop = y;
    for (const CardTileShown::Label& label : shown.labels) {
      QStaticText text = cardTileShaped(shapes, label.name);
      // A pill is never wider than the inner width, so a long name cannot push its box past the
      // right edge. With 200 to fill and a gap of 6, pills of 120 and 90 take two rows, since 126
      // + 90 is more than 200.
      const double w = std::min(std::ceil(2 * m.pillPaddingX + text.size().width()), right - left);
      // Wrapping as a flow of pills does: the first of a row always stands.
      if (x > left && x + w > right) {
        x = left;
        rowTop += height + m.pillGap;
      }
      if (layout) {
        Layout::Pill pill{.box = QRectF(x, rowTop, w, height),
                          .text = std::move(text),
                          .textAt = QPointF(x + m.pillPaddingX, rowTop + m.pillPaddingY),
                          .color = label.color};
        layout->pills.push_back(std::move(pill));
      }
      x += w + m.pillGap;
    }
    y = rowTop + height + m.rowGap;
  }

  const double titleLeft = left + m.check + m.checkGap;
  // At least 1, so a very narrow tile still gives the text layout a positive line width.
  const double titleWidth = std::max(1.0, right - titleLeft);
  if (layout) layout->titleTop = int(y);
  double titleHeight = 0;
  // A height alone counts the title's lines from the widths of its words where they tell.
  WrapCount* count = layout ? nullptr : &cardTileTitleCount(shown.completed);
  // The counter may give no answer; the title is then laid out in full below, in the counter's own
  // font, just to learn its height.
  const std::optional<int> lines = count ? count->lines(shown.title, titleWidth, m.titleLines) : std::nullopt;
  if (lines) {
    for (int i = 0; i < std::min(*lines, m.titleLines); ++i) titleHeight += count->lineHeight();
  } else {
    QTextLayout title;
    QTextLayout& laid = layout ? layout->title : title;
    laid.setFont(count ? count->font() : cardTileTitleFont(shown.completed));
    QTextOption option(Qt::AlignLeft);
    // A long link or word wraps anywhere rather than running out of the tile.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.setTextOption(option);
    // Keeps the shaped glyphs after endLayout, so painting does not shape the title again.
    laid.setCacheEnabled(true);
    // At most a few lines; true when the text needs more.
    const auto layTitle = [&](const QString& text) {
      laid.setText(text);
      titleHeight = 0;
      bool over = false;
      laid.beginLayout();
      for (QTextLine line = laid.createLine(); line.isValid(); line = laid.createLine()) {
        // One line beyond the limit is created to learn that the text goes on. It stays in the
        // layout and adds nothing to the height, which is why readers of the lines stop at
        // `titleLines`.
        if (laid.lineCount() > m.titleLines) {
          over = true;
          break;
        }
        line.setLineWidth(titleWidth);
        line.setPosition(QPointF(0, titleHeight));
        titleHeight += line.height();
      }
      laid.endLayout();
      return over;
    };
    // Too long: the text before the last allowed line stays, and everything from there on is
    // elided to one line's width. If that line starts at character 40, the first 40 are kept and
    // the rest is shortened. simplified() turns line breaks into spaces first, so the rest can
    // stand on one line. The second pass sets `titleHeight` afresh.
    if (layTitle(shown.title)) {
      const int lastStart = laid.lineAt(m.titleLines - 1).textStart();
      const QString rest = shown.title.mid(lastStart).simplified();
      layTitle(shown.title.left(lastStart) + QFontMetricsF(laid.font()).elidedText(rest, Qt::ElideRight, titleWidth));
    }
  }
  if (layout) layout->titleAt = QPointF(titleLeft, y);
  // The row is at least as tall as the circle, so a short title cannot let the meta row run into
  // it.
  y += std::max<double>(m.check, std::ceil(titleHeight));

  // Asked of the content and not of `layout->meta`, which does not exist when only a height is
  // wanted. It has to name the same conditions as the addMeta calls below, or the row would lose
  // its height or leave an empty one.
  const bool hasMeta =
      !shown.dueText.isEmpty() || shown.repeats || shown.durationMinutes || shown.priority || shown.checklistTotal > 0;
  if (layout && hasMeta) {
    const auto addMeta = [&](Icon icon, const QString& text, Tone tone, bool emphasised) {
      layout->meta.push_back(
          {.icon = icon,
           .iconBox = {},
           .text = text.isEmpty() ? QStaticText() : cardTileShaped(cardTileMetaShapes(m, emphasised), text),
           .textAt = {},
           .tone = tone,
           .emphasised = emphasised});
    };
    if (!shown.dueText.isEmpty())
      addMeta(Icon::calendarBlank, shown.dueText, shown.overdue ? Tone::danger : Tone::muted, shown.overdue);
    if (shown.repeats) addMeta(Icon::repeat, {}, Tone::muted, false);
    if (shown.durationMinutes) addMeta(Icon::clock, formatDuration(*shown.durationMinutes), Tone::muted, false);
    // Priority 3 alone takes the accent colour; the others stay muted.
    if (shown.priority) addMeta(Icon::flag, {}, *shown.priority == 3 ? Tone::accent : Tone::muted, false);
    if (shown.checklistTotal > 0)
      addMeta(Icon::listChecks,
              QString::number(shown.checklistDone) + QLatin1Char('/') + QString::number(shown.checklistTotal),
              Tone::muted, false);
  }
  if (hasMeta) {
    y += m.rowGap;
    // The plain font sets the row's height even when the due text is emphasised, so both kinds of
    // layout get the same number; each text is then centred by its own height.
    const double textHeight = cardTileMetaShapes(m, false).lineHeight;
    const double height = std::ceil(std::max<double>(m.metaIcon, textHeight));
    if (layout) {
      layout->metaTop = int(y);
      double x = left;
      for (Layout::Meta& item : layout->meta) {
        item.iconBox = QRectF(x, y + (height - m.metaIcon) / 2, m.metaIcon, m.metaIcon);
        x += m.metaIcon;
        if (!item.text.text().isEmpty()) {
          const QSizeF size = item.text.size();
          item.textAt = QPointF(x + m.metaIconGap, y + (height - size.height()) / 2);
          x += m.metaIconGap + size.width();
        }
        // Rounded up so the next icon starts on a whole pixel: an item ending at 48.3 with a gap
        // of 12 puts the next one at 61.
        x = std::ceil(x) + m.metaGap;
      }
    }
    y += height;
  }
  // Rounded up before the padding is added, so a fraction never cuts the last row: 83.2 with a
  // padding of 12 gives 96.
  const int height = int(std::ceil(y)) + m.padding;
  if (layout) layout->height = height;
  return height;
}

// Runs after new content and after a resize, since both can change how many rows of pills stand
// above the title.
void CardTile::placeCheck() {
  // Until the column gives the tile its width, there is nothing to place it by.
  if (testAttribute(Qt::WA_Resized)) _check->move(_m.padding, layoutAt(width()).titleTop);
}

int CardTile::heightForWidth(int width) const {
  // A column asks for a few widths in turn while it lays out.
  for (const auto& [w, h] : _heights)
    if (w == width) return h;
  // This replaces the kept layout, so after a question about another width the next paint lays the
  // tile out again at its real one.
  const int height = layoutAt(width).height;
  // Four widths are remembered and a fifth pushes out the oldest. render() clears them, as they
  // hold for one content only.
  if (_heights.size() >= 4) _heights.erase(_heights.begin());
  _heights.emplace_back(width, height);
  return height;
}

QSize CardTile::sizeHint() const {
  // At the width it has: another would lay the title out once more.
  const int w = testAttribute(Qt::WA_Resized) ? width() : 260;
  return {w, heightForWidth(w)};
}

void CardTile::resizeEvent(QResizeEvent*) { placeCheck(); }

void CardTile::setCoverImage(const QImage& image) {
  // A null image is kept too: it marks a cover that could not be had and is painted as an icon,
  // unlike no image at all. The cover's height comes from the metrics, so no new layout is needed.
  _coverImage = image;
  _picture = {};
  update();
}

// Holds back only the signal; the button itself stays enabled and focusable.
void CardTile::setToggleEnabled(bool enabled) { _toggleEnabled = enabled; }

void CardTile::setDragged(bool dragged) {
  if (_dragged == dragged) return;
  _dragged = dragged;
  // The opacity is painted into the picture, so the old one no longer fits.
  _picture = {};
  // The tile dims its own paint, and the circle its own.
  _check->setOpacity(dragged ? _m.dragOpacity : 1.0);
  update();
}

void CardTile::tap() {
  if (!_dragged) emit opened();
}

void CardTile::mousePressEvent(QMouseEvent* event) {
  // Taken, so a press on a tile never picks up its column.
  event->accept();
  // Every press overwrites this, so pressing another button while the left one is held calls the
  // tap off.
  _pressed = event->button() == Qt::LeftButton;
}

// A tap needs press and release of the left button, with the release inside the tile.
// `_handlesTaps` rules the mouse only; the keys below call tap() regardless. `_pressed` is cleared
// first, so the state is settled before `opened` goes out.
void CardTile::mouseReleaseEvent(QMouseEvent* event) {
  const bool tapped = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tapped && _handlesTaps) tap();
}

void CardTile::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    tap();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CardTile::paintEvent(QPaintEvent* event) {
  // While a drag is on, the slots it opens move the tiles below them at every step of their
  // animation, and the preview passes over them: a tile then copies a picture of itself.
  const DragController* drag = DragController::of(this);
  if (!drag || !drag->isDragging()) {
    // Dropped outside a drag, so each drag starts from a fresh picture and idle tiles hold no
    // image memory.
    _picture = {};
    QPainter p(this);
    paintTile(p);
    return;
  }
  const AppPalette& palette = AppPalette::of(this);
  const bool ring = showsFocusRing(this);
  const double ratio = devicePixelRatioF();
  // Only what can change without a call to this tile is compared here; setShown, setCoverImage and
  // setDragged drop the picture themselves. The size is in device pixels: 260 by 96 at a ratio of
  // 2 makes 520 by 192.
  if (_picture.isNull() || _picture.size() != size() * ratio || _pictureRing != ring || _picturePalette != palette) {
    _picture = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    _picture.setDevicePixelRatio(ratio);
    // The corners outside the rounded shape stay clear, so the column shows through them in the
    // copy as well.
    _picture.fill(Qt::transparent);
    QPainter p(&_picture);
    paintTile(p);
    _pictureRing = ring;
    _picturePalette = palette;
  }
  QPainter p(this);
  blitRegion(p, event->region(), _picture, QPoint());
}

void CardTile::paintTile(QPainter& p) {
  const AppPalette& palette = AppPalette::of(this);
  const Layout& layout = layoutAt(width());
  p.setRenderHint(QPainter::Antialiasing);
  if (_dragged) p.setOpacity(_m.dragOpacity);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), _m.radius, _m.radius);
  // Clips the surface and the cover to the rounded corners; it is lifted again before the text and
  // the focus ring.
  p.setClipPath(shape);
  p.fillRect(rect(), palette.surface);
  const int cover = coverHeight();
  if (_shown.cover == CardTileShown::Cover::color) {
    p.fillRect(QRect(0, 0, width(), cover), _shown.coverColor);
  } else if (_shown.cover == CardTileShown::Cover::image) {
    const QRect box(0, 0, width(), cover);
    if (_coverImage && !_coverImage->isNull()) {
      // Filling the box, cut to it about the image's centre.
      const QSizeF fill = QSizeF(_coverImage->size()).scaled(QSizeF(box.size()), Qt::KeepAspectRatioByExpanding);
      // QRect::center() gives a whole pixel, 100 for a width of 201; the half brings it to the
      // true middle, 100.5.
      const QRectF target(box.center().x() - fill.width() / 2 + 0.5, box.center().y() - fill.height() / 2 + 0.5,
                          fill.width(), fill.height());
      p.save();
      p.setClipRect(box, Qt::IntersectClip);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(target, *_coverImage);
      p.restore();
    } else {
      p.fillRect(box, palette.sunken);
      if (_coverImage) {
        const QRectF icon(box.center().x() - _m.brokenIcon / 2.0, box.center().y() - _m.brokenIcon / 2.0, _m.brokenIcon,
                          _m.brokenIcon);
        paintIcon(p, icon, Icon::image, IconFace::regular, palette.muted);
      }
    }
  }
  p.setClipping(false);

  if (!layout.pills.empty()) {
    // The painter needs the font the static texts were prepared with; with another one Qt would
    // lay them out again.
    const QFont font = cardTilePillFont(_m);
    p.setFont(font);
    for (const Layout::Pill& pill : layout.pills) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(pill.color, _m.pillFillOpacity));
      p.drawRoundedRect(pill.box, pill.box.height() / 2, pill.box.height() / 2);
      p.setPen(pill.color);
      p.drawStaticText(pill.textAt, pill.text);
    }
  }

  p.setPen(_shown.completed ? palette.muted : palette.ink);
  // Stops at the limit, as the layout may hold one line more.
  for (int i = 0; i < std::min(layout.title.lineCount(), _m.titleLines); ++i)
    layout.title.lineAt(i).draw(&p, layout.titleAt);

  for (const Layout::Meta& item : layout.meta) {
    const QColor color = toneColor(palette, item.tone);
    paintIcon(p, item.iconBox, item.icon, IconFace::regular, color);
    if (item.text.text().isEmpty()) continue;
    p.setPen(color);
    p.setFont(cardTileMetaFont(_m, item.emphasised));
    p.drawStaticText(item.textAt, item.text);
  }

  // Last, so the ring lies over the cover and the text.
  if (showsFocusRing(this)) paintFocusRing(p, QRectF(rect()), _m.radius, palette.accent);
}

}  // namespace quorvel
