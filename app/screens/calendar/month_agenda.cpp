/*
 * Shows one day as a title, an optional load line and a stack of clickable rows, events above
 * cards. showDay is the only way in: it fills pooled row widgets with copies of the given models,
 * hides the surplus and hands the shown rows to a box that places them by hand. A click goes from
 * the row through a lambda to the matching callback in MonthAgendaActions, with the model the row
 * holds at that moment. Both row kinds share a base that paints the two text lines, the end text
 * and the focus ring, and each fixes its own height in sizeHint.
 */
#include "app/screens/calendar/month_agenda.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "app/screens/calendar/month_model.h"
#include "app/screens/common/day_briefing.h"
#include "app/services/date_utils.h"
#include "app/services/local_time.h"
#include "app/services/outside_text.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_fit.h"

namespace quorvel {

namespace {

struct MonthAgendaRowMetrics {
  double padding = 12;
  double radius = 12;
  double border = 1;
  double icon = 16;
  double iconGap = 10;
  double bar = 4;
  double barHeight = 32;
  double barGap = 12;
  TextStyle small = TextStyle::caption;
  double lineGap = 2;
  double endGap = 10;
};
// Both row kinds measure and paint from this one set, so their sizeHint and paintEvent stay in
// step.
constexpr MonthAgendaRowMetrics kMonthAgendaRow;

// A row that opens what it shows: by a click, or by Enter or Space with the focus on it.
class MonthAgendaRow : public FocusRingButton {
public:
  explicit MonthAgendaRow(QWidget* parent) : FocusRingButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The vertical policy is fixed because a row's height follows from its fonts and padding
    // alone; only its width varies.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

protected:
  static QFont smallFont() { return textFont(kMonthAgendaRow.small); }

  // The two lines and the end text, right of `left`, in the row's box.
  void paintLines(QPainter& p, double left, const QFont& titleFont, const QColor& titleColor, const QString& title,
                  const QString& second, const QString& end) {
    const AppPalette& palette = AppPalette::of(this);
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, 0);
    const QFont small = smallFont();
    const QFontMetricsF smallMetrics(small);
    // The extra 1 keeps rounding from clipping the last character. Without an end text neither its
    // width nor the gap before it is reserved, and the lines run on to the padding.
    const double endWidth = end.isEmpty() ? 0 : smallMetrics.horizontalAdvance(end) + 1;
    const double right =
        box.right() - kMonthAgendaRow.padding - endWidth - (end.isEmpty() ? 0 : kMonthAgendaRow.endGap);
    // In a row 300 wide with an end text 30 wide, right is 300 - 12 - 31 - 10 = 247, so an event
    // row, whose text starts at 38, has 209 for its lines. A very narrow row gets 0 rather than a
    // negative width.
    const double width = std::max(0.0, right - left);
    const double titleHeight = QFontMetricsF(titleFont).height();
    // Centres the two lines as one block: with line heights of 20 and 16 in a row of 62, top is
    // (62 - 20 - 2 - 16) / 2 = 12, the padding.
    const double top = (box.height() - titleHeight - kMonthAgendaRow.lineGap - smallMetrics.height()) / 2;
    p.setFont(titleFont);
    p.setPen(titleColor);
    p.drawText(QRectF(left, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               _titleFit.elided(title, titleFont, width));
    p.setFont(small);
    p.setPen(palette.muted);
    p.drawText(QRectF(left, top + titleHeight + kMonthAgendaRow.lineGap, width, smallMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, _secondFit.elided(second, small, width));
    if (!end.isEmpty()) {
      p.drawText(QRectF(box.right() - kMonthAgendaRow.padding - endWidth, 0, endWidth, box.height()),
                 Qt::AlignRight | Qt::AlignVCenter, end);
    }
  }

  // Called last by both paintEvents, so the ring lies over the row's own drawing, and only while
  // the focus came by keyboard.
  void paintFocus(QPainter& p) {
    if (hasKeyboardFocus()) paintFocusRing(p, QRectF(rect()), kMonthAgendaRow.radius, AppPalette::of(this).accent);
  }

  // Return and the keypad's Enter click at once, through the same clicked signal as the mouse.
  // Other keys, Space among them, go on to the base class.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    KeyboardFocusAware<QAbstractButton>::keyPressEvent(event);
  }

private:
  TextFit _titleFit;
  TextFit _secondFit;
};

class MonthAgendaEventRow final : public MonthAgendaRow {
public:
  explicit MonthAgendaEventRow(QWidget* parent) : MonthAgendaRow(parent) {}
  // Keeps its own copy of the event, so the caller's may go once showDay returns. The next fill
  // overwrites that copy, and with it whatever calEvent() refers to.
  void setEvent(const CalEvent& event) {
    _event = event;
    setObjectName(QStringLiteral("day-event-") + _event.calendarId() + QStringLiteral("-") + _event.uid());
    // The painted title may be elided, so the tooltip carries all of it.
    setToolTip(_event.title());
    // Worked out here rather than at each paint. A timed event shows only its start, as local
    // clock time.
    _end = _event.allDay() ? QStringLiteral("hele dag") : clockText(localMinute(_event.start()));
    update();
  }
  const CalEvent& calEvent() const { return _event; }
  QSize sizeHint() const override {
    // Measured once and shared by all event rows: the two line heights, the 2 between them and 12
    // of padding above and below. The text never wraps, so the content cannot change it.
    static const int height =
        int(std::ceil(QFontMetricsF(textFont(TextStyle::body)).height() + kMonthAgendaRow.lineGap +
                      QFontMetricsF(smallFont()).height() + 2 * kMonthAgendaRow.padding));
    return {200, height};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline as a filled ring: stroking a rounded rect costs several times more.
    const double border = kMonthAgendaRow.border;
    const double radius = kMonthAgendaRow.radius;
    QPainterPath ring;
    // A path fills by the odd-even rule unless told otherwise, so the area inside both rects stays
    // empty and only a band 1 wide is painted. The radii 12.5 and 11.5 differ by that border,
    // which keeps the band even around the corners.
    ring.addRoundedRect(QRectF(rect()), radius + border / 2, radius + border / 2);
    ring.addRoundedRect(QRectF(rect()).adjusted(border, border, -border, -border), radius - border / 2,
                        radius - border / 2);
    p.fillPath(ring, palette.line);
    const double iconLeft = kMonthAgendaRow.padding;
    paintIcon(p, QRectF(iconLeft, (height() - kMonthAgendaRow.icon) / 2, kMonthAgendaRow.icon, kMonthAgendaRow.icon),
              Icon::calendarBlank, IconFace::regular, palette.muted);
    paintLines(p, iconLeft + kMonthAgendaRow.icon + kMonthAgendaRow.iconGap, textFont(TextStyle::body), palette.ink,
               _event.title(), _event.calendarName(), _end);
    paintFocus(p);
  }

private:
  CalEvent _event;
  QString _end;
};

class MonthAgendaCardRow final : public MonthAgendaRow {
public:
  explicit MonthAgendaCardRow(QWidget* parent) : MonthAgendaRow(parent) {}
  // Copies the card and prepares all that paintEvent needs from it, so that painting formats no
  // text and looks up no board colour.
  void setCard(const UpcomingCard& card) {
    _card = card;
    setObjectName(QStringLiteral("day-card-") + _card.card().id());
    setToolTip(_card.card().title());
    _meta = isolatedName(_card.boardName()) + QStringLiteral(" • ") + isolatedName(_card.listName());
    _time = monthTimeLabel(_card);
    _color = boardColorOf(_card.boardColor());
    update();
  }
  const UpcomingCard& card() const { return _card; }
  QSize sizeHint() const override {
    // The coloured bar sets a minimum: text lower than 32 still gives a row of 32 + 2 * 12 = 56.
    // Like the event rows' height, it is measured once for all.
    static const int height = int(std::ceil(std::max(QFontMetricsF(textFont(TextStyle::bodyLarge)).height() +
                                                         kMonthAgendaRow.lineGap + QFontMetricsF(smallFont()).height(),
                                                     kMonthAgendaRow.barHeight) +
                                            2 * kMonthAgendaRow.padding));
    return {200, height};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.surface);
    p.drawRoundedRect(QRectF(rect()), kMonthAgendaRow.radius, kMonthAgendaRow.radius);
    p.setBrush(_color);
    const QRectF bar(kMonthAgendaRow.padding, (height() - kMonthAgendaRow.barHeight) / 2, kMonthAgendaRow.bar,
                     kMonthAgendaRow.barHeight);
    p.drawRoundedRect(bar, kMonthAgendaRow.bar / 2, kMonthAgendaRow.bar / 2);
    // A completed card is struck through and muted, but keeps its place, bar colour and time.
    const bool completed = _card.card().completed();
    QFont title = textFont(TextStyle::bodyLarge);
    title.setStrikeOut(completed);
    paintLines(p, bar.right() + kMonthAgendaRow.barGap, title, completed ? palette.muted : palette.ink,
               _card.card().title(), _meta, _time);
    paintFocus(p);
  }

private:
  UpcomingCard _card;
  QString _meta;
  QString _time;
  QColor _color;
};

// The shown rows one below the other at their fixed heights, placed by hand: a day's tens of rows
// are placed again without a layout asking each of them what it needs.
class MonthAgendaRowBox final : public QWidget {
public:
  // The fixed vertical policy makes the surrounding column give the box just the height that
  // setRows worked out.
  MonthAgendaRowBox(int gap, QWidget* parent) : QWidget(parent), _gap(gap) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // Takes the rows in display order, without owning them; they must be children of this box, as
  // place() sets their geometry in its coordinates.
  void setRows(QList<QWidget*> rows) {
    _rows = std::move(rows);
    int height = 0;
    for (QWidget* row : _rows) height += row->sizeHint().height();
    // Gaps lie only between rows: three rows of 56 with a gap of 6 need 168 + 12 = 180. The max
    // keeps an empty list at 0 instead of minus one gap.
    height += _gap * std::max<int>(0, int(_rows.size()) - 1);
    if (height != _height) {
      _height = height;
      updateGeometry();
    }
    // Needed even when the height is unchanged, since other rows may be shown and no resize would
    // then follow to place them.
    place();
  }
  QSize sizeHint() const override { return {0, _height}; }
  QSize minimumSizeHint() const override { return {0, _height}; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place();
  }

private:
  // Stacks rows from the top at full width, so 56-high rows with a gap of 6 start at 0, 62 and
  // 124. It must use the same heights and gap as setRows, or the last row would not end at the
  // box's edge.
  void place() {
    int y = 0;
    for (QWidget* row : _rows) {
      const int h = row->sizeHint().height();
      row->setGeometry(0, y, width(), h);
      y += h + _gap;
    }
  }

  int _gap;
  int _height = 0;
  QList<QWidget*> _rows;
};

// Shows one row of a pool per item, filled by `fill`, making the missing rows with `make`, and
// hides the rest.
template <typename Row, typename Items, typename Make, typename Fill>
void monthAgendaShowRows(std::vector<QWidget*>& pool, const Items& items, Make make, Fill fill) {
  // The pool only grows, so a later day with fewer items reuses its first rows. The items are
  // pointers that must not be null, and make must return a Row, because the cast below is
  // unchecked.
  const size_t count = items.size();
  while (pool.size() < count) pool.push_back(make());
  for (size_t i = count; i < pool.size(); ++i) {
    pool[i]->hide();
    // A hidden row answers to no key.
    pool[i]->setObjectName(QString());
  }
  // Filled before it is shown, so a reused row does not appear with its previous item.
  for (size_t i = 0; i < count; ++i) {
    fill(*static_cast<Row*>(pool[i]), *items[i]);
    pool[i]->show();
  }
}

}  // namespace

MonthAgenda::MonthAgenda(MonthAgendaActions actions, QWidget* parent) : QWidget(parent), _actions(std::move(actions)) {
  setObjectName(QStringLiteral("day-agenda"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _title = new PlainLabel(QString(), TextStyle::title, Tone::ink, this);
  _title->setObjectName(QStringLiteral("day-title"));
  column->addWidget(_title);
  // The gaps are layout items of their own and stay when the load line is hidden, leaving 4 + 8 =
  // 12 between title and rows.
  column->addSpacing(_m.titleGap);
  _load = new PlainLabel(QString(), _m.loadText, Tone::muted, this);
  _load->setObjectName(QStringLiteral("day-load"));
  _load->setWordWrap(true);
  column->addWidget(_load);
  column->addSpacing(_m.listGap);
  _rows = new MonthAgendaRowBox(_m.rowGap, this);
  // A child of the row box, so it can be placed among the rows like any of them.
  _empty = new PlainLabel(QStringLiteral("Niets op deze dag."), TextStyle::body, Tone::muted, _rows);
  _empty->setObjectName(QStringLiteral("day-empty"));
  _empty->hide();
  column->addWidget(_rows);
}

void MonthAgenda::showDay(const QDateTime& day, const std::vector<const UpcomingCard*>& cards, const DayLoad& load,
                          const std::vector<const CalEvent*>& events) {
  _title->setText(monthAgendaTitle(day));
  // A day with less than 1 of work gets no load line. Otherwise empty parts are dropped first, so
  // the separator never stands at an end.
  if (load.work() >= 1) {
    QStringList parts;
    for (const QString& part : {loadHeadline(load), loadRemark(load)}) {
      if (!part.isEmpty()) parts.append(part);
    }
    _load->setText(parts.join(QStringLiteral(" · ")));
    _load->setTone(load.over() ? Tone::danger : Tone::muted);
    _load->show();
  } else {
    _load->hide();
  }

  // Rows are kept and filled anew, so a tap makes no widgets once the pools are large enough.
  const size_t pooled = _eventRows.size() + _cardRows.size();
  monthAgendaShowRows<MonthAgendaEventRow>(
      _eventRows, events,
      [this] {
        auto* row = new MonthAgendaEventRow(_rows);
        // Connected once, when the row is made. It asks the row for its event at the click,
        // because the row will have been refilled for other days by then; an unset callback makes
        // the click do nothing.
        connect(row, &QAbstractButton::clicked, this, [this, row] {
          if (_actions.openEvent) _actions.openEvent(row->calEvent());
        });
        return row;
      },
      [](MonthAgendaEventRow& row, const auto& event) { row.setEvent(event); });
  _empty->setVisible(cards.empty() && events.empty());
  monthAgendaShowRows<MonthAgendaCardRow>(
      _cardRows, cards,
      [this] {
        auto* row = new MonthAgendaCardRow(_rows);
        connect(row, &QAbstractButton::clicked, this, [this, row] {
          if (_actions.openCard) _actions.openCard(row->card());
        });
        return row;
      },
      [](MonthAgendaCardRow& row, const auto& card) { row.setCard(card); });
  // Only the first events.size() rows of the pool are in use; the hidden ones behind them must
  // stay out, or they would take up height.
  QList<QWidget*> shown(_eventRows.begin(), _eventRows.begin() + qsizetype(events.size()));
  if (cards.empty() && events.empty()) shown.append(_empty);
  shown.append(QList<QWidget*>(_cardRows.begin(), _cardRows.begin() + qsizetype(cards.size())));
  static_cast<MonthAgendaRowBox*>(_rows)->setRows(std::move(shown));
  // A row made later still comes in its place for Tab: the events, then the cards.
  if (_eventRows.size() + _cardRows.size() != pooled) {
    QList<QWidget*> order(_eventRows.begin(), _eventRows.end());
    order.append(QList<QWidget*>(_cardRows.begin(), _cardRows.end()));
    // Qt puts a new widget last in the focus chain, so a third event row made after the cards
    // would come behind them. Relinking the whole pool restores the order, and Tab skips the
    // hidden rows.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  }
}

}  // namespace quorvel
