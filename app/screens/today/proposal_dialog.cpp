/*
 * Shows a proposed day plan as a list and asks for a yes or no. The constructor lays out an intro,
 * a row per moved card with its old and new time, a row per postponed card and a closing note, all
 * in a scroll area of limited height above the two buttons. showProposalDialog connects those
 * buttons to a true or false answer and awaits it.
 */
#include "app/screens/today/proposal_dialog.h"

#include "app/services/date_utils.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/text/elided_label.h"
#include "app/widgets/text/plain_label.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct ProposalDialogMetrics {
  int contentWidth = 380;
  int padding = 24;
  int titleGap = 12;
  int introGap = 12;
  int rowGap = 6;
  int titleToTime = 8;
  int arrowGap = 6;
  int noteGap = 8;
  int actionsGap = 20;
  TextStyle small = TextStyle::caption;
  TextStyle strong = TextStyle::label;
  int maxContentHeight = 420;
};
constexpr ProposalDialogMetrics kProposalDialog;

PlainLabel* proposalSmall(const QString& text, Tone tone, bool strong, QWidget* parent) {
  return new PlainLabel(text, strong ? kProposalDialog.strong : kProposalDialog.small, tone, parent);
}

class ProposalDialog final : public DialogSurface {
public:
  explicit ProposalDialog(const ProposalRequest& request) {
    setObjectName(QStringLiteral("proposal-dialog"));
    QVBoxLayout* column = titledColumn(request.title, QStringLiteral("proposal-title"), kProposalDialog.padding,
                                       kProposalDialog.titleGap);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, so long texts wrap or elide instead of needing
    // the horizontal bar that is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kProposalDialog.rowGap);
    auto* intro = proposalSmall(request.intro, Tone::muted, false, body);
    intro->setObjectName(QStringLiteral("proposal-intro"));
    intro->setWordWrap(true);
    rows->addWidget(intro);
    // The layout already puts its rowGap of 6 between intro and first row, so adding 12 - 6 = 6
    // makes the full introGap of 12. The note further down works the same way: 8 - 6 = 2 on top of
    // 6.
    rows->addSpacing(kProposalDialog.introGap - kProposalDialog.rowGap);
    for (const PlanMove& move : request.moves) {
      QHBoxLayout* row = addRow(rows, body, QStringLiteral("move-") + move.card.card().id(), move.card.card().title());
      // A card that had no start yet has an empty from and gets a text in place of the old time.
      row->addWidget(
          proposalSmall(move.from ? clockText(*move.from) : QStringLiteral("nog geen tijd"), Tone::muted, false, body));
      row->addSpacing(kProposalDialog.arrowGap);
      row->addWidget(proposalSmall(QStringLiteral("→"), Tone::muted, false, body));
      row->addSpacing(kProposalDialog.arrowGap);
      row->addWidget(proposalSmall(clockText(move.start), Tone::ink, true, body));
    }
    for (const UpcomingCard& card : request.postponed) {
      QHBoxLayout* row = addRow(rows, body, QStringLiteral("postponed-") + card.card().id(), card.card().title());
      row->addWidget(proposalSmall(QStringLiteral("→ morgen"), Tone::accent, true, body));
    }
    // The note explains the postponed rows, so it is left out along with them.
    if (!request.postponed.empty()) {
      rows->addSpacing(kProposalDialog.noteGap - kProposalDialog.rowGap);
      auto* note = proposalSmall(request.postponedNote, Tone::muted, false, body);
      note->setObjectName(QStringLiteral("postponed-note"));
      note->setWordWrap(true);
      rows->addWidget(note);
    }
    scroll->setWidget(body);
    fitWidth(body, kProposalDialog.contentWidth);
    fitWidth(scroll, kProposalDialog.contentWidth);
    // A body that asks for 300 gets an area 300 high; one that asks for 600 is held at 420 and
    // scrolls.
    scroll->setFixedHeight(std::min(body->sizeHint().height(), kProposalDialog.maxContentHeight));
    column->addWidget(scroll);
    column->addSpacing(kProposalDialog.actionsGap);
    const Actions actions = addActions(column, QStringLiteral("Annuleren"), request.confirmLabel);
    cancel = actions.cancel;
    cancel->setObjectName(QStringLiteral("cancel-proposal"));
    confirm = actions.confirm;
    confirm->setObjectName(QStringLiteral("confirm-proposal"));
  }

  Button* cancel;
  Button* confirm;

private:
  // Adds a line with the card's title and returns its layout, to which the caller appends the
  // times. The title takes the spare width and is elided when too long, which pushes the times to
  // the right edge. The spacing is 0, so each gap in a row is one that was added explicitly.
  static QHBoxLayout* addRow(QVBoxLayout* rows, QWidget* body, const QString& key, const QString& title) {
    auto* line = new QWidget(body);
    line->setObjectName(key);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* name = new ElidedLabel(title, TextStyle::body, Tone::ink, line);
    name->setObjectName(QStringLiteral("proposal-card"));
    row->addWidget(name, 1);
    row->addSpacing(kProposalDialog.titleToTime);
    rows->addWidget(line);
    return row;
  }
};

}  // namespace

// The request is read while the dialog is built, before the first await, and not after it.
QCoro::Task<bool> showProposalDialog(Navigator& navigator, const ProposalRequest& request) {
  auto* dialog = new ProposalDialog(request);
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog, false); });
  QObject::connect(dialog->confirm, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog, true); });
  const std::optional<bool> answer = co_await showDialog<bool>(navigator, dialog, {.autofocus = dialog->confirm});
  // Closing the dialog without either button gives no answer, which counts as a refusal.
  co_return answer.value_or(false);
}

}  // namespace quorvel
