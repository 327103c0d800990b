/*
 * Shows one search hit as a button of its own. setHit() stores the hit and its due text and drops
 * the cached layout; placed() works out the boxes for a width and keeps them until the width or
 * the hit changes, and size queries and painting both read from it. Clicks come from
 * QAbstractButton, with Return and Enter added in keyPressEvent(), and the focus events note
 * whether the focus ring is due.
 */
#include "app/screens/search/search_hit_row.h"

#include "app/services/sharing_texts.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/text_styles.h"
#include "app/widgets/kit_paint.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

QFont searchHitTitleFont(bool struck) {
  QFont font = textFont(TextStyle::bodyLarge);
  font.setStrikeOut(struck);
  return font;
}

}  // namespace

SearchHitRow::SearchHitRow(const SearchHit& hit, QWidget* parent, SearchHitRowMetrics metrics)
    : QAbstractButton(parent), _m(metrics) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint when the pointer enters or leaves, which the underMouse() check in
  // paintEvent() depends on.
  setAttribute(Qt::WA_Hover);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setHit(hit);
}

void SearchHitRow::setHit(const SearchHit& hit) {
  _hit = hit;
  const auto& due = _hit.card().card().dueDate();
  // Converted to local time first, so the day shown is the user's own. An empty text stands for no
  // due date in layout and painting.
  _due = due ? shortDate(due->toLocalTime()) : QString();
  setAccessibleName(_hit.card().card().title() + QStringLiteral(", ") + place());
  // No real width is negative, so the next placed() call measures again even at the same width.
  _placed.width = -1;
  updateGeometry();
  update();
}

QString SearchHitRow::place() const { return _hit.card().boardName() + QStringLiteral(" • ") + _hit.card().listName(); }

QString SearchHitRow::dueText() const { return _due; }

QStringList SearchHitRow::pillTexts() const {
  QStringList names;
  for (const SearchLabel& label : _hit.labels()) names << label.name();
  return names;
}

// The returned reference points to the cached member, so a later call with another width
// overwrites what it refers to.
const SearchHitRow::Placed& SearchHitRow::placed(double width) const {
  if (_placed.width == width) return _placed;
  Placed p;
  p.width = width;
  const QFontMetricsF title(searchHitTitleFont(false));
  const QFontMetricsF place(familyFont(sansFamily(), _m.placeSize));
  const QFontMetricsF pill(familyFont(sansFamily(), _m.pillSize, QFont::DemiBold));
  const QFontMetricsF due(familyFont(sansFamily(), _m.dueSize));

  double right = width - _m.paddingX;
  if (!_due.isEmpty()) {
    const double dueWidth = std::ceil(due.horizontalAdvance(_due));
    p.due = QRectF(right - dueWidth, 0, dueWidth, due.height());
    // The due date takes its room first; the title, place and pills share what is left before the
    // gap.
    right = p.due.left() - _m.dueGap;
  }
  const double left = _m.paddingX + _m.barWidth + _m.barGap;
  const double column = std::max(0.0, right - left);
  double y = _m.paddingY;
  p.title = QRectF(left, y, column, title.height());
  y += title.height() + _m.placeTop;
  p.place = QRectF(left, y, column, place.height());
  y += place.height();
  if (!_hit.labels().isEmpty()) {
    y += _m.pillsTop;
    double x = left;
    const double pillHeight = pill.height() + 2 * _m.pillPaddingY;
    for (const SearchLabel& label : _hit.labels()) {
      const double w = std::min(column, std::ceil(pill.horizontalAdvance(label.name())) + 2 * _m.pillPaddingX);
      // A pill that starts a line stays there even when its name is too long, as w is already
      // capped at the column.
      if (x > left && x + w > left + column) {
        x = left;
        y += pillHeight + _m.pillGapY;
      }
      p.pills.append(QRectF(x, y, w, pillHeight));
      x += w + _m.pillGapX;
    }
    y += pillHeight;
  }
  // y started at the top padding, so that comes off before the comparison with the bar. With
  // content 30 and a bar of 36, inner is 36 and the texts move down by 3.
  const double content = y - _m.paddingY;
  const double inner = std::max(content, _m.barHeight);
  p.height = std::ceil(inner + 2 * _m.paddingY);
  // The title block stands centred on the bar when it is the lower of the two.
  const double shift = (inner - content) / 2;
  p.title.translate(0, shift);
  p.place.translate(0, shift);
  for (QRectF& r : p.pills) r.translate(0, shift);
  // The bar and the due date are centred on the whole row, so they have to wait until its height
  // is known.
  p.bar = QRectF(_m.paddingX, (p.height - _m.barHeight) / 2, _m.barWidth, _m.barHeight);
  p.due.moveTop((p.height - p.due.height()) / 2);
  _placed = p;
  return _placed;
}

int SearchHitRow::heightForWidth(int width) const { return int(placed(width).height); }

QSize SearchHitRow::sizeHint() const {
  const int w = width() > 0 ? width() : 360;
  return {w, heightForWidth(w)};
}

// The full height is also the minimum, so that a layout does not squeeze the wrapped pills; the
// width may go down to 0.
QSize SearchHitRow::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : 360)}; }

void SearchHitRow::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  placed(width());
}

void SearchHitRow::keyPressEvent(QKeyEvent* event) {
  // The base class handles Space; click() gives these two keys the same pressed, released and
  // clicked signals as a mouse click.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void SearchHitRow::focusInEvent(QFocusEvent* event) {
  // Recorded here because a paint event cannot tell how focus arrived, and set before the base
  // handler, which asks for the repaint.
  _keyboardFocus = isKeyboardFocus(event->reason());
  QAbstractButton::focusInEvent(event);
}

void SearchHitRow::focusOutEvent(QFocusEvent* event) {
  _keyboardFocus = false;
  QAbstractButton::focusOutEvent(event);
}

void SearchHitRow::paintEvent(QPaintEvent*) {
  const AppPalette& palette = AppPalette::of(this);
  const Placed& p = placed(width());
  const QuorvelCard& card = _hit.card().card();
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (isDown() || underMouse()) {
    const StateLayer layer;
    g.setPen(Qt::NoPen);
    g.setBrush(withOpacity(palette.ink, isDown() ? layer.pressed : layer.hover));
    g.drawRoundedRect(shape, _m.radius, _m.radius);
  }
  if (_keyboardFocus && hasFocus()) paintFocusRing(g, shape, _m.radius, palette.accent);

  g.setPen(Qt::NoPen);
  g.setBrush(boardColorOf(_hit.card().boardColor()));
  g.drawRoundedRect(p.bar, _m.barWidth / 2, _m.barWidth / 2);

  const bool done = card.completed();
  const QFont titleFont = searchHitTitleFont(done);
  g.setFont(titleFont);
  g.setPen(done ? palette.muted : palette.ink);
  g.drawText(p.title, Qt::AlignLeft | Qt::AlignVCenter, _titleFit.elided(card.title(), titleFont, p.title.width()));

  const QFont placeFont = familyFont(sansFamily(), _m.placeSize);
  g.setFont(placeFont);
  g.setPen(palette.muted);
  g.drawText(p.place, Qt::AlignLeft | Qt::AlignVCenter, _placeFit.elided(place(), placeFont, p.place.width()));

  const QFont pillFont = familyFont(sansFamily(), _m.pillSize, QFont::DemiBold);
  g.setFont(pillFont);
  const QFontMetricsF pillMetrics(pillFont);
  // Boxes were added in label order, so one index serves both lists.
  for (int i = 0; i < p.pills.size() && i < _hit.labels().size(); ++i) {
    const SearchLabel& label = _hit.labels()[i];
    const QColor color = boardColorOf(label.color());
    const QRectF& box = p.pills[i];
    g.setPen(Qt::NoPen);
    g.setBrush(withOpacity(color, _m.pillOpacity));
    g.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    g.setPen(color);
    const QRectF text = box.adjusted(_m.pillPaddingX, 0, -_m.pillPaddingX, 0);
    // The box may have been capped in placed(), so a long name is cut to what remains inside the
    // padding.
    g.drawText(text, Qt::AlignCenter, pillMetrics.elidedText(label.name(), Qt::ElideRight, text.width()));
  }

  if (!_due.isEmpty()) {
    g.setFont(familyFont(sansFamily(), _m.dueSize));
    g.setPen(palette.muted);
    g.drawText(p.due, Qt::AlignRight | Qt::AlignVCenter, _due);
  }
}

}  // namespace quorvel
