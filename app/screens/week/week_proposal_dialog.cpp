/*
 * Shows a week plan before anything is written and reports whether the user agreed to it.
 * showWeekProposalDialog hands the proposal to a new dialog, ties its buttons to closing with
 * false or true, and waits for the answer. The constructor puts an intro, the moves under a
 * heading per day and then the cards that found no place into one scroll area, with the buttons
 * below it. Without moves there is no confirm button, so code that uses it after construction has
 * to check for null.
 */
#include "app/screens/week/week_proposal_dialog.h"

#include "app/screens/week/week_proposal_model.h"
#include "app/services/record_facts.h"
#include "app/theme/app_palette.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/screen_context.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_fit.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

namespace {

// Pixel sizes of the dialog. maxContentHeight caps the scroll area alone; the title and the
// buttons come on top of it.
struct WeekProposalDialogMetrics {
  int contentWidth = 400;
  int maxContentHeight = 420;
  int padding = 24;
  int titleGap = 12;
  int dayGap = 14;
  int rowGap = 6;
  int timeGap = 10;
  int unplacedGap = 16;
  int noteGap = 4;
  int actionsGap = 20;
  TextStyle smallText = TextStyle::caption;
};
constexpr WeekProposalDialogMetrics kWeekProposalDialog;

PlainLabel* weekProposalSmall(const QString& text, Tone tone, QWidget* parent) {
  return new PlainLabel(text, kWeekProposalDialog.smallText, tone, parent);
}

// One row of the proposal, painted: a card's time range (muted, small) and its title on one line,
// or the title alone. Hundreds of rows stay cheap to make.
class WeekProposalRow final : public QWidget {
public:
  // The height is one line of the title's font, rounded up so that a fractional height cuts
  // nothing off: 19.2 px becomes 20. The tooltip holds the full title because the painted one may
  // be elided.
  WeekProposalRow(QString time, QString title, QWidget* parent)
      : QWidget(parent), _time(std::move(time)), _title(std::move(title)) {
    setToolTip(_title);
    setFixedHeight(int(std::ceil(QFontMetricsF(titleFont()).height())));
  }
  const QString& title() const { return _title; }
  const QString& time() const { return _time; }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    double x = 0;
    if (!_time.isEmpty()) {
      const QFont font = timeFont();
      p.setFont(font);
      p.setPen(palette.muted);
      const QFontMetricsF metrics(font);
      // drawText takes the baseline, so this centres the text's ascent and descent in the row.
      // With height 20, ascent 14 and descent 4 the baseline is 15 and the text runs from 1 to 19.
      p.drawText(QPointF(0, (height() + metrics.ascent() - metrics.descent()) / 2), _time);
      // The titles line up whatever the digits.
      x = QFontMetricsF(font).horizontalAdvance(QStringLiteral("00:00 – 00:00")) + kWeekProposalDialog.timeGap;
    }
    const QFont font = titleFont();
    p.setFont(font);
    p.setPen(palette.ink);
    const QFontMetricsF metrics(font);
    // The title gets what the time column leaves: with x at 90 in a 400 px row that is 310 px. A
    // row narrower than x gives 0, not a negative width.
    p.drawText(QPointF(x, (height() + metrics.ascent() - metrics.descent()) / 2),
               _fit.elided(_title, font, std::max(0.0, width() - x)));
  }

private:
  static QFont timeFont() { return textFont(kWeekProposalDialog.smallText); }
  static QFont titleFont() { return textFont(TextStyle::body); }

  QString _time;
  QString _title;
  TextFit _fit;
};

class WeekProposalDialog final : public DialogSurface {
public:
  // The whole content is built here, once, from the member; the parameter has been moved from by
  // then and must not be read.
  explicit WeekProposalDialog(WeekProposal proposal) : _proposal(std::move(proposal)) {
    const WeekProposalDialogMetrics& m = kWeekProposalDialog;
    setObjectName(QStringLiteral("week-proposal-dialog"));
    QVBoxLayout* column =
        titledColumn(QStringLiteral("Je week plannen"), QStringLiteral("week-proposal-title"), m.padding, m.titleGap);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("week-proposal-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);

    auto* intro = weekProposalSmall(weekProposalIntro(int(_proposal.moves.size())), Tone::muted, content);
    intro->setObjectName(QStringLiteral("week-proposal-intro"));
    intro->setWordWrap(true);
    list->addWidget(intro);

    for (const WeekProposalDay& day : proposalDays(_proposal.moves)) {
      list->addSpacing(m.dayGap);
      auto* heading = new PlainLabel(day.heading, TextStyle::body, Tone::ink, content);
      QFont font = heading->font();
      font.setWeight(QFont::DemiBold);
      heading->setFont(font);
      heading->setObjectName(QStringLiteral("week-proposal-day-") +
                             day.day.date().toString(QStringLiteral("yyyy-MM-dd")));
      list->addWidget(heading);
      for (const WeekMove* move : day.moves) {
        list->addSpacing(m.rowGap);
        auto* row = new WeekProposalRow(moveTimeRange(*move), titleOf(move->card), content);
        row->setObjectName(QStringLiteral("week-move-") + idOf(move->card));
        list->addWidget(row);
      }
    }

    if (!_proposal.unplaced.empty()) {
      list->addSpacing(m.unplacedGap);
      auto* heading =
          new PlainLabel(QStringLiteral("Past niet voor de deadline"), TextStyle::body, Tone::danger, content);
      QFont font = heading->font();
      font.setWeight(QFont::DemiBold);
      heading->setFont(font);
      heading->setObjectName(QStringLiteral("week-unplaced-heading"));
      list->addWidget(heading);
      for (const UpcomingCard& card : _proposal.unplaced) {
        list->addSpacing(m.rowGap);
        // An empty time leaves x at 0 when the row paints, so these titles start at the left edge
        // instead of behind a time column.
        auto* title = new WeekProposalRow(QString(), titleOf(card), content);
        title->setObjectName(QStringLiteral("week-unplaced-") + idOf(card));
        list->addWidget(title);
      }
      list->addSpacing(m.noteGap);
      auto* note = weekProposalSmall(
          QStringLiteral("Die laat ik staan. Maak er tijd voor vrij, of schuif de deadline."), Tone::muted, content);
      note->setObjectName(QStringLiteral("week-unplaced-note"));
      note->setWordWrap(true);
      list->addWidget(note);
    }
    list->addStretch(1);
    scroll->setWidget(content);
    // Has to follow setWidget, which turns the content's background filling on.
    content->setAutoFillBackground(false);
    // The widths are settled before the height is read below, because the wrapped intro and note
    // need more lines the narrower they are.
    fitWidth(content, m.contentWidth);
    fitWidth(scroll, m.contentWidth);
    // A short plan gets just the height it needs and a long one scrolls: content of 300 px gives
    // 300, content of 900 px gives 420.
    scroll->setFixedHeight(std::min(m.maxContentHeight, content->sizeHint().height()));
    column->addWidget(scroll);

    column->addSpacing(m.actionsGap);
    // With nothing to confirm there is a single closing button and confirm stays null. Both
    // branches set cancel, which the line after them relies on.
    if (_proposal.moves.empty()) {
      auto* row = new QHBoxLayout;
      row->addStretch(1);
      cancel = new Button(ButtonKind::text, QStringLiteral("Sluiten"), this);
      row->addWidget(cancel);
      column->addLayout(row);
    } else {
      const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Plan de week"));
      cancel = actions.cancel;
      confirm = actions.confirm;
      confirm->setObjectName(QStringLiteral("confirm-week-plan"));
    }
    cancel->setObjectName(QStringLiteral("week-proposal-cancel"));
  }

  Button* cancel = nullptr;
  Button* confirm = nullptr;

private:
  // The day groups point into it.
  const WeekProposal _proposal;
};

}  // namespace

// The dialog is the context object of both connections, so they end with it. Each button closes
// with its own answer, and the coroutine resumes after that.
QCoro::Task<bool> showWeekProposalDialog(ScreenContext& context, WeekProposal proposal) {
  auto* dialog = new WeekProposalDialog(std::move(proposal));
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog, false); });
  if (dialog->confirm)
    QObject::connect(dialog->confirm, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog, true); });
  // The focus starts on the confirm button, or on the closing button when there are no moves.
  const std::optional<bool> answer = co_await showDialog<bool>(
      context.navigator, dialog, {.autofocus = dialog->confirm ? dialog->confirm : dialog->cancel});
  // Closing without an answer counts as a refusal, so the caller writes nothing.
  co_return answer.value_or(false);
}

}  // namespace quorvel
