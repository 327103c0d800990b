/*
 * Builds the widgets for one week, top to bottom in a single column, from a copy of the review.
 * The constructor asks reviewSections() what there is to show: an empty week gets one line of text
 * and nothing else, other weeks get the play button and tiles, then the chart and the postponed
 * rows where they apply. Clicks go out through the two callbacks in Actions. The body has no way
 * to take in new data; sameWeekReview() tells its user whether a fresh review needs a new body.
 */
#include "app/screens/review/review_body.h"

#include "app/screens/review/review_tile_card.h"
#include "app/screens/review/review_week.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct ReviewBodyMetrics {
  int sectionGap = 24;
  int headingGap = 10;
  int tileGap = 12;
  int chartHeight = 110;
  int countGap = 3;
  int nameGap = 4;
  int barSpace = 8;  // on each side of a bar
  double barRadius = 4;
  TextStyle smallText = TextStyle::labelSmall;
  TextStyle introText = TextStyle::label;
  int rowPadding = 10;
  int rowGap = 12;
  int rowIcon = 18;
  double rowRadius = 12;
  double rowHover = 0.06;
  int rowLineGap = 2;
};
constexpr ReviewBodyMetrics kReviewBody;

// Monday first, in the order of the chart's bars, so the index of a bar is also the index of its
// name. The list is built once, on the first call.
const QStringList& reviewBodyDayNames() {
  static const QStringList names{QStringLiteral("Ma"), QStringLiteral("Di"), QStringLiteral("Wo"), QStringLiteral("Do"),
                                 QStringLiteral("Vr"), QStringLiteral("Za"), QStringLiteral("Zo")};
  return names;
}

PlainLabel* reviewBodyLabel(const QString& text, Tone tone, TextStyle style, QWidget* parent) {
  return new PlainLabel(text, style, tone, parent);
}

// One day's bar of the chart, at its full height, in its tone's colour.
class ReviewDayBar final : public QWidget {
public:
  ReviewDayBar(const ReviewBar& bar, QWidget* parent) : QWidget(parent), _bar(bar) {
    // The height comes in as a fraction and is rounded to whole pixels, so 37.6 gives a bar of 38.
    // The width is left to the layout.
    setFixedHeight(int(std::lround(bar.height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  ReviewBarTone tone() const { return _bar.tone; }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    const QColor color = _bar.tone == ReviewBarTone::best    ? palette.accent
                         : _bar.tone == ReviewBarTone::other ? palette.accentSoft
                                                             : palette.line;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QRectF shape = QRectF(rect()).adjusted(kReviewBody.barSpace, 0, -kReviewBody.barSpace, 0);
    // A corner is never rounder than half the bar's height: a bar 3 pixels high gets a radius of
    // 1.5 instead of 4.
    const double radius = std::min(kReviewBody.barRadius, shape.height() / 2);
    p.drawRoundedRect(shape, radius, radius);
  }

private:
  ReviewBar _bar;
};

// A postponed card: a muted icon, its title on one line and its count line. Opens its sheet.
class ReviewPostponedRow final : public FocusRingButton {
public:
  ReviewPostponedRow(const ReviewPostponed& card, QWidget* parent) : FocusRingButton(parent) {
    // Set before the labels are made, because their own names are built from it.
    setObjectName(QStringLiteral("postponed-") + card.id());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the row when the pointer enters or leaves, which the hover fill in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(card.title());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kReviewBody.rowPadding, kReviewBody.rowPadding, kReviewBody.rowPadding,
                            kReviewBody.rowPadding);
    row->setSpacing(kReviewBody.rowGap);
    // An empty widget that only keeps the icon's place in the layout. paintEvent() draws the
    // hourglass at its geometry. Like the two labels it lets the mouse through, so a press on it
    // lands on the row.
    auto* icon = new QWidget(this);
    icon->setFixedSize(kReviewBody.rowIcon, kReviewBody.rowIcon);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    _icon = icon;
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(kReviewBody.rowLineGap);
    auto* title = new ElidedLabel(card.title(), TextStyle::body, Tone::ink, this);
    title->setObjectName(objectName() + QStringLiteral("-title"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(title);
    // One line, cut with "…", however long the board's name.
    auto* count = new ElidedLabel(postponedLine(card), kReviewBody.smallText, Tone::muted, this);
    count->setObjectName(objectName() + QStringLiteral("-count"));
    count->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(count);
    row->addLayout(lines, 1);
  }
  QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The edges run through the middle of the outermost pixels: a row 300 wide is drawn from 0.5
    // to 299.5.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (underMouse() || isDown()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(palette.ink, kReviewBody.rowHover));
      p.drawRoundedRect(shape, kReviewBody.rowRadius, kReviewBody.rowRadius);
    }
    // Painted after the hover fill and on its own condition, so a row that has both shows the ring
    // on top.
    if (hasKeyboardFocus()) paintFocusRing(p, shape, kReviewBody.rowRadius, palette.accent);
    paintIcon(p, QRectF(_icon->geometry()), Icon::hourglass, IconFace::regular, palette.muted);
  }

private:
  QWidget* _icon;
};

}  // namespace

ReviewBody::ReviewBody(const WeekReview& review, Actions actions, QWidget* parent)
    : QWidget(parent), _review(review), _actions(std::move(actions)) {
  setObjectName(QStringLiteral("review-body"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const ReviewSections sections = reviewSections(review);
  // The text becomes the only child in the column; returning here also keeps the play button away
  // from a week with nothing to tell.
  if (sections.empty) {
    auto* empty =
        new PlainLabel(QStringLiteral("In deze week is nog niets te zien."), TextStyle::body, Tone::muted, this);
    empty->setObjectName(QStringLiteral("review-empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    column->addWidget(empty);
    return;
  }
  auto* play = new Button(ButtonKind::outlined, QStringLiteral("Je week als verhaal"), this);
  play->setObjectName(QStringLiteral("recap-play"));
  play->setGlyph(Icon::play);
  connect(play, &QAbstractButton::clicked, this, [this] {
    // Either callback may be left empty. Calling an empty std::function throws, hence the test
    // here and in the postponed rows.
    if (_actions.playRecap) _actions.playRecap();
  });
  // The alignment keeps the button at its own width; without it the column would stretch it across
  // the page.
  column->addWidget(play, 0, Qt::AlignLeft);
  column->addSpacing(kReviewBody.sectionGap);

  auto* tiles = new QWidget(this);
  auto* flow = new FlowLayout(kReviewBody.tileGap, kReviewBody.tileGap, tiles);
  for (const ReviewTile& tile : reviewTiles(review)) flow->addWidget(new ReviewTileCard(tile, tiles));
  column->addWidget(tiles);
  if (sections.chart) buildChart(column);
  if (sections.postponed) buildPostponed(column);
}

// The cast below is unchecked, so the layout passed in has to be a QVBoxLayout, as the
// constructor's column is. The same holds for buildPostponed().
void ReviewBody::buildChart(QLayout* layout) {
  auto* column = static_cast<QVBoxLayout*>(layout);
  column->addSpacing(kReviewBody.sectionGap);
  auto* heading = new PlainLabel(QStringLiteral("Afgerond per dag"), TextStyle::titleMedium, Tone::ink, this);
  column->addWidget(heading);
  column->addSpacing(kReviewBody.headingGap);
  auto* chart = new QWidget(this);
  chart->setObjectName(QStringLiteral("review-chart"));
  // The height is fixed whatever the week holds. The gaps take 3 + 4 of the 110 pixels, which
  // leaves 103 for the tallest bar with its count above and its name below.
  chart->setFixedHeight(kReviewBody.chartHeight);
  auto* row = new QHBoxLayout(chart);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const auto bars = reviewBars(_review);
  for (int i = 0; i < 7; ++i) {
    const ReviewBar& bar = bars[size_t(i)];
    const bool best = bar.tone == ReviewBarTone::best;
    auto* day = new QVBoxLayout;
    day->setSpacing(0);
    // The stretch takes the free space above the count, which pushes the rest down. With names of
    // one line in one style, all seven bars then stand on the same base line.
    day->addStretch(1);
    // A day without finished tasks keeps its label but leaves it blank, so no 0 is shown.
    auto* count = reviewBodyLabel(bar.count > 0 ? QString::number(bar.count) : QString(), Tone::muted,
                                  kReviewBody.smallText, chart);
    count->setAlignment(Qt::AlignHCenter);
    day->addWidget(count);
    day->addSpacing(kReviewBody.countGap);
    auto* drawn = new ReviewDayBar(bar, chart);
    drawn->setObjectName(QStringLiteral("review-bar-") + QString::number(i));
    day->addWidget(drawn);
    day->addSpacing(kReviewBody.nameGap);
    auto* name = reviewBodyLabel(reviewBodyDayNames()[i], best ? Tone::ink : Tone::muted, kReviewBody.smallText, chart);
    name->setObjectName(QStringLiteral("review-day-") + QString::number(i));
    name->setAlignment(Qt::AlignHCenter);
    day->addWidget(name);
    // Equal stretch shares the width evenly as long as the texts fit: a chart 350 wide gives each
    // day 50, and 8 off each side leaves a bar of 34.
    row->addLayout(day, 1);
  }
  column->addWidget(chart);
}

void ReviewBody::buildPostponed(QLayout* layout) {
  auto* column = static_cast<QVBoxLayout*>(layout);
  column->addSpacing(kReviewBody.sectionGap);
  column->addWidget(new PlainLabel(QStringLiteral("Blijft liggen"), TextStyle::titleMedium, Tone::ink, this));
  // Half the usual gap, 5 instead of 10, ties the explanation to its heading.
  column->addSpacing(kReviewBody.headingGap / 2);
  auto* intro = reviewBodyLabel(
      QStringLiteral("Taken die je steeds weer hebt uitgesteld. Doe ze nu, maak ze kleiner, of laat ze los."),
      Tone::muted, kReviewBody.introText, this);
  intro->setWordWrap(true);
  column->addWidget(intro);
  column->addSpacing(kReviewBody.headingGap);
  for (const ReviewPostponed& card : _review.postponed) {
    auto* row = new ReviewPostponedRow(card, this);
    // The card is captured by value, since the loop's reference is gone by the time of a click.
    // The row goes along so that the sheet can start from it.
    connect(row, &QAbstractButton::clicked, this, [this, row, card] {
      if (_actions.openCard) _actions.openCard(row, card);
    });
    column->addWidget(row);
  }
}

// Compares field by field, and the postponed cards in order, so the same cards in another order
// count as a change. Whatever else the body comes to show has to be added here; otherwise a change
// in that alone would leave the old body on screen.
bool sameWeekReview(const WeekReview& a, const WeekReview& b) {
  // The sizes are compared up front because the loop below uses a's indexes on b.
  if (a.week != b.week || a.doneByDay != b.doneByDay || a.focusSecondsByDay != b.focusSecondsByDay ||
      a.plannedMinutes != b.plannedMinutes || a.plannedDoneMinutes != b.plannedDoneMinutes ||
      a.postponed.size() != b.postponed.size())
    return false;
  for (qsizetype i = 0; i < a.postponed.size(); ++i) {
    const auto& x = a.postponed[i].fields();
    const auto& y = b.postponed[i].fields();
    if (x.id != y.id || x.title != y.title || x.postponedCount != y.postponedCount || x.boardId != y.boardId ||
        x.boardName != y.boardName)
      return false;
  }
  return true;
}

}  // namespace quorvel
