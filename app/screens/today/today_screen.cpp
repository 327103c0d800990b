/*
 * Builds the page around two pieces of state, the shown date and the chosen view, and keeps one
 * live view widget under the header. A tap on the switch goes through setView to showView, which
 * replaces that widget. A date picked inside a view comes back through a callback to setDate,
 * which passes it to the live day or week view. Both paths end in renderHeader, so title and
 * switch follow the state. The quick add button floats over the view outside the layout, so it is
 * placed and raised by hand.
 */
#include "app/screens/today/today_screen.h"

#include "app/screens/today/day_view.h"
#include "app/screens/today/today_list.h"
#include "app/screens/week/week_view.h"
#include "app/services/date_utils.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/frame/after_frame.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/page_header.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/text/elided_label.h"
#include "platform/detach.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace quorvel {

namespace {

struct TodayScreenMetrics {
  int margin = 16;
  int headerGap = 6;
  // Page widths under this many pixels put the view switch on a second header row.
  int narrowBelow = 480;
  int switchPadding = 3;
  int pillPaddingX = 14;
  int pillPaddingY = 6;
  TextStyle pillText = TextStyle::labelLarge;
  int fabInset = 24;
};
constexpr TodayScreenMetrics kTodayScreen;

QFont todayPillFont() { return textFont(kTodayScreen.pillText); }

// One option of the view switch: accent filled when selected, else transparent with muted text.
class TodayViewPill final : public FocusRingButton {
public:
  TodayViewPill(const QString& text, QWidget* parent) : FocusRingButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
  // Rounds up so a fractional text width is never cut: an advance of 30.2 gives 28 + 30.2 = 58.2,
  // so 59 pixels.
  QSize sizeHint() const override {
    const QFontMetricsF metrics(todayPillFont());
    return {int(std::ceil(2 * kTodayScreen.pillPaddingX + metrics.horizontalAdvance(text()))),
            int(std::ceil(2 * kTodayScreen.pillPaddingY + metrics.height()))};
  }

protected:
  // Qt flips a checkable button here on a click. Left empty, so only TodayViewSwitch::setView
  // changes the checked state; otherwise a tap on the selected pill would uncheck it, and
  // TodayScreen::setView returns early for the same view without restoring it.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;
    if (isChecked()) {
      p.setPen(Qt::NoPen);
      p.setBrush(palette.accent);
      p.drawRoundedRect(shape, radius, radius);
    }
    if (showsFocusRing(this)) paintFocusRing(p, shape, radius, palette.accent);
    p.setFont(todayPillFont());
    p.setPen(isChecked() ? palette.onAccent : palette.muted);
    p.drawText(shape, Qt::AlignCenter, text());
  }
};

}  // namespace

// "Dag", "Week", "Lijst" in one rounded pill; any tap, the selected one included, sets the view.
class TodayViewSwitch final : public QWidget {
public:
  TodayViewSwitch(std::function<void(TodayView)> onView, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("view-switch"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTodayScreen.switchPadding, kTodayScreen.switchPadding, kTodayScreen.switchPadding,
                            kTodayScreen.switchPadding);
    row->setSpacing(0);
    const std::array<std::pair<TodayView, const char*>, 3> options{
        {{TodayView::day, "Dag"}, {TodayView::week, "Week"}, {TodayView::list, "Lijst"}}};
    // Object names, matched to the options above by index.
    const std::array<const char*, 3> keys{"view-day", "view-week", "view-list"};
    for (size_t i = 0; i < options.size(); ++i) {
      auto* pill = new TodayViewPill(QString::fromUtf8(options[i].second), this);
      pill->setObjectName(QString::fromLatin1(keys[i]));
      row->addWidget(pill);
      _pills[i] = pill;
      // The connection outlives the loop, so each lambda holds its own copy of the view and the
      // callback.
      const TodayView view = options[i].first;
      connect(pill, &QAbstractButton::clicked, this, [onView, view] { onView(view); });
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  void setView(TodayView view) {
    // Compares the index with the enum's value, so the pills must stand in the order of TodayView:
    // week has value 1 and checks only the second pill.
    for (size_t i = 0; i < _pills.size(); ++i) _pills[i]->setChecked(size_t(view) == i);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so the 1 pixel outline, which is centred on the path, stays inside the
    // widget instead of being cut at its edge.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(palette.line, 1));
    p.setBrush(palette.surface);
    p.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
  }

private:
  std::array<TodayViewPill*, 3> _pills{};
};

TodayScreen::TodayScreen(ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context), _date(dateOnly(context.now())) {
  setObjectName(QStringLiteral("today-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, kTodayScreen.margin, 0, 0);
  column->setSpacing(kTodayScreen.headerGap);
  _column = column;

  _header = new QWidget(this);
  _header->setObjectName(QStringLiteral("today-header"));
  markPageHeader(_header);
  _headerGrid = new QGridLayout(_header);
  _headerGrid->setContentsMargins(kTodayScreen.margin, 0, kTodayScreen.margin, 0);
  _headerGrid->setHorizontalSpacing(kTodayScreen.headerGap);
  _headerGrid->setVerticalSpacing(kTodayScreen.headerGap);
  auto* back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), _header);
  back->setObjectName(QStringLiteral("today-back"));
  back->setTone(Tone::ink);
  escapeGoesBack(this, back);
  _title = new ElidedLabel(QString(), TextStyle::headlineSmall, Tone::ink, _header);
  _title->setObjectName(QStringLiteral("today-title"));
  _review = new Button(Icon::sparkle, QStringLiteral("Weekoverzicht"), _header);
  _review->setObjectName(QStringLiteral("review-button"));
  _review->setTone(Tone::ink);
  _switch = new TodayViewSwitch([this](TodayView view) { setView(view); }, _header);
  _headerGrid->addWidget(back, 0, 0);
  _headerGrid->addWidget(_title, 0, 1);
  _headerGrid->addWidget(_review, 0, 2);
  _headerGrid->setColumnStretch(1, 1);
  column->addWidget(_header);
  // _narrow is still false here, so the switch starts on the first row; resizeEvent moves it once
  // the page has a width below the limit.
  placeHeader();

  _quickAdd = new Button(ButtonKind::filled, QString(), this);
  _quickAdd->setObjectName(QStringLiteral("quick-add-button"));
  _quickAdd->setGlyph(Icon::plus);
  _quickAdd->setToolTip(QStringLiteral("Snel toevoegen (I)"));
  _quickAdd->setAccessibleName(_quickAdd->toolTip());
  ButtonMetrics fab = buttonMetrics(ButtonKind::filled);
  // Equal padding on both axes and no gap, since the button has an icon but no text beside it.
  fab.paddingX = fab.paddingY = 16;
  fab.iconSize = 22;
  fab.iconGap = 0;
  _quickAdd->setMetrics(fab);
  _context.messages.standAbove(_quickAdd);

  connect(back, &QAbstractButton::clicked, this, [this] {
    // The page may stand outside a route; then the back button does nothing.
    if (Route* route = Route::of(this)) route->close();
  });
  connect(_review, &QAbstractButton::clicked, this, [this] { openReview(_context); });
  connect(_quickAdd, &QAbstractButton::clicked, this, [this] { detach(openQuickAdd(_context), "quick add"); });
  // Last, because it uses the column, the title, the switch and the quick add button made above.
  showView();
}

// Left to QWidget, the children would be deleted after this class's members, _context included.
// The search by type also finds views that showView has hidden but that still wait for their
// deletion, which _current no longer points to.
TodayScreen::~TodayScreen() {
  // While the context still stands: the views keep a reference to it, also one left to be deleted.
  qDeleteAll(findChildren<DayView*>(Qt::FindDirectChildrenOnly));
  qDeleteAll(findChildren<WeekView*>(Qt::FindDirectChildrenOnly));
  qDeleteAll(findChildren<TodayList*>(Qt::FindDirectChildrenOnly));
  _current = nullptr;
}

void TodayScreen::setView(TodayView view) {
  // A tap on the selected pill ends here, so the live view is not rebuilt and keeps its state.
  if (view == _view) return;
  _view = view;
  showView();
}

// At most one of the two pointers is set, that of the live view. The list takes no date, but _date
// is kept for the next day or week view.
void TodayScreen::setDate(const QDateTime& date) {
  _date = dateOnly(date);
  if (_day) _day->setDate(_date);
  if (_week) _week->setDate(_date);
  renderHeader();
}

void TodayScreen::showView() {
  // The views are made for their turn: a view left behind runs nothing, and its teardown waits
  // until the frame that shows the new one is painted.
  if (_current) {
    // A hidden widget takes no room in the layout, so the new view gets the full height while the
    // old one waits for its deletion.
    _current->hide();
    destroyAfterFrame(_current);
  }
  // Cleared before the new view is made, so setDate cannot reach a view that is on its way out.
  _day = nullptr;
  _week = nullptr;
  _list = nullptr;
  switch (_view) {
    case TodayView::day:
      _current = _day = new DayView(
          _context, _date, [this](const QDateTime& date) { setDate(date); }, this);
      break;
    case TodayView::week:
      _current = _week = new WeekView(
          _context, _date, [this](const QDateTime& date) { setDate(date); },
          [this](const QDateTime& date) {
            // The date goes first, so that setView builds the day view on the picked day. This
            // runs inside a callback of the week view that setView replaces, which is one more
            // reason why showView defers the deletion.
            setDate(date);
            setView(TodayView::day);
          },
          this);
      // The page's side margins, as the day view keeps them; the columns share what is left.
      _week->setContentsMargins(kTodayScreen.margin, 0, kTodayScreen.margin, 0);
      break;
    case TodayView::list:
      _current = _list = new TodayList(_context, this);
      break;
  }
  _column->addWidget(_current, 1);
  // A child added to a parent that is already visible stays hidden until it is shown.
  _current->show();
  // A new child is stacked above its older siblings and would cover the button.
  _quickAdd->raise();
  renderHeader();
}

void TodayScreen::renderHeader() {
  // Reads the clock on each call, so "Vandaag" or "Morgen" is relative to the moment of the last
  // render.
  _title->setText(todayTitle(_view, _date, _context.now()));
  _switch->setView(_view);
}

void TodayScreen::placeHeader() {
  // Frees the old cell first, so the grid holds the switch once; on the first call there is
  // nothing to remove.
  _headerGrid->removeWidget(_switch);
  if (_narrow) {
    _headerGrid->addWidget(_switch, 1, 0, 1, 3, Qt::AlignLeft);
  } else {
    _headerGrid->addWidget(_switch, 0, 3);
  }
}

void TodayScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = width() < kTodayScreen.narrowBelow;
  // Moves the switch only when the limit is crossed, not on each resize: 479 is narrow, 480 is
  // not.
  if (narrow != _narrow) {
    _narrow = narrow;
    placeHeader();
  }
  const QSize fab = _quickAdd->sizeHint();
  // Anchored to the bottom right corner: a 54 by 54 button on a page of 400 by 700 lands at x =
  // 400 - 24 - 54 = 322 and y = 622.
  _quickAdd->setGeometry(width() - kTodayScreen.fabInset - fab.width(), height() - kTodayScreen.fabInset - fab.height(),
                         fab.width(), fab.height());
  _quickAdd->raise();
}

void TodayScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel
