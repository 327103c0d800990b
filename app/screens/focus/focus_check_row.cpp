/*
 * A checklist row that measures, wraps and paints its own text beside a box. setItem() stores the
 * item and drops the cached wrapping; the size methods and paintEvent() then all go through
 * textWidth() and lines(), so the height a layout reserves matches the lines that are drawn. The
 * font depends on whether the item is done, so measuring and painting both take it from
 * textFontOf().
 */
#include "app/screens/focus/focus_check_row.h"

#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/clamped_label.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

namespace {

struct FocusCheckRowMetrics {
  double height = 36;  // of a row of one line
  double paddingY = 9;
  double minTextWidth = 64;
  double box = 18;
  double boxRadius = 4;
  double boxStroke = 1.6;
  double paddingX = 8;
  double gap = 12;
  TextStyle text = TextStyle::body;
  double hover = 0.06;
  double radius = 8;
};
constexpr FocusCheckRowMetrics kFocusCheckRow;

}  // namespace

FocusCheckRow::FocusCheckRow(const ChecklistItem& item, QWidget* parent) : FocusRingButton(parent), _item(item) {
  setObjectName(QStringLiteral("focus-item-") + item.id());
  // The checked state follows the item: nextCheckState() is empty, so a click emits its signal
  // without toggling, and the row changes when setItem() is called.
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Lets a layout ask heightForWidth(), as a narrower row needs more lines.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setItem(item);
}

void FocusCheckRow::setItem(const ChecklistItem& item) {
  _item = item;
  setChecked(item.done());
  setText(item.text());
  setAccessibleName(item.text());
  // The cache is keyed by width alone, so new text or a changed strike-out at the same width would
  // otherwise keep the old lines. No real key is -1, because textWidth() gives at least 64.
  _linesWidth = -1;
  updateGeometry();
  update();
}

QFont FocusCheckRow::textFontOf() const {
  QFont font = textFont(kFocusCheckRow.text);
  font.setStrikeOut(_item.done());
  return font;
}

// What remains for text after both paddings, the box and the gap, which take 46 together: a row of
// 300 leaves 254, while one of 80 would leave 34 and gets 64.
double FocusCheckRow::textWidth(int width) const {
  // Never narrower than a few letters: a layout's first guess at a width may be none at all.
  return std::max(kFocusCheckRow.minTextWidth,
                  width - 2 * kFocusCheckRow.paddingX - kFocusCheckRow.box - kFocusCheckRow.gap);
}

const QStringList& FocusCheckRow::lines(double width) const {
  // Cut to whole pixels, so widths that differ by a fraction share one entry. Only the last width
  // is kept.
  const int key = int(width);
  if (key != _linesWidth) {
    _linesWidth = key;
    // The whole text, on as many lines as it needs.
    _lines = clampLines(text(), textFontOf(), width, std::numeric_limits<int>::max());
  }
  return _lines;
}

// Asks for room to set the text unwrapped; rounding up keeps a lost fraction of a pixel from
// forcing a wrap.
QSize FocusCheckRow::sizeHint() const {
  const QFontMetricsF metrics(textFontOf());
  const double width =
      2 * kFocusCheckRow.paddingX + kFocusCheckRow.box + kFocusCheckRow.gap + metrics.horizontalAdvance(text());
  return {int(std::ceil(width)), heightForWidth(int(std::ceil(width)))};
}

// Leaves out the text, so a long item can't keep the page from narrowing: 46 wide and 36 high.
QSize FocusCheckRow::minimumSizeHint() const {
  return {int(2 * kFocusCheckRow.paddingX + kFocusCheckRow.box + kFocusCheckRow.gap), int(kFocusCheckRow.height)};
}

// With a line spacing of 17, one line needs 17 + 18 = 35 and is raised to the minimum of 36; two
// lines need 34 + 18 = 52. Empty text counts as one line.
int FocusCheckRow::heightForWidth(int width) const {
  const double spacing = QFontMetricsF(textFontOf()).lineSpacing();
  const double text = double(std::max<qsizetype>(1, lines(textWidth(width)).size())) * spacing;
  return int(std::ceil(std::max(kFocusCheckRow.height, text + 2 * kFocusCheckRow.paddingY)));
}

void FocusCheckRow::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (underMouse() || isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(palette.ink, kFocusCheckRow.hover));
    p.drawRoundedRect(shape, kFocusCheckRow.radius, kFocusCheckRow.radius);
  }
  if (hasKeyboardFocus()) paintFocusRing(p, shape, kFocusCheckRow.radius, palette.accent);

  const QFont font = textFontOf();
  const QFontMetricsF metrics(font);
  const QStringList& shown = lines(textWidth(width()));
  const double textHeight = double(std::max<qsizetype>(1, shown.size())) * metrics.lineSpacing();
  // Centres the block of lines, which matters when the row is taller than its text.
  const double textTop = (height() - textHeight) / 2;
  // Level with the first line.
  const QRectF box(kFocusCheckRow.paddingX, textTop + (metrics.lineSpacing() - kFocusCheckRow.box) / 2,
                   kFocusCheckRow.box, kFocusCheckRow.box);
  if (_item.done()) {
    p.setPen(Qt::NoPen);
    p.setBrush(palette.accent);
    p.drawRoundedRect(box, kFocusCheckRow.boxRadius, kFocusCheckRow.boxRadius);
    paintIcon(p, box.adjusted(2, 2, -2, -2), Icon::check, IconFace::regular, palette.onAccent);
  } else {
    p.setPen(QPen(palette.accent, kFocusCheckRow.boxStroke));
    p.setBrush(Qt::NoBrush);
    // A pen draws half its width on either side of the path, so moving in by 0.8 keeps the 1.6
    // stroke within the box.
    const double inset = kFocusCheckRow.boxStroke / 2;
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kFocusCheckRow.boxRadius, kFocusCheckRow.boxRadius);
  }

  p.setFont(font);
  p.setPen(_item.done() ? palette.muted : palette.ink);
  const double x = box.right() + kFocusCheckRow.gap;
  // drawText() takes the baseline, not the top, hence the ascent.
  double y = textTop + metrics.ascent();
  for (const QString& line : shown) {
    p.drawText(QPointF(x, y), line);
    y += metrics.lineSpacing();
  }
}

}  // namespace quorvel
