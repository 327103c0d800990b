#include "app/screens/common/quick_add_preview.h"

#include "app/models/format_duration.h"
#include "app/services/date_utils.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/clamped_label.h"

#include <QVBoxLayout>

namespace quorvel {

namespace {

struct QuickAddPreviewMetrics {
  int chipSpacing = 6;
  int titleGap = 6;
  TextStyle title = TextStyle::caption;
  // More than two lines at the preview's width hold, so the shown lines are those of the whole
  // title, and a long line costs no more per keystroke than this much of it.
  int titleChars = 400;
};
constexpr QuickAddPreviewMetrics kQuickAddPreview;

}  // namespace

QList<PreviewChip> previewChips(const QuickAdd& q) {
  QList<PreviewChip> chips;
  if (q.date()) chips.append({Icon::calendarBlank, formatDutch(*q.date(), QStringLiteral("EEE d MMM"))});
  if (q.minute()) chips.append({Icon::clock, clockText(*q.minute())});
  if (q.minutes()) chips.append({Icon::hourglass, formatDuration(*q.minutes())});
  if (q.repeat()) chips.append({Icon::repeat, q.repeat()->describe()});
  if (q.priority()) chips.append({Icon::flag, QStringLiteral("Hoge prioriteit")});
  return chips;
}

QuickAddPreview::QuickAddPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("quick-add-preview"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kQuickAddPreview.titleGap);
  auto* chipArea = new QWidget(this);
  _chips = new FlowLayout(kQuickAddPreview.chipSpacing, kQuickAddPreview.chipSpacing, chipArea);
  column->addWidget(chipArea);
  _title = new ClampedLabel(QString(), textFont(kQuickAddPreview.title), Tone::muted, 2, this);
  _title->setObjectName(QStringLiteral("quick-add-title"));
  column->addWidget(_title);
  setVisible(false);
}

void QuickAddPreview::setQuickAdd(const QuickAdd& quickAdd) {
  _quickAdd = quickAdd;
  const QList<PreviewChip> chips = previewChips(quickAdd);
  // Only a line that plans something shows anything, the title included.
  setVisible(!chips.isEmpty());
  QString title = quickAdd.title();
  if (title.size() > kQuickAddPreview.titleChars) {
    qsizetype cut = kQuickAddPreview.titleChars;
    if (title[cut - 1].isHighSurrogate()) --cut;
    title.truncate(cut);
  }
  _title->setText(title);
  if (chips == _shown) return;
  _shown = chips;
  while (QLayoutItem* item = _chips->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const PreviewChip& chip : chips) {
    auto* view = new OptionChip(chip.text, true, chip.icon, _chips->parentWidget());
    view->setFocusPolicy(Qt::NoFocus);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setCursor(Qt::ArrowCursor);
    _chips->addWidget(view);
    view->show();  // now, not at the next turn: the row is measured right away
  }
}

void QuickAddPreview::settleLayout() {
  _chips->activate();
  layout()->activate();
}

}  // namespace quorvel
