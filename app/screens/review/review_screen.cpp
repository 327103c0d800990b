/*
 * Shows one week at a time and lets the user step between weeks. _week is the state everything
 * follows: stepWeeks() changes it, and watchWeek() then refreshes the label and the next button
 * and subscribes to that week's data. Each value that arrives goes through render(), which picks
 * the loading, failure or content page in _states. Content is a ReviewBody that is replaced as a
 * whole, and only when the new review differs from the one it holds. From there the recap and the
 * card sheets are opened.
 */
#include "app/screens/review/review_screen.h"

#include "app/screens/review/recap_screen.h"
#include "app/screens/review/review_body.h"
#include "app/screens/review/review_week.h"
#include "app/services/date_utils.h"
#include "app/services/review_stats.h"
#include "app/state/review_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/overlay_scroll_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quorvel {

namespace {

struct ReviewScreenMetrics {
  int maxWidth = 640;
  int padding = 20;
  int headerGap = 8;
  int navGap = 8;
  int contentGap = 12;
  int labelBox = 150;
  int spinner = 40;
  int stateHeight = 160;
};
constexpr ReviewScreenMetrics kReviewScreen;

constexpr std::chrono::seconds kReviewSlideDuration{5};

const QString kReviewFailed = QStringLiteral("Kon het weekoverzicht niet laden.");

// A week button whose icon takes the line colour while it cannot be used.
class ReviewStepButton final : public Button {
public:
  ReviewStepButton(Icon icon, const QString& tooltip, QWidget* parent) : Button(icon, tooltip, parent), _icon(icon) {}

protected:
  // When disabled, the base class paints nothing and the icon is drawn here instead, centred by
  // hand: an icon of 20 in a button of 40 starts at 10.
  void paintEvent(QPaintEvent* event) override {
    if (isEnabled()) return Button::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double size = buttonMetrics(ButtonKind::icon).iconSize;
    const QRectF box((width() - size) / 2, (height() - size) / 2, size, size);
    paintIcon(p, box, _icon, IconFace::regular, AppPalette::of(this).line);
  }

private:
  Icon _icon;
};

}  // namespace

ReviewScreen::ReviewScreen(ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context), _week(weekStartOf(context.now())) {
  setObjectName(QStringLiteral("review-screen"));
  QVBoxLayout* column = buildPage();
  QWidget* columnHost = column->parentWidget();
  Button* back = buildHeader(column);
  buildWeekNav(column);

  _states = new PageStates(
      QStringLiteral("review"),
      {.spinner = kReviewScreen.spinner, .failureTone = Tone::danger, .minimumHeight = kReviewScreen.stateHeight},
      columnHost);
  _states->failure()->setText(kReviewFailed);
  column->addWidget(_states);
  // Takes the height left over in a tall window, so the content stays at the top.
  column->addStretch(1);

  escapeGoesBack(this, back);
  // Has to come last: the subscription may call render() at once, and that needs _states, just as
  // watchWeek() itself needs the label and the next button.
  watchWeek();
}

// Returns the column that the other builders fill. Its parent widget is the column's host, which
// they use as the parent for their own widgets.
QVBoxLayout* ReviewScreen::buildPage() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  // A bar of the page's own over its right padding: the page keeps its width, and so its place,
  // when the bar comes and goes.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _bar = overlayScrollBar(scroll, this);
  _bar->setObjectName(QStringLiteral("review-scroll-bar"));
  outer->addWidget(scroll);

  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(kReviewScreen.padding, kReviewScreen.padding, kReviewScreen.padding,
                             kReviewScreen.padding);
  auto* columnHost = new QWidget(page);
  // On a wide page the host stops growing and stands in the middle: of 1000 pixels the padding
  // leaves 960, so 160 stay free on either side of the 640.
  columnHost->setMaximumWidth(kReviewScreen.maxWidth);
  centre->addWidget(columnHost, 1);
  auto* column = new QVBoxLayout(columnHost);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  scroll->setWidget(page);
  return column;
}

Button* ReviewScreen::buildHeader(QVBoxLayout* column) {
  QWidget* columnHost = column->parentWidget();
  auto* header = new QHBoxLayout;
  header->setSpacing(kReviewScreen.headerGap);
  auto* back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), columnHost);
  back->setObjectName(QStringLiteral("review-back"));
  connect(back, &QAbstractButton::clicked, this, [this] {
    // The route is looked up at the click. Outside a route the button does nothing.
    if (Route* route = Route::of(this)) route->close();
  });
  header->addWidget(back);
  auto* title = new ElidedLabel(QStringLiteral("Weekoverzicht"), TextStyle::displayMedium, Tone::ink, columnHost);
  title->setObjectName(QStringLiteral("review-title"));
  header->addWidget(title, 1);
  column->addLayout(header);
  column->addSpacing(kReviewScreen.navGap);
  return back;
}

void ReviewScreen::buildWeekNav(QVBoxLayout* column) {
  QWidget* columnHost = column->parentWidget();
  auto* nav = new QHBoxLayout;
  nav->addStretch(1);
  _previous = new ReviewStepButton(Icon::caretLeft, QStringLiteral("Vorige week"), columnHost);
  _previous->setObjectName(QStringLiteral("review-previous"));
  connect(_previous, &QAbstractButton::clicked, this, [this] { stepWeeks(-1); });
  nav->addWidget(_previous);
  _label = new PlainLabel(QString(), TextStyle::titleMedium, Tone::ink, columnHost);
  _label->setObjectName(QStringLiteral("review-week"));
  _label->setAlignment(Qt::AlignCenter);
  // A fixed width keeps both arrows in place under the pointer while the label's text changes
  // length.
  _label->setFixedWidth(kReviewScreen.labelBox);
  nav->addWidget(_label);
  _next = new ReviewStepButton(Icon::caretRight, QStringLiteral("Volgende week"), columnHost);
  _next->setObjectName(QStringLiteral("review-next"));
  connect(_next, &QAbstractButton::clicked, this, [this] { stepWeeks(1); });
  nav->addWidget(_next);
  nav->addStretch(1);
  column->addLayout(nav);
  column->addSpacing(kReviewScreen.contentGap);
}

// Ends the subscription before the members and child widgets go, so no value can reach render()
// while they are being destroyed.
ReviewScreen::~ReviewScreen() { _review = Subscription(); }

void ReviewScreen::stepWeeks(int weeks) {
  const QDateTime next = steppedWeek(_week, weeks);
  // Asked again at the click, because the button's enabled state dates from the last watchWeek()
  // and time has passed since. Stepping back has no such limit here.
  if (weeks > 0 && !canStepToNextWeek(_week, _context.now())) return;
  _week = next;
  watchWeek();
}

void ReviewScreen::watchWeek() {
  const QDateTime now = _context.now();
  _label->setText(reviewWeekLabel(_week, now));
  _next->setEnabled(canStepToNextWeek(_week, now));
  // The week stepped away from is let go before the next one is asked for.
  _review = Subscription();
  // Firing immediately hands render() the present state, so the page does not wait for the next
  // change to leave the previous week.
  _review = _context.state.listen(
      reviewProvider(_week), [this](const AsyncValue<ReviewData>& value) { render(value); }, Fire::immediately);
}

void ReviewScreen::render(const AsyncValue<ReviewData>& value) {
  const auto& data = value.currentValueOrNone();
  // Data goes before status: a value that still carries data is shown even if it also reports an
  // error or a reload. The failure and loading pages are for when there is none.
  if (!data) {
    if (value.isError()) {
      _states->showFailure(kReviewFailed);
    } else {
      _states->showLoading();
    }
    return;
  }
  const WeekReview review = buildWeekReview(*data, _week);
  // The body stays in the stack while another page is shown, so after a reload with the same
  // result it only has to be brought back. The week is part of the comparison, so another week
  // gets a new body.
  if (_body && sameWeekReview(_body->review(), review)) {
    _states->setCurrentWidget(_body);
    return;
  }
  // Made without a parent; adding it to _states below gives it one. The recap callback reads _body
  // when clicked, by which time _body points at this new body.
  auto* body = new ReviewBody(
      review,
      {.playRecap =
           [this] {
             // The recap keeps the week as it is now; it does not follow later changes.
             detach(_context.navigator.pushPage(new RecapScreen(_context, _body->review(), kReviewSlideDuration)),
                    "playing the week recap");
           },
       .openCard = [this](QWidget* row,
                          const ReviewPostponed& card) { openCardSheet(_context, row, card.boardId(), card.id()); }});
  if (_body) {
    // Removing a page from a stack does not delete it. The deletion is left to the event loop, so
    // a handler of the old body that is still running can finish first.
    _states->removeWidget(_body);
    _body->deleteLater();
  }
  _body = body;
  _states->addWidget(_body);
  _states->setCurrentWidget(_body);
}

void ReviewScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bar is never wider than the page's right padding, so it does not cover the column: a hint
  // of 24 is cut to 20, while one of 10 is kept and puts the bar at x 790 in a screen of 800.
  const int width = std::min(_bar->sizeHint().width(), kReviewScreen.padding);
  _bar->setGeometry(this->width() - width, 0, width, height());
}

// The background is painted here for the whole screen; the scroll area's viewport and the page
// have their own fill turned off so that it shows through.
void ReviewScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel
