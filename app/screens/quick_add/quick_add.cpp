#include "app/screens/quick_add/quick_add.h"

#include "app/screens/common/add_to_inbox.h"

#include "app/screens/common/quick_add_preview.h"
#include "app/services/quick_add_parser.h"
#include "app/state/templates_provider.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/layout/flow_layout.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "platform/clock.h"
#include "platform/provider_container.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace quorvel {

namespace {

struct QuickAddMetrics {
  int contentWidth = 360;
  int padding = 24;
  int titleGap = 16;
  int sectionGap = 12;
  int chipSpacing = 8;
  int actionsGap = 20;
};
constexpr QuickAddMetrics kQuickAdd;

// Set on the navigator while its quick add runs: the dialog is open or its card is still being added.
constexpr char kQuickAddRunning[] = "quorvel-quick-add-running";

struct QuickAddResult {
  QString line;  // as typed
  std::optional<CardTemplate> cardTemplate;
};

class QuickAddDialog final : public DialogSurface {
public:
  // `start`: what was typed and chosen before, when the server refused it.
  QuickAddDialog(ScreenContext context, const std::optional<QuickAddResult>& start) : _state(context.state) {
    setObjectName(QStringLiteral("quick-add-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Naar je inbox"), QStringLiteral("quick-add-heading"),
                                       kQuickAdd.padding, kQuickAdd.titleGap);

    // A line may grow to thousands of characters: its editor lays out only what is visible.
    input = new TextField(QString(), TextField::Mode::longLine, this);
    input->setObjectName(QStringLiteral("quick-add-input"));
    fitWidth(input, kQuickAdd.contentWidth);
    column->addWidget(input);

    _templateArea = new QWidget(this);
    _templateArea->setObjectName(QStringLiteral("quick-templates"));
    fitWidth(_templateArea, kQuickAdd.contentWidth);
    _templateRow = new FlowLayout(kQuickAdd.chipSpacing, kQuickAdd.chipSpacing, _templateArea);
    _templateRow->setContentsMargins(0, kQuickAdd.sectionGap, 0, 0);
    column->addWidget(_templateArea);

    _preview = new QuickAddPreview(this);
    fitWidth(_preview, kQuickAdd.contentWidth);
    _preview->setContentsMargins(0, kQuickAdd.sectionGap, 0, 0);
    column->addWidget(_preview);
    column->addSpacing(kQuickAdd.actionsGap);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    cancel = new Button(ButtonKind::text, QStringLiteral("Annuleren"), this);
    cancel->setObjectName(QStringLiteral("quick-add-cancel"));
    submit = new Button(ButtonKind::filled, QStringLiteral("Toevoegen"), this);
    submit->setObjectName(QStringLiteral("quick-add-submit"));
    actions->addWidget(cancel);
    actions->addWidget(submit);
    column->addLayout(actions);

    if (start) {
      input->setText(start->line);
      _chosen = start->cardTemplate;
    }
    connect(input, &TextField::textChanged, this, [this] { renderPreview(); });
    renderHint();
    renderPreview();
    _templates = _state.listen(
        templatesProvider,
        [this](const AsyncValue<QList<CardTemplate>>& value) {
          const auto& list = value.currentValueOrNone();
          renderTemplates(list.value_or(QList<CardTemplate>()), list.has_value());
        },
        Fire::immediately);
  }

  // The dialog's answer for `text`: none when there is nothing to add.
  std::optional<QuickAddResult> resultFor(const QString& text) const {
    if (text.trimmed().isEmpty() && !_chosen) return std::nullopt;
    return QuickAddResult{text, _chosen};
  }

  TextField* input;
  Button* cancel;
  Button* submit;

private:
  void renderHint() {
    input->setHint(_chosen ? QStringLiteral("Wanneer? Bijvoorbeeld: vrijdag 14:00")
                           : QStringLiteral("vrijdag 14:00 tandarts 1 uur"));
  }

  void renderPreview() {
    const QDateTime now = _state.read(clockProvider)();
    _preview->setQuickAdd(parseQuickAdd(input->text(), now));
    settleLayout();
  }

  // Lays the nested rows out now, from the inside out, and has the route place the dialog at
  // its new size, so no frame shows the dialog at its old one.
  void settleLayout() {
    _preview->settleLayout();
    _templateRow->activate();
    layout()->activate();
    if (QWidget* route = parentWidget()) QCoreApplication::sendPostedEvents(route, QEvent::LayoutRequest);
  }

  // `loaded`: the user's templates are known, so a chosen one they lack is gone.
  void renderTemplates(const QList<CardTemplate>& templates, bool loaded) {
    _list = templates;
    if (_chosen && loaded && std::none_of(templates.begin(), templates.end(), [&](const CardTemplate& t) {
          return t.id() == _chosen->id();
        })) {
      _chosen.reset();
      renderHint();
    }
    while (QLayoutItem* item = _templateRow->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    for (const CardTemplate& cardTemplate : templates) {
      auto* chip = new OptionChip(cardTemplate.name(), _chosen && _chosen->id() == cardTemplate.id(), std::nullopt,
                                  _templateArea);
      chip->setObjectName(QStringLiteral("quick-template-") + cardTemplate.id());
      _templateRow->addWidget(chip);
      chip->show();  // now, not at the next turn: the row is measured right away
      const QString id = cardTemplate.id();
      connect(chip, &OptionChip::tapped, this, [this, id] { choose(id); });
    }
    _templateArea->setVisible(!templates.isEmpty());
    // Tab goes from the line through the chips to the buttons, whenever the chips came.
    QWidget* previous = input->editor();
    for (int i = 0; i < _templateRow->count(); ++i) {
      QWidget* chip = _templateRow->itemAt(i)->widget();
      setTabOrder(previous, chip);
      previous = chip;
    }
    setTabOrder(previous, cancel);
    setTabOrder(cancel, submit);
    settleLayout();
  }

  void choose(const QString& id) {
    if (_chosen && _chosen->id() == id) {
      _chosen.reset();
    } else {
      for (const CardTemplate& t : std::as_const(_list)) {
        if (t.id() == id) _chosen = t;
      }
    }
    for (int i = 0; i < _templateRow->count(); ++i) {
      if (auto* chip = qobject_cast<OptionChip*>(_templateRow->itemAt(i)->widget())) {
        chip->setSelected(_chosen && chip->objectName() == QStringLiteral("quick-template-") + _chosen->id());
      }
    }
    renderHint();
  }

  ProviderContainer& _state;
  QWidget* _templateArea;
  FlowLayout* _templateRow;
  QuickAddPreview* _preview;
  QList<CardTemplate> _list;
  std::optional<CardTemplate> _chosen;
  // After the widgets it touches, so it ends first.
  Subscription _templates;
};

QCoro::Task<std::optional<QuickAddResult>> openQuickAddDialog(ScreenContext context,
                                                              const std::optional<QuickAddResult>& start) {
  auto* dialog = new QuickAddDialog(context, start);
  const auto close = [dialog](const QString& text) {
    const std::optional<QuickAddResult> answer = dialog->resultFor(text);
    closeDialog(dialog, answer ? QVariant::fromValue(*answer) : QVariant());
  };
  QObject::connect(dialog->cancel, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  QObject::connect(dialog->submit, &QAbstractButton::clicked, dialog,
                   [dialog, close] { close(dialog->input->text()); });
  QObject::connect(dialog->input, &TextField::submitted, dialog, [dialog, close] { close(dialog->input->text()); });
  return showDialog<QuickAddResult>(context.navigator, dialog, {.autofocus = dialog->input->editor()});
}

// Clears the mark however the quick add ends, unless the navigator went first.
struct RunningMark {
  explicit RunningMark(Navigator& navigator) : _navigator(&navigator) { navigator.setProperty(kQuickAddRunning, true); }
  ~RunningMark() {
    if (_navigator) _navigator->setProperty(kQuickAddRunning, QVariant());
  }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;

private:
  QPointer<Navigator> _navigator;
};

}  // namespace

bool quickAddOpen(const Navigator& navigator) { return navigator.property(kQuickAddRunning).toBool(); }

QCoro::Task<void> showQuickAdd(ScreenContext context) {
  if (quickAddOpen(context.navigator)) co_return;
  const RunningMark running(context.navigator);
  std::optional<QuickAddResult> start;
  // A refused line comes back in the dialog as it was typed, until it is added or given up.
  while (true) {
    const std::optional<QuickAddResult> result = co_await openQuickAddDialog(context, start);
    if (!result) co_return;
    const bool added =
        co_await addToInbox(context, result->line, {.announce = true, .cardTemplate = result->cardTemplate});
    if (added) co_return;
    start = result;
  }
}

}  // namespace quorvel
