/*
 * Shows the search hits as one self-painted widget. setHits() builds the rows and measures their
 * texts, placeRows() turns those widths into row tops, heights and pill boxes for a given width,
 * and hit testing, size queries and painting read that layout. Methods that need it call
 * placeRows() first, which returns at once while the width is unchanged. Mouse and keys work
 * through three row indices, _current, _hovered and _pressed, where -1 means none, and end in the
 * opened signal.
 */
#include "app/screens/search/search_hit_list.h"

#include "app/services/date_utils.h"
#include "app/services/outside_text.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/glass/kit_paint.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// The row's fonts, made once: every row and every paint asks for them.
struct SearchHitFonts {
  QFont title;
  QFont struck;
  QFont place;
  QFont pill;
  QFont due;
  double titleHeight;
  double placeHeight;
  double pillHeight;
  double dueHeight;
};

const SearchHitFonts& searchHitFonts(const SearchHitListMetrics& m) {
  static const SearchHitFonts fonts = [&m] {
    SearchHitFonts f;
    f.title = textFont(TextStyle::bodyLarge);
    f.struck = f.title;
    f.struck.setStrikeOut(true);
    f.place = textFont(m.place);
    f.pill = textFont(m.pill);
    f.due = textFont(m.due);
    f.titleHeight = QFontMetricsF(f.title).height();
    f.placeHeight = QFontMetricsF(f.place).height();
    f.pillHeight = QFontMetricsF(f.pill).height();
    f.dueHeight = QFontMetricsF(f.due).height();
    return f;
  }();
  return fonts;
}

}  // namespace

SearchHitList::SearchHitList(QWidget* parent, SearchHitListMetrics metrics)
    : KeyboardFocusAware<QWidget>(parent), _m(metrics) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, move events arrive only while a button is held, and hovering would not show.
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Pills wrap, so the height depends on the width and layouts must ask heightForWidth().
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(QStringLiteral("Zoekresultaten"));
  setAccessibleRole(this, QAccessible::List);
}

// Replaces the rows and makes the first hit current. Text is measured here rather than in
// placeRows(), so a resize costs arithmetic only.
void SearchHitList::setHits(const QList<SearchHit>& hits) {
  const SearchHitFonts& fonts = searchHitFonts(_m);
  const QFontMetricsF pill(fonts.pill);
  const QFontMetricsF due(fonts.due);
  auto widthOf = [this](const QString& text, const QFontMetricsF& metrics) {
    auto found = _widthOf.constFind(text);
    if (found != _widthOf.cend()) return *found;
    return *_widthOf.insert(text, std::ceil(metrics.horizontalAdvance(text)));
  };
  _rows.clear();
  _rows.reserve(std::size_t(hits.size()));
  for (const SearchHit& hit : hits) {
    Row row;
    row.hit = hit;
    row.place = isolatedName(hit.card().boardName()) + QStringLiteral(" • ") + isolatedName(hit.card().listName());
    if (const auto& date = hit.card().card().dueDate()) {
      row.due = shortDate(date->toLocalTime());
      // The prefix keeps a due date's key apart from a label with the same text: the two are
      // measured in different fonts but share one hash.
      row.dueWidth = widthOf(u'\x1f' + row.due, due);
    }
    for (const SearchLabel& label : hit.labels()) row.pillWidths.append(widthOf(label.name(), pill));
    _rows.push_back(std::move(row));
  }
  _hovered = -1;
  _pressed = -1;
  // Must come before setCurrent(), which asks for a row's rectangle: with the old width still
  // noted, placeRows() would skip the new rows and leave them at height 0.
  _placedWidth = -1;
  // Cleared so that setCurrent(0) does not return early when row 0 was current already; the
  // description has to follow the new first hit.
  _current = -1;
  setCurrent(0);
  // With no rows setCurrent(0) does nothing, so the old description is emptied here.
  if (_rows.empty()) setAccessibleDescription(QString());
  updateGeometry();
  update();
}

QStringList SearchHitList::pillTexts(int index) const {
  QStringList names;
  for (const SearchLabel& label : _rows[index].hit.labels()) names << label.name();
  return names;
}

// Lays out the rows from top to bottom for this width. It can be const because the rows, the total
// height and the placed width are mutable caches. Pill boxes are relative to their row, row tops
// to the widget.
void SearchHitList::placeRows(double width) const {
  if (_placedWidth == width) return;
  _placedWidth = width;
  const SearchHitFonts& fonts = searchHitFonts(_m);
  const double pillHeight = fonts.pillHeight + 2 * _m.pillPaddingY;
  double top = 0;
  for (Row& row : _rows) {
    double right = width - _m.paddingX;
    if (!row.due.isEmpty()) right -= row.dueWidth + _m.dueGap;
    const double left = _m.paddingX + _m.barWidth + _m.barGap;
    // At width 360 with the default metrics and a due date 40 wide, right is 350 - 52 = 298 and
    // left is 26, which leaves 272 for the texts. A very narrow widget gives 0, not a negative
    // width.
    const double column = std::max(0.0, right - left);
    double y = fonts.titleHeight + _m.placeTop + fonts.placeHeight;
    row.pills.clear();
    if (!row.pillWidths.isEmpty()) {
      y += _m.pillsTop;
      double x = 0;
      for (const double natural : row.pillWidths) {
        const double w = std::min(column, natural + 2 * _m.pillPaddingX);
        // The first pill on a line does not wrap, since a fresh line would gain it nothing; one
        // that is too long has been capped at the column width instead.
        if (x > 0 && x + w > column) {
          x = 0;
          y += pillHeight + _m.pillGapY;
        }
        row.pills.append(QRectF(left + x, y, w, pillHeight));
        x += w + _m.pillGapX;
      }
      y += pillHeight;
    }
    const double inner = std::max(y, _m.barHeight);
    // Rounded up so that rows are whole pixels high. With the default metrics, a row whose text is
    // no taller than the bar becomes 36 + 20 = 56.
    row.height = std::ceil(inner + 2 * _m.paddingY);
    // The text block stands centred on the bar when it is the lower of the two.
    const double shift = _m.paddingY + (inner - y) / 2;
    for (QRectF& r : row.pills) r.translate(0, shift);
    row.top = top;
    top += row.height + _m.rowGap;
  }
  // Takes back the gap added after the last row: two rows of 56 leave top at 116, and the list is
  // 114 high.
  _height = _rows.empty() ? 0 : top - _m.rowGap;
}

QRect SearchHitList::rowRect(int index) const {
  placeRows(width());
  const Row& row = _rows[std::size_t(index)];
  return QRect(0, int(row.top), width(), int(row.height));
}

int SearchHitList::heightForWidth(int width) const {
  placeRows(width);
  return int(std::ceil(_height));
}

QSize SearchHitList::sizeHint() const {
  const int w = width() > 0 ? width() : 360;
  return {w, heightForWidth(w)};
}

QSize SearchHitList::minimumSizeHint() const { return {0, 0}; }

void SearchHitList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeRows(width());
}

// A binary search finds the first row that starts below the point, and the one before it is the
// candidate. The gap between rows belongs to neither: with rows of 56 at 0 and 58, y 57 gives -1
// and y 58 gives row 1.
int SearchHitList::rowAt(QPoint at) const {
  placeRows(width());
  const auto found = std::upper_bound(_rows.begin(), _rows.end(), double(at.y()),
                                      [](double y, const Row& row) { return y < row.top; });
  if (found == _rows.begin()) return -1;
  const auto index = int(found - _rows.begin()) - 1;
  const Row& row = _rows[std::size_t(index)];
  return at.y() < row.top + row.height ? index : -1;
}

void SearchHitList::setCurrent(int index) {
  // Out-of-range steps are ignored, so Up on the first row and Down on the last stay where they
  // are.
  if (index < 0 || index >= count() || index == _current) return;
  const int before = _current;
  _current = index;
  // One widget holds every row: assistive technology reads the current one from here.
  const Row& row = _rows[std::size_t(index)];
  setAccessibleDescription(row.hit.card().card().title() + QStringLiteral(", ") + row.place +
                           (row.due.isEmpty() ? QString() : QStringLiteral(", ") + row.due));
  if (before >= 0 && before < count()) update(rowRect(before));
  update(rowRect(index));
}

void SearchHitList::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  _pressed = rowAt(event->position().toPoint());
  if (_pressed >= 0) {
    setCurrent(_pressed);
    update(rowRect(_pressed));
  }
}

void SearchHitList::mouseMoveEvent(QMouseEvent* event) {
  const int over = rowAt(event->position().toPoint());
  if (over == _hovered) return;
  if (_hovered >= 0 && _hovered < count()) update(rowRect(_hovered));
  _hovered = over;
  if (_hovered >= 0) update(rowRect(_hovered));
}

void SearchHitList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // Cleared whether or not the click counts. Releasing on another row or in a gap opens nothing,
  // and the signal comes last, so a receiver may call setHits() without this method using old rows
  // afterwards.
  const int pressed = std::exchange(_pressed, -1);
  if (pressed < 0) return;
  update(rowRect(pressed));
  if (rowAt(event->position().toPoint()) == pressed) emit opened(pressed);
}

void SearchHitList::leaveEvent(QEvent* event) {
  if (_hovered >= 0 && _hovered < count()) update(rowRect(_hovered));
  _hovered = -1;
  QWidget::leaveEvent(event);
}

void SearchHitList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Down:
      setCurrent(_current + 1);
      return;
    case Qt::Key_Up:
      setCurrent(_current - 1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (_current >= 0) emit opened(_current);
      return;
    default:
      KeyboardFocusAware<QWidget>::keyPressEvent(event);
  }
}

void SearchHitList::paintEvent(QPaintEvent* event) {
  placeRows(width());
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  const QRect exposed = event->rect();
  // rowAt() gives -1 when the exposed top lies in a gap; the loop then starts from row 0 and skips
  // the rows that lie higher.
  const int first = std::max(0, rowAt(QPoint(0, exposed.top())));
  for (int i = first; i < count(); ++i) {
    const Row& row = _rows[std::size_t(i)];
    if (row.top > exposed.bottom()) break;
    if (row.top + row.height < exposed.top()) continue;
    paintRow(g, row, i, width());
  }
}

void SearchHitList::paintRow(QPainter& g, const Row& row, int index, double width) const {
  const AppPalette& palette = AppPalette::of(this);
  const SearchHitFonts& fonts = searchHitFonts(_m);
  const QuorvelCard& card = row.hit.card().card();
  g.save();
  g.translate(0, row.top);
  const QRectF shape = QRectF(0, 0, width, row.height).adjusted(0.5, 0.5, -0.5, -0.5);
  // Pressed wins over hover, and it stays until the release even when the pointer has left the
  // row.
  if (index == _pressed || index == _hovered) {
    const StateLayer layer;
    g.setPen(Qt::NoPen);
    g.setBrush(withOpacity(palette.ink, index == _pressed ? layer.pressed : layer.hover));
    g.drawRoundedRect(shape, _m.radius, _m.radius);
  }
  if (hasKeyboardFocus() && index == _current) paintFocusRing(g, shape, _m.radius, palette.accent);

  g.setPen(Qt::NoPen);
  g.setBrush(boardColorOf(row.hit.card().boardColor()));
  g.drawRoundedRect(QRectF(_m.paddingX, (row.height - _m.barHeight) / 2, _m.barWidth, _m.barHeight), _m.barWidth / 2,
                    _m.barWidth / 2);

  const double left = _m.paddingX + _m.barWidth + _m.barGap;
  double right = width - _m.paddingX;
  if (!row.due.isEmpty()) {
    g.setFont(fonts.due);
    g.setPen(palette.muted);
    g.drawText(QRectF(right - row.dueWidth, 0, row.dueWidth, row.height), Qt::AlignRight | Qt::AlignVCenter, row.due);
    right -= row.dueWidth + _m.dueGap;
  }
  const double column = std::max(0.0, right - left);
  // With pills, the text is placed by working back from the first one, whose top already holds the
  // centring shift from placeRows(), so the steps here must match the ones there. Without pills
  // the two lines are centred directly.
  const double textTop =
      row.pills.isEmpty() ? (row.height - fonts.titleHeight - _m.placeTop - fonts.placeHeight) / 2
                          : row.pills.first().top() - _m.pillsTop - fonts.placeHeight - _m.placeTop - fonts.titleHeight;
  const bool done = card.completed();
  const QFont& title = done ? fonts.struck : fonts.title;
  g.setFont(title);
  g.setPen(done ? palette.muted : palette.ink);
  g.drawText(QRectF(left, textTop, column, fonts.titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(title).elidedText(card.title(), Qt::ElideRight, column));
  g.setFont(fonts.place);
  g.setPen(palette.muted);
  g.drawText(QRectF(left, textTop + fonts.titleHeight + _m.placeTop, column, fonts.placeHeight),
             Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(fonts.place).elidedText(row.place, Qt::ElideRight, column));

  g.setFont(fonts.pill);
  for (int i = 0; i < row.pills.size() && i < row.hit.labels().size(); ++i) {
    const SearchLabel& label = row.hit.labels()[i];
    const QColor color = boardColorOf(label.color());
    const QRectF& box = row.pills[i];
    g.setPen(Qt::NoPen);
    g.setBrush(withOpacity(color, _m.pillOpacity));
    g.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    g.setPen(color);
    const QRectF text = box.adjusted(_m.pillPaddingX, 0, -_m.pillPaddingX, 0);
    // Only a pill capped at the column needs shortening: a natural width of 120 in a column of 100
    // leaves 84 after the default padding. The 0.5 margin keeps rounding from cutting a label that
    // fits.
    const QString shown = row.pillWidths[i] > text.width() + 0.5
                              ? QFontMetricsF(fonts.pill).elidedText(label.name(), Qt::ElideRight, text.width())
                              : label.name();
    g.drawText(text, Qt::AlignCenter, shown);
  }
  g.restore();
}

}  // namespace quorvel
