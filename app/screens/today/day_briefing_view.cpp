/*
 * Builds the day's summary card as one fixed tree of widgets, then refills, recolours, shows and
 * hides them. The constructor stores the actions, creates the tree in Parts and runs setInput once
 * with default values. From then on setInput replaces the whole input, asks briefingParts what is
 * visible and pushes texts and tones into the widgets. Taps travel the other way, through the
 * stored actions, and no handler here alters the card itself: a new state shows once setInput
 * brings it. The column caches its heights, so setInput ends by clearing them.
 */
#include "app/screens/today/day_briefing_view.h"

#include "app/screens/common/day_briefing.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/focus_ring_button.h"
#include "app/widgets/controls/kit_accessible.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/glass/kit_paint.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace quorvel {

namespace {

// Sizes in pixels and text styles for the whole card. QMargins runs left, top, right, bottom, so
// the card keeps 14 at the left but only 6 at the right, which lets the fold button sit close to
// the edge. The body adds bodyRight to that, 6 + 8 = 14, and so ends up with equal sides.
struct DayBriefingMetrics {
  QMargins padding{14, 8, 6, 12};
  int radius = 16;
  int warning = 16;
  int headerGap = 6;
  int bodyRight = 8;
  int barHeight = 8;
  int barGap = 8;
  int remarkGap = 6;
  int dividerGap = 12;
  int titleGap = 8;
  int flowGap = 6;
  int pickVertical = 5;
  int disc = 20;
  int discGap = 10;
  int reasonGap = 8;
  TextStyle discText = TextStyle::captionSmall;
  TextStyle reasonText = TextStyle::captionSmall;
  TextStyle small = TextStyle::caption;
  int tomorrowGap = 4;
};
const DayBriefingMetrics kDayBriefing;

// The weight is set on a copy of the style's font, so other users of that style keep theirs.
QFont briefingSmallFont(TextStyle style, QFont::Weight weight = QFont::Normal) {
  QFont font = textFont(style);
  font.setWeight(weight);
  return font;
}

// The label starts empty and wrapping; the key becomes its object name. The parent owns it, so
// callers keep the pointer without deleting it.
PlainLabel* briefingSmall(const QString& key, Tone tone, QWidget* parent) {
  auto* label = new PlainLabel(QString(), TextStyle::small, tone, parent);
  label->setObjectName(key);
  label->setFont(briefingSmallFont(kDayBriefing.small));
  label->setWordWrap(true);
  return label;
}

// A painted glyph in a palette tone.
class BriefingGlyph final : public QWidget {
public:
  BriefingGlyph(Icon icon, Tone tone, int size, QWidget* parent) : QWidget(parent), _icon(icon), _tone(tone) {
    setFixedSize(size, size);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The tone is resolved to a colour at each paint rather than stored, so a repaint is enough to
    // follow a changed palette.
    paintIcon(p, QRectF(rect()), _icon, IconFace::regular, toneColor(AppPalette::of(this), _tone));
  }

private:
  Icon _icon;
  Tone _tone;
};

class BriefingDivider final : public QWidget {
public:
  explicit BriefingDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AppPalette::of(this).line); }
};

// The load bar: a sunken track and the fill from the start edge.
class BriefingBar final : public QWidget {
public:
  explicit BriefingBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("load-bar"));
    setFixedHeight(kDayBriefing.barHeight);
  }
  void setBar(LoadBar bar) {
    // An unchanged bar skips the repaint, since setInput passes one in at each build whether or
    // not the load moved.
    if (bar == _bar) return;
    _bar = bar;
    update();
  }
  const LoadBar& bar() const { return _bar; }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double radius = height() / 2.0;
    p.setBrush(palette.sunken);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    // An empty load leaves just the track. Otherwise the fill is a share of the current width, so
    // it follows a resize without a new setBar: at a fraction of 0.5 a 300 px bar is filled for
    // 150 px.
    if (_bar.fraction <= 0) return;
    p.setBrush(_bar.danger ? palette.danger : palette.accent);
    p.drawRoundedRect(QRectF(0, 0, width() * _bar.fraction, height()), radius, radius);
  }

private:
  // Kept as given; barFraction reads it back through bar(), so it reports the value that
  // paintEvent uses.
  LoadBar _bar;
};

// One focus pick: its number on an accent disc, the title and the reason; a tap opens the card.
class BriefingPickRow final : public QWidget {
public:
  // The row knows its index but keeps no pick, only the texts to paint. A tap reports the index
  // and the card looks up the pick that stands there at that moment, so rows can be refilled
  // without reconnecting anything.
  BriefingPickRow(std::function<void(int)> onTap, int index, QWidget* parent)
      : QWidget(parent), _onTap(std::move(onTap)), _index(index) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(this, QAccessible::ListItem);
    setAccessiblePressable(this);
    const QFontMetricsF metrics(textFont(TextStyle::body));
    // The taller of the text line and the disc decides, rounded up so no fraction of a line is
    // cut. With a text height of 18.4 the disc wins: 20 + 2 * 5 = 30 px.
    setFixedHeight(int(std::ceil(std::max<double>(metrics.height(), kDayBriefing.disc))) +
                   2 * kDayBriefing.pickVertical);
  }
  void setPick(const FocusPick& pick) {
    // The object name follows the card now shown, so it changes when the row is refilled with
    // another pick.
    setObjectName(QStringLiteral("focus-") + pick.card.card().id());
    _title = pick.card.card().title();
    _reason = pick.reason;
    // The texts are painted and not held in labels, so a screen reader gets them from here. The
    // reason follows after a comma, and without a reason there is no trailing comma.
    setAccessibleName(_reason.isEmpty() ? _title : _title + QStringLiteral(", ") + _reason);
    update();
  }
  const QString& reason() const { return _reason; }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    const QRectF disc(0, middle - kDayBriefing.disc / 2.0, kDayBriefing.disc, kDayBriefing.disc);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.accent);
    p.drawEllipse(disc);
    p.setPen(palette.onAccent);
    p.setFont(briefingSmallFont(kDayBriefing.discText, QFont::DemiBold));
    // The index counts from 0, the painted number from 1.
    p.drawText(disc, Qt::AlignCenter, QString::number(_index + 1));
    const QFont reasonFont = briefingSmallFont(kDayBriefing.reasonText);
    // The reason is measured first because it is painted in full; the title gets what remains and
    // is elided. In a 300 px row with a reason of 50 px the title starts at 20 + 10 = 30 and may
    // take 300 - 30 - 50 - 8 = 212 px. In a very narrow row the width stops at 0 instead of going
    // negative.
    const double reasonWidth = QFontMetricsF(reasonFont).horizontalAdvance(_reason);
    const double x = kDayBriefing.disc + kDayBriefing.discGap;
    const double titleWidth = std::max(0.0, width() - x - reasonWidth - kDayBriefing.reasonGap);
    const QFont titleFont = textFont(TextStyle::body);
    p.setFont(titleFont);
    p.setPen(palette.ink);
    p.drawText(QRectF(x, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(titleFont).elidedText(_title, Qt::ElideRight, titleWidth));
    p.setFont(reasonFont);
    // The danger tone hangs on this exact text. A different wording of the reason where the picks
    // are made would be painted muted, so the two must change together.
    p.setPen(_reason == QStringLiteral("te laat") ? palette.danger : palette.muted);
    // The box is one pixel wider than the measured text, taken at the left, so rounding does not
    // clip a letter while the text still ends at the row's right edge.
    p.drawText(QRectF(width() - reasonWidth - 1, 0, reasonWidth + 1, height()), Qt::AlignVCenter | Qt::AlignRight,
               _reason);
    if (showsFocusRing(this)) paintFocusRing(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, palette.accent);
  }
  // QWidget ignores a press by default, which would pass it to the parent and send the release
  // there as well. Accepting it here makes this row receive the release.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The tap counts on release and only inside the row, so sliding off before letting go cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _onTap(_index);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      _onTap(_index);
      return;
    }
    // Other keys go to the base class, which leaves them unhandled so that a parent can still act
    // on them.
    QWidget::keyPressEvent(event);
  }

private:
  std::function<void(int)> _onTap;
  int _index;
  QString _title;
  QString _reason;
};

// Returns the row to place in a column and hands its layout back through `flow`, to which the
// caller adds the chips. The layout belongs to the row, and the row to the parent.
QWidget* briefingFlow(QWidget* parent, FlowLayout** flow) {
  auto* row = new QWidget(parent);
  *flow = new FlowLayout(kDayBriefing.flowGap, kDayBriefing.flowGap, row);
  return row;
}

// The card's column keeps its height for the last few widths asked: the day view asks at the
// column's width and the scroll area at its viewport's, with and without its bar, and QBoxLayout
// keeps one, so each would lay out every text anew for the others. Forgotten when the layout is
// invalidated and at every new input, whose texts Qt tells the column about only later.
class BriefingColumn final : public QVBoxLayout {
public:
  explicit BriefingColumn(QWidget* parent) : QVBoxLayout(parent) { forget(); }

  // Marks all four slots as unused. The width is -1 and not 0 because 0 is a width that can be
  // asked, and it would then be answered from an unused slot.
  void forget() { _heights.fill({-1, 0}); }

  int heightForWidth(int width) const override {
    for (const auto& [w, h] : _heights)
      if (w == width) return h;
    const int height = QVBoxLayout::heightForWidth(width);
    // The slots are filled in a ring, so a fifth width overwrites the oldest one: _next goes 0, 1,
    // 2, 3 and back to 0. forget() leaves _next where it stands, which does no harm since every
    // slot is then free.
    _heights[_next] = {width, height};
    _next = (_next + 1) % _heights.size();
    return height;
  }
  void invalidate() override {
    forget();
    QVBoxLayout::invalidate();
  }

private:
  // Mutable because heightForWidth is const in QLayoutItem yet has to store what it measured.
  mutable std::array<std::pair<int, int>, 4> _heights;
  mutable size_t _next = 0;
};

}  // namespace

// Creates each widget the card can ever show and keeps plain pointers to those that setInput
// changes. Qt's parent chain owns the widgets, so destroying Parts deletes none of them.
class DayBriefing::Parts {
public:
  // The handlers below capture `actions` by reference, so it must outlive the widgets' signals:
  // the card passes its own member, not a temporary.
  Parts(DayBriefing& card, DayBriefingActions& actions) {
    column = new BriefingColumn(&card);
    column->setContentsMargins(kDayBriefing.padding);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(kDayBriefing.headerGap);
    warning = new BriefingGlyph(Icon::warning, Tone::danger, kDayBriefing.warning, &card);
    header->addWidget(warning);
    title = new ElidedLabel(QString(), TextStyle::body, Tone::muted, &card);
    title->setObjectName(QStringLiteral("briefing-title"));
    header->addWidget(title, 1);
    fold = new Button(Icon::caretUp, QStringLiteral("Inklappen"), &card);
    fold->setObjectName(QStringLiteral("briefing-fold"));
    fold->setMetrics({.paddingX = 4, .paddingY = 4, .iconSize = 16});
    fold->setTone(Tone::muted);
    header->addWidget(fold);
    column->addLayout(header);

    // Everything below the header lives in this one widget, so folding takes a single setVisible
    // and the sections keep their own visibility.
    body = new QWidget(&card);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, kDayBriefing.bodyRight, 0);
    inner->setSpacing(0);
    headline = new PlainLabel(QString(), TextStyle::titleMedium, Tone::ink, body);
    headline->setObjectName(QStringLiteral("load-headline"));
    headline->setWordWrap(true);
    inner->addWidget(headline);
    inner->addSpacing(kDayBriefing.barGap);
    bar = new BriefingBar(body);
    inner->addWidget(bar);
    // A widget of fixed height instead of addSpacing, because layout spacing cannot be hidden. It
    // disappears together with the remark, so no gap is left under the bar.
    remarkGap = new QWidget(body);
    remarkGap->setFixedHeight(kDayBriefing.remarkGap);
    inner->addWidget(remarkGap);
    remark = briefingSmall(QStringLiteral("load-remark"), Tone::muted, body);
    inner->addWidget(remark);

    focus = new QWidget(body);
    auto* focusColumn = new QVBoxLayout(focus);
    focusColumn->setContentsMargins(0, kDayBriefing.dividerGap, 0, 0);
    focusColumn->setSpacing(0);
    focusColumn->addWidget(new BriefingDivider(focus));
    focusColumn->addSpacing(kDayBriefing.dividerGap);
    focusColumn->addWidget(
        new PlainLabel(QStringLiteral("Focus van vandaag"), TextStyle::titleSmall, Tone::ink, focus));
    focusColumn->addSpacing(kDayBriefing.titleGap);
    FlowLayout* energyFlow = nullptr;
    QWidget* energyRow = briefingFlow(focus, &energyFlow);
    energyFlow->setCentredRows(true);
    auto* energyLabel = briefingSmall(QStringLiteral("energy-label"), Tone::muted, energyRow);
    energyLabel->setText(QStringLiteral("Energie"));
    // Undoes the wrapping that briefingSmall turns on: this short label has to stay on one line
    // beside the chips in the flow.
    energyLabel->setWordWrap(false);
    energyFlow->addWidget(energyLabel);
    const std::array<QString, 3> levels{QStringLiteral("laag"), QStringLiteral("normaal"), QStringLiteral("hoog")};
    for (int i = 0; i < 3; ++i) {
      energy[size_t(i)] = new OptionChip(levels[size_t(i)], false, std::nullopt, energyRow);
      energy[size_t(i)]->setObjectName(QStringLiteral("energy-") + levels[size_t(i)]);
      energyFlow->addWidget(energy[size_t(i)]);
      // Levels count from 1, chips from 0: "laag" sends 1, "normaal" 2 and "hoog" 3. setInput uses
      // the same offset when it selects a chip.
      QObject::connect(energy[size_t(i)], &OptionChip::tapped, &card, [&actions, i] { actions.onEnergy(i + 1); });
    }
    focusColumn->addWidget(energyRow);
    empty = briefingSmall(QStringLiteral("focus-empty"), Tone::muted, focus);
    empty->setText(QStringLiteral("Niets dringends. Een rustige dag."));
    focusColumn->addWidget(empty);
    // Three rows exist from the start and are shown as needed; setInput fills them in the order of
    // the picks.
    for (int i = 0; i < 3; ++i) {
      picks[size_t(i)] = new BriefingPickRow([&card](int index) { card.pickTapped(index); }, i, focus);
      focusColumn->addWidget(picks[size_t(i)]);
    }
    FlowLayout* planFlow = nullptr;
    QWidget* planRow = briefingFlow(focus, &planFlow);
    planFocus = new OptionChip(QStringLiteral("Plan ze in"), true, Icon::calendarCheck, planRow);
    planFocus->setObjectName(QStringLiteral("plan-focus"));
    planFocus->setCommand(true);
    planFlow->addWidget(planFocus);
    replan = new OptionChip(QStringLiteral("Herplan mijn dag"), false, Icon::arrowsClockwise, planRow);
    replan->setObjectName(QStringLiteral("replan"));
    replan->setCommand(true);
    planFlow->addWidget(replan);
    focusColumn->addWidget(planRow);
    inner->addWidget(focus);

    // Built like the focus section, with its own divider and top margin inside the widget, so that
    // hiding the section removes its spacing too.
    closing = new QWidget(body);
    auto* closingColumn = new QVBoxLayout(closing);
    closingColumn->setContentsMargins(0, kDayBriefing.dividerGap, 0, 0);
    closingColumn->setSpacing(0);
    closingColumn->addWidget(new BriefingDivider(closing));
    closingColumn->addSpacing(kDayBriefing.dividerGap);
    done = new PlainLabel(QString(), TextStyle::body, Tone::ink, closing);
    done->setObjectName(QStringLiteral("closing-done"));
    closingColumn->addWidget(done);
    open = new PlainLabel(QString(), TextStyle::body, Tone::muted, closing);
    open->setObjectName(QStringLiteral("closing-open"));
    closingColumn->addWidget(open);
    // Hidden along with the line for tomorrow, for the same reason as remarkGap.
    tomorrowGap = new QWidget(closing);
    tomorrowGap->setFixedHeight(kDayBriefing.tomorrowGap);
    closingColumn->addWidget(tomorrowGap);
    tomorrow = briefingSmall(QStringLiteral("closing-tomorrow"), Tone::muted, closing);
    closingColumn->addWidget(tomorrow);
    FlowLayout* closeFlow = nullptr;
    closeRow = briefingFlow(closing, &closeFlow);
    closeDay = new OptionChip(QStringLiteral("Schuif open kaarten naar morgen"), true, Icon::arrowRight, closeRow);
    closeDay->setCommand(true);
    closeDay->setObjectName(QStringLiteral("close-day"));
    closeFlow->addWidget(closeDay);
    closingColumn->addWidget(closeRow);
    inner->addWidget(closing);
    column->addWidget(body);

    // The actions are called without a check for an empty std::function, and calling an empty one
    // throws std::bad_function_call, so the owner has to fill in all of them.
    QObject::connect(planFocus, &OptionChip::tapped, &card, [&actions] { actions.onPlanFocus(); });
    QObject::connect(replan, &OptionChip::tapped, &card, [&actions] { actions.onReplan(); });
    QObject::connect(closeDay, &OptionChip::tapped, &card, [&actions] { actions.onCloseDay(); });
  }

  BriefingColumn* column;
  BriefingGlyph* warning;
  ElidedLabel* title;
  Button* fold;
  QWidget* body;
  PlainLabel* headline;
  BriefingBar* bar;
  QWidget* remarkGap;
  PlainLabel* remark;
  QWidget* focus;
  std::array<OptionChip*, 3> energy{};
  PlainLabel* empty;
  std::array<BriefingPickRow*, 3> picks{};
  OptionChip* planFocus;
  OptionChip* replan;
  QWidget* closing;
  PlainLabel* done;
  PlainLabel* open;
  QWidget* tomorrowGap;
  PlainLabel* tomorrow;
  QWidget* closeRow;
  OptionChip* closeDay;
};

// _actions is filled before Parts is built, since the handlers in Parts refer to that member.
DayBriefing::DayBriefing(DayBriefingActions actions, QWidget* parent) : QWidget(parent), _actions(std::move(actions)) {
  setObjectName(QStringLiteral("briefing"));
  _parts = std::make_unique<Parts>(*this, _actions);
  // Sends the state that is wanted, the opposite of the current one. The card stays as it is until
  // the owner calls setInput with the new `folded`.
  connect(_parts->fold, &QAbstractButton::clicked, this, [this] { _actions.onFold(!_input.folded); });
  // Gives every part a defined state before the first real input; without it the pick rows, for
  // example, would be visible with no text.
  setInput({});
}

// Defined here, where Parts is complete: unique_ptr cannot delete the type that the header only
// declares.
DayBriefing::~DayBriefing() = default;

// Takes a full input, not a change: a field left out falls back to its default.
void DayBriefing::setInput(DayBriefingInput input) {
  _input = std::move(input);
  const BriefingParts shown = briefingParts({.load = _input.load,
                                             .isToday = _input.isToday,
                                             .evening = _input.evening,
                                             .folded = _input.folded,
                                             .pickCount = int(_input.picks.size()),
                                             .canPlanPicks = _input.canPlanPicks,
                                             .openCount = _input.openCount,
                                             .tomorrow = _input.tomorrow});
  Parts& parts = *_parts;
  parts.warning->setVisible(shown.warning);
  parts.title->setText(shown.title);
  // Folded, the title is all that remains of the card, so it gets the body font in ink; unfolded
  // it steps back to a small muted line above the headline.
  if (_input.folded) {
    parts.title->setFont(textFont(TextStyle::body));
    parts.title->setTone(Tone::ink);
  } else {
    parts.title->setFont(briefingSmallFont(kDayBriefing.small));
    parts.title->setTone(Tone::muted);
  }
  parts.fold->setGlyph(_input.folded ? Icon::caretDown : Icon::caretUp);
  parts.fold->setToolTip(_input.folded ? QStringLiteral("Uitklappen") : QStringLiteral("Inklappen"));
  parts.fold->setAccessibleName(parts.fold->toolTip());
  parts.body->setVisible(shown.body);
  parts.headline->setText(loadHeadline(_input.load));
  parts.bar->setBar(loadBar(_input.load));
  parts.remark->setText(loadRemark(_input.load));
  parts.remark->setTone(shown.remarkDanger ? Tone::danger : Tone::muted);
  parts.remark->setVisible(shown.remark);
  parts.remarkGap->setVisible(shown.remark);

  parts.focus->setVisible(shown.focus);
  // An energy outside 1 to 3 leaves all three chips unselected.
  for (int i = 0; i < 3; ++i) parts.energy[size_t(i)]->setSelected(_input.energy == i + 1);
  parts.empty->setVisible(_input.picks.empty());
  // Rows without a pick are hidden but keep their old texts. Picks beyond the third get no row,
  // though pickCount above does include them.
  for (size_t i = 0; i < parts.picks.size(); ++i) {
    const bool has = i < _input.picks.size();
    if (has) parts.picks[i]->setPick(_input.picks[i]);
    parts.picks[i]->setVisible(has);
  }
  parts.planFocus->setVisible(shown.planFocus);

  parts.closing->setVisible(shown.closing);
  parts.done->setText(closingDoneText(_input.doneToday));
  parts.open->setText(closingOpenText(_input.openCount));
  parts.tomorrowGap->setVisible(shown.tomorrowLine);
  parts.tomorrow->setVisible(shown.tomorrowLine);
  // Without a load for tomorrow the label keeps its earlier text and tone, so its visibility has
  // to come from tomorrowLine.
  if (_input.tomorrow) {
    parts.tomorrow->setText(closingTomorrowText(*_input.tomorrow));
    parts.tomorrow->setTone(_input.tomorrow->overBy() > 0 ? Tone::danger : Tone::muted);
  }
  parts.closeRow->setVisible(shown.closeDay);
  // Comes after the last change of text, so a height measured while the parts were half updated is
  // dropped too.
  parts.column->forget();
}

double DayBriefing::barFraction() const { return _parts->bar->bar().fraction; }

void DayBriefing::pickTapped(int index) {
  // The index is checked against the current picks, which may be fewer than when the row was
  // filled.
  if (index >= 0 && size_t(index) < _input.picks.size()) {
    // A copy, because the action may lead to setInput, which replaces _input.picks while the
    // callee still holds its reference.
    const FocusPick pick = _input.picks[size_t(index)];
    _actions.onPick(pick);
  }
}

void DayBriefing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(AppPalette::of(this).surface);
  p.drawRoundedRect(QRectF(rect()), kDayBriefing.radius, kDayBriefing.radius);
}

}  // namespace quorvel
