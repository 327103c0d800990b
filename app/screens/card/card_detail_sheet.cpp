#include "app/screens/card/card_detail_sheet.h"

#include "app/models/board_role.h"
#include "app/models/checklist_item.h"
#include "app/screens/card/card_edits.h"
#include "app/screens/card/card_rules.h"
#include "app/screens/card/planning_section.h"
#include "app/screens/card/template_dialog.h"
#include "app/services/focus_timer.h"
#include "app/state/auto_refresh_providers.h"
#include "app/state/board_workspace_notifier.h"
#include "app/state/checklist_notifier.h"
#include "app/state/cover_loader_provider.h"
#include "app/state/focus_session_provider.h"
#include "app/state/spent_seconds_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/board_color.h"
#include "app/theme/icons.h"
#include "app/theme/motion.h"
#include "app/theme/text_styles.h"
#include "app/theme/theme_manager.h"
#include "app/widgets/busy_after_wait.h"
#include "app/widgets/button.h"
#include "app/widgets/clamped_label.h"
#include "app/widgets/content_scroll_area.h"
#include "app/widgets/dialog_surface.h"
#include "app/widgets/failure_text.h"
#include "app/widgets/flow_layout.h"
#include "app/widgets/focus_ring_button.h"
#include "app/widgets/frame/auto_refresh.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/run_from_ui.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/glass_sheet.h"
#include "app/widgets/glass_surface.h"
#include "app/widgets/keyed_children.h"
#include "app/widgets/keys/text_field_focus.h"
#include "app/widgets/kit_accessible.h"
#include "app/widgets/kit_paint.h"
#include "app/widgets/option_chip.h"
#include "app/widgets/page_states.h"
#include "app/widgets/pickers.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/sheet_drag.h"
#include "app/widgets/sheet_handle.h"
#include "app/widgets/show_dialog.h"
#include "app/widgets/text_area.h"
#include "app/widgets/text_field.h"
#include "app/widgets/tween.h"
#include "app/widgets/typed_text.h"
#include "platform/async_value.h"
#include "platform/detach.h"
#include "platform/provider_container.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace quorvel {

namespace {

struct CardDetailSheetMetrics {
  int maxWidth = 720;  // the panel on a wide window
  double radius = 32;
  double tint = 0.6;
  QMargins padding{24, 10, 24, 24};
  int stateHeight = 240;
  int spinner = 40;
  int sectionGap = 16;
  int headingGap = 6;
  int rowGap = 8;
  int dot = 28;
  int dotGap = 8;
  double ring = 2;
  int chipGapX = 6;
  int chipGapY = 6;
  TextStyle labelChipText = TextStyle::label;
  double labelChipOpacity = 0.85;
  int rowIcon = 18;
  int checkSize = 32;
  int progressHeight = 3;
  std::chrono::milliseconds progressCycle{1400};
  qsizetype firstFrameRows = 8;
};
constexpr CardDetailSheetMetrics kCardSheet;

PlainLabel* cardSheetHeading(const QString& text, const QString& key, QWidget* parent) {
  auto* heading = new PlainLabel(text, TextStyle::titleSmall, Tone::muted, parent);
  heading->setObjectName(key);
  return heading;
}

// A small muted icon at the start of a row.
class CardSheetRowIcon final : public QWidget {
public:
  CardSheetRowIcon(Icon icon, QWidget* parent) : QWidget(parent), _icon(icon) {
    setFixedSize(kCardSheet.rowIcon, kCardSheet.rowIcon);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintIcon(p, QRectF(rect()), _icon, IconFace::regular, AppPalette::of(this).muted);
  }

private:
  Icon _icon;
};

// One round cover dot: a board colour, or the image-link choice.
class CardSheetCoverDot final : public FocusRingButton {
public:
  CardSheetCoverDot(int colorIndex, QWidget* parent) : FocusRingButton(parent), _index(colorIndex) {
    setFixedSize(kCardSheet.dot, kCardSheet.dot);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Checked: the ring of the card's colour, or of its image on the image link's dot.
    setCheckable(true);
  }
  void setRinged(bool ringed) {
    setChecked(ringed);
    setAccessibleDescription(ringed ? QStringLiteral("Gekozen") : QString());
  }
  // The image link's dot: the chosen picture in it, once loaded; none for the plain icon.
  void setPicture(QImage picture) {
    _picture = std::move(picture);
    update();
  }
  bool showsPicture() const { return !_picture.isNull(); }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (_index < 0 && !_picture.isNull()) {
      QPainterPath circle;
      circle.addEllipse(shape);
      p.save();
      p.setClipPath(circle);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      // Filled, its middle kept, as the tile shows it.
      const QSizeF fitted = QSizeF(_picture.size()).scaled(shape.size(), Qt::KeepAspectRatioByExpanding);
      p.drawImage(QRectF(shape.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), _picture);
      p.restore();
    } else if (_index < 0) {
      p.setPen(QPen(palette.line, 1));
      p.setBrush(palette.sunken);
      p.drawEllipse(shape);
      paintIcon(p, shape.adjusted(7, 7, -7, -7), Icon::image, isChecked() ? IconFace::fill : IconFace::regular,
                isChecked() ? palette.ink : palette.muted);
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(palette.boardColors.value(_index));
      p.drawEllipse(shape);
    }
    if (isChecked()) {
      p.setPen(QPen(palette.ink, kCardSheet.ring));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(
          shape.adjusted(kCardSheet.ring / 2, kCardSheet.ring / 2, -kCardSheet.ring / 2, -kCardSheet.ring / 2));
    }
    if (showsFocusRing(this)) paintFocusRing(p, shape, shape.height() / 2, palette.accent);
  }

  void nextCheckState() override {}

private:
  int _index;
  QImage _picture;
};

// The cover: six colours, an image link, "Geen cover". Only for editors.
class CardSheetCover final : public QWidget {
public:
  CardSheetCover(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent)
      : QWidget(parent), _context(context), _boardId(boardId), _origin(origin) {
    setObjectName(QStringLiteral("cover-picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCardSheet.headingGap);
    auto* header = new QHBoxLayout;
    header->addWidget(cardSheetHeading(QStringLiteral("Cover"), QStringLiteral("cover-heading"), this), 1);
    _none = new Button(ButtonKind::text, QStringLiteral("Geen cover"), this);
    _none->setObjectName(QStringLiteral("cover-none"));
    _none->setTone(Tone::muted);
    header->addWidget(_none);
    column->addLayout(header);

    auto* dots = new QWidget(this);
    auto* flow = new FlowLayout(kCardSheet.dotGap, kCardSheet.dotGap, dots);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
      auto* dot = new CardSheetCoverDot(i, dots);
      dot->setObjectName(QStringLiteral("cover-color-") + QString::number(i));
      // As the new-board dialog names its colours.
      dot->setAccessibleName(QStringLiteral("Kleur %1").arg(i + 1));
      flow->addWidget(dot);
      _dots.append(dot);
      connect(dot, &QAbstractButton::clicked, this, [this, i] {
        const QList<QColor>& colors = AppPalette::of(this).boardColors;
        if (_card && i < colors.size()) send(coverColorChoice(colors[i]), "choosing a cover colour");
      });
    }
    _imageDot = new CardSheetCoverDot(-1, dots);
    _imageDot->setObjectName(QStringLiteral("cover-image"));
    _imageDot->setToolTip(QStringLiteral("Afbeeldingslink"));
    flow->addWidget(_imageDot);
    column->addWidget(dots);

    _linkRow = new QWidget(this);
    auto* link = new QHBoxLayout(_linkRow);
    link->setContentsMargins(0, 0, 0, 0);
    _link = new TextField(QString(), TextField::Mode::text, _linkRow);
    _link->setObjectName(QStringLiteral("cover-link"));
    _link->setHint(QStringLiteral("https://... (afbeeldingslink)"));
    _link->setMaxLength(kCoverLinkMaxLength + 1);
    link->addWidget(_link, 1);
    _confirm = new Button(Icon::check, QStringLiteral("Bevestigen"), _linkRow);
    _confirm->setObjectName(QStringLiteral("cover-link-confirm"));
    _confirm->setTone(Tone::accent);
    link->addWidget(_confirm, 0, Qt::AlignTop);
    _linkRow->hide();
    column->addWidget(_linkRow);

    connect(&_context.theme, &ThemeManager::paletteChanged, this, [this] { ringDots(); });
    connect(_none, &QAbstractButton::clicked, this, [this] { send(noCoverChoice(), "removing the cover"); });
    connect(_imageDot, &QAbstractButton::clicked, this, [this] {
      _linkRow->setVisible(!_linkRow->isVisible());
      if (_linkRow->isVisible()) _link->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
    connect(_confirm, &QAbstractButton::clicked, this, [this] { confirmLink(); });
    connect(_link, &TextField::submitted, this, [this] { confirmLink(); });
    connect(_link, &TextField::textChanged, this, [this] { _link->setError(QString()); });
  }

  void render(const QuorvelCard& card) {
    const bool first = !_card;
    if (!first && _card->coverColor() == card.coverColor() && _card->coverImageUrl() == card.coverImageUrl()) {
      _card = card;
      return;
    }
    _card = card;
    ++renders;
    // Filled once: later cover changes leave the typed address alone.
    if (first) _link->setText(card.coverImageUrl().value_or(QString()));
    _none->setVisible(coverKind(card) != CoverKind::none);
    ringDots();
  }

  // The ring follows the theme: the same text is another colour in the other palette.
  void ringDots() {
    const int ringed = _card ? ringedCoverDot(AppPalette::of(this).boardColors, *_card) : -1;
    for (int i = 0; i < _dots.size(); ++i) _dots[i]->setRinged(i == ringed);
    const bool image = _card && coverKind(*_card) == CoverKind::image;
    _imageDot->setRinged(image);
    showPicture(image ? _card->coverImageUrl().value_or(QString()) : QString());
  }

  QList<QWidget*> tabStops() const {
    QList<QWidget*> stops{_none};
    for (CardSheetCoverDot* dot : _dots) stops.append(dot);
    stops << _imageDot << _link->lineEdit() << _confirm;
    return stops;
  }

  int renders = 0;

private:
  // The picture of the card's image cover in the image link's dot; the icon while it loads, when
  // it cannot be loaded, and for a colour cover.
  void showPicture(const QString& address) {
    if (address == _pictureAddress) return;
    _pictureAddress = address;
    _imageDot->setPicture({});
    if (address.isEmpty()) return;
    loadCover(_context.state, address, this, [this, address](const QImage& image) {
      if (address == _pictureAddress) _imageDot->setPicture(image);
    });
  }

  void confirmLink() {
    const CoverLinkAnswer answer = coverLinkChoice(_link->text());
    if (!answer.details) {
      _link->setError(answer.reason);
      return;
    }
    send(*answer.details, "setting a cover image");
    // The field goes with its row: the focus stays in the cover section, on the image choice.
    if (_linkRow->isAncestorOf(QApplication::focusWidget())) _imageDot->setFocus(Qt::OtherFocusReason);
    _linkRow->hide();
  }

  void send(CardDetails details, const char* what) {
    if (!_card) return;
    runCardUpdate(_context, _origin ? _origin.data() : this, _boardId, _card->id(), std::move(details), what);
  }

  ScreenContext& _context;
  QString _boardId;
  QPointer<QWidget> _origin;
  std::optional<QuorvelCard> _card;
  Button* _none;
  QList<CardSheetCoverDot*> _dots;
  CardSheetCoverDot* _imageDot;
  QString _pictureAddress;
  QWidget* _linkRow;
  TextField* _link;
  Button* _confirm;
};

// One chip of the label row: a board label, or "+ label".
struct CardSheetLabelEntry {
  QString id;  // empty for "+ label"
  QString name;
  QString color;
  bool attached = false;
  bool enabled = false;
  friend bool operator==(const CardSheetLabelEntry&, const CardSheetLabelEntry&) = default;
};

class CardSheetLabelChip final : public FocusRingButton {
public:
  explicit CardSheetLabelChip(QWidget* parent) : FocusRingButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  void present(const CardSheetLabelEntry& entry) {
    _entry = entry;
    setText(entry.id.isEmpty() ? QStringLiteral("+ label") : entry.name);
    setEnabled(entry.enabled);
    setCursor(entry.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateGeometry();
    update();
  }
  const CardSheetLabelEntry& entry() const { return _entry; }
  QSize sizeHint() const override { return optionChipSize(text(), chipFont(), _advance); }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;
    QColor text = palette.muted;
    if (_entry.id.isEmpty()) {
      p.setPen(QPen(palette.line, 1));
      p.setBrush(Qt::NoBrush);
    } else if (_entry.attached) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(boardColorOf(_entry.color), kCardSheet.labelChipOpacity));
      // White on a label colour in both themes.
      text = AppPalette::light().onAccent;
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(palette.sunken);
    }
    p.drawRoundedRect(shape, radius, radius);
    if (showsFocusRing(this)) paintFocusRing(p, shape, radius, palette.accent);
    p.setPen(text);
    p.setFont(chipFont());
    p.drawText(shape, Qt::AlignCenter, this->text());
  }

private:
  static QFont chipFont() { return textFont(kCardSheet.labelChipText); }
  CardSheetLabelEntry _entry;
  mutable TextAdvance _advance;
};

// "Nieuw label": a name, or none.
class CardSheetLabelDialog final : public DialogSurface {
public:
  explicit CardSheetLabelDialog(const QString& typed) {
    setObjectName(QStringLiteral("new-label-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Nieuw label"), QStringLiteral("new-label-heading"), 24, 16);
    name = new TextField(QString(), TextField::Mode::text, this);
    name->setObjectName(QStringLiteral("new-label-name"));
    name->setHint(QStringLiteral("Naam"));
    fitWidth(name, 320);
    name->setText(typed);
    column->addWidget(name);
    column->addSpacing(20);
    const Actions actions = addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Aanmaken"));
    actions.cancel->setObjectName(QStringLiteral("new-label-cancel"));
    actions.confirm->setObjectName(QStringLiteral("new-label-create"));
    connect(actions.cancel, &QAbstractButton::clicked, this, [this] { closeDialog(this); });
    connect(actions.confirm, &QAbstractButton::clicked, this,
            [this] { closeDialog(this, QVariant::fromValue(name->text().trimmed())); });
  }
  TextField* name;
};

// The board's labels as chips: all of them for an editor (a tap attaches or detaches one, "+ label"
// makes a new one), only the card's for a viewer.
class CardSheetLabels final : public QWidget {
public:
  CardSheetLabels(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent)
      : QWidget(parent), _context(context), _boardId(boardId), _origin(origin) {
    setObjectName(QStringLiteral("label-picker"));
    auto* flow = new FlowLayout(kCardSheet.chipGapX, kCardSheet.chipGapY, this);
    flow->setContentsMargins(0, 0, 0, 0);
    _chips.setLayout(flow);
  }

  void render(const QList<QuorvelLabel>& labels, const QuorvelCard& card, bool canEdit) {
    _cardId = card.id();
    _canEdit = canEdit;
    QList<CardSheetLabelEntry> entries;
    for (const QuorvelLabel& label : shownLabels(labels, card, canEdit))
      entries.append({label.id(), label.name(), label.color(), card.labelIds().contains(label.id()), canEdit});
    if (canEdit) entries.append({QString(), QString(), QString(), false, true});
    if (entries == _entries) return;
    _entries = entries;
    ++renders;
    _chips.sync(entries);
    setVisible(!entries.isEmpty());
  }

  QList<QWidget*> tabStops() const {
    QList<QWidget*> stops;
    for (CardSheetLabelChip* chip : _chips.children()) stops.append(chip);
    return stops;
  }

  int renders = 0;

private:
  CardSheetLabelChip* makeChip(const CardSheetLabelEntry& entry) {
    auto* chip = new CardSheetLabelChip(this);
    chip->setObjectName(entry.id.isEmpty() ? QStringLiteral("label-add") : QStringLiteral("label-") + entry.id);
    chip->present(entry);
    connect(chip, &QAbstractButton::clicked, this, [this, chip] {
      if (!_canEdit) return;
      const QString id = chip->entry().id;
      if (id.isEmpty()) {
        detach(createLabel(), "making a label");
      } else {
        runBoardEdit(_context, _origin ? _origin.data() : this, _boardId,
                     _context.state.notifier(boardWorkspaceProvider(_boardId))->toggleLabel(_cardId, id),
                     "toggling a label");
      }
    });
    return chip;
  }

  // `typed`: a refused name, given back.
  QCoro::Task<void> createLabel(QString typed = {}) {
    QPointer<CardSheetLabels> self(this);
    auto* dialog = new CardSheetLabelDialog(typed);
    const std::optional<QString> answer =
        co_await showDialog<QString>(_context.navigator, dialog, {.autofocus = dialog->name->lineEdit()});
    if (!self || !answer) co_return;
    const std::optional<QString> name = newLabelName(*answer);
    if (!name) co_return;
    const QString color = newLabelColor(AppPalette::of(this).boardColors, _context.now().toMSecsSinceEpoch());
    runBoardEdit(_context, _origin ? _origin.data() : this, _boardId,
                 withOutcome(_context.state.notifier(boardWorkspaceProvider(_boardId))->createLabel(*name, color),
                             [self, refused = *name] {
                               if (self) detach(self->askAgain(refused), "asking again for a refused label");
                             }),
                 "making a label");
  }

  // Once the sheet is on top again, not over whatever the user opened meanwhile.
  QCoro::Task<void> askAgain(QString refused) {
    QPointer<CardSheetLabels> self(this);
    const bool onTop = co_await whenOnTop(this, _context.navigator);
    if (!self || !onTop || !_canEdit) co_return;
    co_await createLabel(std::move(refused));
  }

  ScreenContext& _context;
  QString _boardId;
  QPointer<QWidget> _origin;
  QString _cardId;
  bool _canEdit = false;
  QList<CardSheetLabelEntry> _entries;
  KeyedChildren<CardSheetLabelEntry, CardSheetLabelChip> _chips{
      {.key = [](const CardSheetLabelEntry& e) { return e.id; },
       .make = [this](const CardSheetLabelEntry& e) { return makeChip(e); },
       .update = [](CardSheetLabelChip* chip, const CardSheetLabelEntry& e) { chip->present(e); },
       .same = [](const CardSheetLabelEntry& a, const CardSheetLabelEntry& b) { return a == b; }}};
};

// The due date with its time of day, and the reminder before it.
class CardSheetDue final : public QWidget {
public:
  CardSheetDue(ScreenContext& context, const QString& boardId, QWidget* origin, QWidget* parent)
      : QWidget(parent), _context(context), _boardId(boardId), _origin(origin) {
    setObjectName(QStringLiteral("due-row"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCardSheet.rowGap);

    _dateRow = new QWidget(this);
    auto* date = new QHBoxLayout(_dateRow);
    date->setContentsMargins(0, 0, 0, 0);
    date->addWidget(new CardSheetRowIcon(Icon::calendarBlank, _dateRow));
    _button = new Button(ButtonKind::text, QString(), _dateRow);
    _button->setObjectName(QStringLiteral("due-button"));
    _button->setTone(Tone::ink);
    date->addWidget(_button);
    _text = new PlainLabel(QString(), TextStyle::body, Tone::ink, _dateRow);
    _text->setObjectName(QStringLiteral("due-text"));
    date->addWidget(_text);
    _clear = new Button(Icon::x, QStringLiteral("Deadline wissen"), _dateRow);
    _clear->setObjectName(QStringLiteral("due-clear"));
    _clear->setTone(Tone::muted);
    date->addWidget(_clear);
    date->addStretch(1);
    column->addWidget(_dateRow);

    _remindRow = new QWidget(this);
    auto* remind = new QHBoxLayout(_remindRow);
    remind->setContentsMargins(0, 0, 0, 0);
    remind->addWidget(new CardSheetRowIcon(Icon::bell, _remindRow), 0, Qt::AlignTop);
    _pillRow = new QWidget(_remindRow);
    QWidget* pills = _pillRow;
    auto* flow = new FlowLayout(kCardSheet.chipGapX, kCardSheet.chipGapY, pills);
    flow->setContentsMargins(0, 0, 0, 0);
    const QList<ReminderChoice>& choices = reminderChoices();
    for (int i = 0; i < choices.size(); ++i) {
      auto* pill = new OptionChip(choices[i].label, false, std::nullopt, pills);
      pill->setObjectName(QStringLiteral("reminder-") + QString::number(i));
      flow->addWidget(pill);
      _pills.append(pill);
      connect(pill, &OptionChip::clicked, this, [this, i] {
        if (_canEdit) send(reminderUpdate(reminderChoices()[i]), "setting the reminder");
      });
    }
    remind->addWidget(pills, 1);
    _remindText = new PlainLabel(QString(), TextStyle::body, Tone::muted, _remindRow);
    _remindText->setObjectName(QStringLiteral("reminder-text"));
    remind->addWidget(_remindText, 1);
    column->addWidget(_remindRow);

    connect(_button, &QAbstractButton::clicked, this, [this] { detach(pickDue(), "picking a due date"); });
    connect(_clear, &QAbstractButton::clicked, this, [this] {
      if (_canEdit) send(clearDueDateUpdate(), "clearing the due date");
    });
  }

  void render(const QuorvelCard& card, bool canEdit) {
    const bool same = _card && _canEdit == canEdit && _card->dueDate() == card.dueDate() &&
                      _card->remindMinutesBefore() == card.remindMinutesBefore();
    _card = card;
    _canEdit = canEdit;
    if (same) return;
    ++renders;
    const std::optional<QDateTime>& due = card.dueDate();
    const QString text = due ? dueDateText(*due) : QString();
    _button->setVisible(canEdit);
    _button->setText(due ? text : QStringLiteral("Deadline instellen"));
    _text->setVisible(!canEdit);
    _text->setText(text);
    _clear->setVisible(canEdit && due);
    // A viewer sees nothing of a due date that is not there.
    setVisible(canEdit || due);

    const std::optional<QString> viewerLabel = viewerReminderLabel(card);
    _remindRow->setVisible(due && (canEdit || viewerLabel));
    const int selected = selectedReminder(card);
    for (int i = 0; i < _pills.size(); ++i) _pills[i]->setSelected(i == selected);
    _pillRow->setVisible(canEdit);
    _remindText->setVisible(!canEdit);
    _remindText->setText(viewerLabel.value_or(QString()));
  }

  QList<QWidget*> tabStops() const {
    QList<QWidget*> stops{_button, _clear};
    for (OptionChip* pill : _pills) stops.append(pill);
    return stops;
  }

  int renders = 0;

private:
  QCoro::Task<void> pickDue() {
    if (!_canEdit || !_card) co_return;
    QPointer<CardSheetDue> self(this);
    const QuorvelCard card = *_card;
    const PickerBounds bounds = pickerBounds(_context.now());
    const std::optional<QDate> date = co_await _context.pickers.date(
        this, dueInitialDate(card, _context.now()),
        {.title = QStringLiteral("Deadline"), .first = bounds.first, .last = bounds.last});
    if (!self || !date) co_return;
    const std::optional<QTime> time =
        co_await _context.pickers.time(this, dueInitialTime(card), QStringLiteral("Tijd van de deadline"));
    if (!self || !_canEdit) co_return;
    send(dueDateUpdate(card, *date, time), "setting the due date");
  }

  void send(CardDetails details, const char* what) {
    if (!_card) return;
    runCardUpdate(_context, _origin ? _origin.data() : this, _boardId, _card->id(), std::move(details), what);
  }

  ScreenContext& _context;
  QString _boardId;
  QPointer<QWidget> _origin;
  std::optional<QuorvelCard> _card;
  bool _canEdit = false;
  QWidget* _dateRow;
  Button* _button;
  PlainLabel* _text;
  Button* _clear;
  QWidget* _remindRow;
  QWidget* _pillRow = nullptr;
  QList<OptionChip*> _pills;
  PlainLabel* _remindText;
};

// A thin accent bar while the checklist loads: a third of its width slides across it again and
// again; it stands still at the start under reduced motion.
class CardSheetProgress final : public QWidget {
public:
  explicit CardSheetProgress(QWidget* parent) : QWidget(parent), _phase(new Tween(this)) {
    setFixedHeight(kCardSheet.progressHeight);
    setAccessibleName(QStringLiteral("Laden"));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.fillRect(rect(), withOpacity(palette.accent, 0.2));
    const double part = width() / 3.0;
    double left = 0;
    if (_phase->isRunning()) left = motion::ease(motion::easeInOut(), _phase->value()) * (width() + part) - part;
    p.fillRect(QRectF(left, 0, part, height()), palette.accent);
  }
  void showEvent(QShowEvent*) override {
    if (!_phase->isRunning()) _phase->repeat(kCardSheet.progressCycle);
  }
  // A hidden bar costs nothing.
  void hideEvent(QHideEvent*) override { _phase->stop(); }

private:
  Tween* _phase;
};

// One checklist item in a single painted widget: the check box, the whole text wrapped on as
// many lines as it needs (struck through and muted when done) and, for an editor, the delete button. The two controls
// are two Tab stops inside the row; Space or Enter presses the one in focus. Its lines are kept per width: a wrapping
// label lays its text out again on every height query of a layout pass.
class CardSheetChecklistRow final : public KeyboardFocusAware<QWidget> {
public:
  enum class Part { none, check, remove };
  static constexpr double kControl = 40;  // an icon button's size
  static constexpr double kIcon = 20;
  static constexpr double kMinTextWidth = 64;

  CardSheetChecklistRow(const ChecklistItem& item, QWidget* parent) : KeyboardFocusAware(parent) {
    setObjectName(QStringLiteral("checklist-item-") + item.id());
    setAccessibleRole(this, QAccessible::CheckBox);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    _font = textFont(TextStyle::body);
    present(item, false);
  }

  void present(const ChecklistItem& item, bool canEdit) {
    const bool textChanged = item.text() != _text || item.done() != _done;
    _text = item.text();
    _done = item.done();
    if (textChanged) {
      _font.setStrikeOut(_done);
      _natural = QFontMetricsF(_font).horizontalAdvance(_text);
      setAccessibleName(_text);
    }
    setProperty("done", _done);
    setAccessibleChecked(this, _done);
    if (canEdit != _canEdit || textChanged) {
      _canEdit = canEdit;
      setProperty("editable", canEdit);
      setFocusPolicy(canEdit ? Qt::StrongFocus : Qt::NoFocus);
      if (!canEdit && _focus == Part::remove) setFocusPart(Part::check);
      _width = -1;
      updateGeometry();
    }
    update();
  }

  QString text() const { return _text; }
  Part focusPart() const { return hasFocus() ? _focus : Part::none; }
  // Takes the focus on `part`, as a row that stands in for another.
  void takeFocus(Part part) {
    setFocusPart(_canEdit ? part : Part::check);
    setFocus(Qt::OtherFocusReason);
  }
  QRectF partRect(Part part) const {
    if (part == Part::check) return {0, (height() - kControl) / 2, kControl, kControl};
    if (part == Part::remove && _canEdit) return {width() - kControl, (height() - kControl) / 2, kControl, kControl};
    return {};
  }

  std::function<void()> toggled;
  std::function<void()> removed;

  // On one line at its natural width; the layout asks heightForWidth at the width it gives.
  QSize sizeHint() const override {
    const int natural = int(std::ceil(_natural + textInset() + (_canEdit ? kControl + kCardSheet.rowGap : 0)));
    return {natural, heightForWidth(natural)};
  }
  QSize minimumSizeHint() const override { return {int(textInset()), int(kControl)}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const double spacing = QFontMetricsF(_font).lineSpacing();
    const double text = std::max<qsizetype>(1, lines(textWidth(width)).size()) * spacing;
    return int(std::ceil(std::max(kControl, text)));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const StateLayer layer;
    QColor checkColor = _done ? palette.accent : palette.muted;
    if (!_canEdit) checkColor = withOpacity(checkColor, layer.disabledContent);
    paintControl(p, Part::check, checkColor, palette);
    paintIcon(p, iconBox(Part::check), _done ? Icon::checkSquare : Icon::square,
              _done ? IconFace::fill : IconFace::regular, checkColor);
    if (_canEdit) {
      paintControl(p, Part::remove, palette.muted, palette);
      paintIcon(p, iconBox(Part::remove), Icon::trash, IconFace::regular, palette.muted);
    }

    p.setFont(_font);
    p.setPen(_done ? palette.muted : palette.ink);
    const QFontMetricsF metrics(_font);
    const QStringList& shown = lines(textWidth(width()));
    double y = (height() - std::max<qsizetype>(1, shown.size()) * metrics.lineSpacing()) / 2 + metrics.ascent();
    for (const QString& line : shown) {
      p.drawText(QPointF(textInset(), y), line);
      y += metrics.lineSpacing();
    }
  }

  void focusInEvent(QFocusEvent* event) override {
    if (event->reason() == Qt::BacktabFocusReason)
      setFocusPart(_canEdit ? Part::remove : Part::check);
    else if (event->reason() == Qt::TabFocusReason)
      setFocusPart(Part::check);
    updateDescription();
    KeyboardFocusAware::focusInEvent(event);
  }
  // Tab moves from the check box to the delete button before it leaves the row, Backtab back.
  bool focusNextPrevChild(bool next) override {
    if (hasFocus() && _canEdit && next == (_focus == Part::check)) {
      setFocusPart(next ? Part::remove : Part::check);
      setKeyboardFocus(true);
      return true;
    }
    return QWidget::focusNextPrevChild(next);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
      if (!event->isAutoRepeat()) activate(_focus);
      return;
    }
    KeyboardFocusAware<QWidget>::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    _pressed = event->button() == Qt::LeftButton ? partAt(event->position()) : Part::none;
    if (_pressed != Part::none) {
      setFocusPart(_pressed);
      if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    }
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const Part pressed = std::exchange(_pressed, Part::none);
    update();
    if (event->button() == Qt::LeftButton && pressed != Part::none && partAt(event->position()) == pressed)
      activate(pressed);
  }
  void mouseMoveEvent(QMouseEvent* event) override { setHovered(partAt(event->position())); }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Leave) setHovered(Part::none);
    if (event->type() == QEvent::ToolTip) {
      const Part part = partAt(static_cast<QHelpEvent*>(event)->pos());
      if (part == Part::none) {
        QToolTip::hideText();
        event->ignore();
      } else {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), partName(part), this,
                           partRect(part).toAlignedRect());
      }
      return true;
    }
    return QWidget::event(event);
  }

private:
  static QString partName(Part part) {
    return part == Part::remove ? QStringLiteral("Verwijderen") : QStringLiteral("Afvinken");
  }
  double textInset() const { return kControl + kCardSheet.rowGap; }
  // Never narrower than a few letters: the whole text is wrapped, and a layout's first guess at
  // a width may be none at all.
  double textWidth(int width) const {
    return std::max(kMinTextWidth, width - textInset() - (_canEdit ? kControl + kCardSheet.rowGap : 0));
  }
  QRectF iconBox(Part part) const {
    const QRectF box = partRect(part);
    return {box.center().x() - kIcon / 2, box.center().y() - kIcon / 2, kIcon, kIcon};
  }
  Part partAt(QPointF point) const {
    if (partRect(Part::check).contains(point)) return Part::check;
    if (partRect(Part::remove).contains(point)) return Part::remove;
    return Part::none;
  }
  void paintControl(QPainter& p, Part part, const QColor& content, const AppPalette& palette) {
    const QRectF shape = partRect(part).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;
    const StateLayer layer;
    p.setPen(Qt::NoPen);
    if (_canEdit && (_pressed == part || _hovered == part)) {
      p.setBrush(withOpacity(content, _pressed == part ? layer.pressed : layer.hover));
      p.drawRoundedRect(shape, radius, radius);
    }
    if (hasKeyboardFocus() && _focus == part) paintFocusRing(p, shape, radius, palette.accent);
  }
  void setFocusPart(Part part) {
    if (part == _focus) return;
    _focus = part;
    updateDescription();
    update();
  }
  // Assistive tools hear which of the row's two controls has the focus.
  void updateDescription() { setAccessibleDescription(partName(_focus)); }
  void setHovered(Part part) {
    if (part == _hovered) return;
    _hovered = part;
    setCursor(part == Part::none || !_canEdit ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
  }
  void activate(Part part) {
    if (!_canEdit) return;
    if (part == Part::check && toggled) toggled();
    if (part == Part::remove && removed) removed();
  }
  const QStringList& lines(double width) const {
    const int key = int(width);
    if (key != _width) {
      _width = key;
      // Most items fit on one line: layouts ask for many widths, and wrapping at each is slow.
      if (_natural <= width && !_text.contains(u'\n')) {
        _lines = _text.isEmpty() ? QStringList() : QStringList{_text.trimmed()};
      } else {
        _lines = clampLines(_text, _font, width, std::numeric_limits<int>::max());
      }
    }
    return _lines;
  }

  QString _text;
  bool _done = false;
  bool _canEdit = false;
  Part _focus = Part::check;
  Part _hovered = Part::none;
  Part _pressed = Part::none;
  QFont _font;
  double _natural = 0;  // the text's width on one line
  mutable int _width = -1;
  mutable QStringList _lines;
};

struct CardSheetChecklistEntry {
  ChecklistItem item;
  bool canEdit = false;
};

// The checklist's body: a loading bar, the failure, or the rows and, for an editor, a new item.
class CardSheetChecklist final : public QWidget {
public:
  CardSheetChecklist(ScreenContext& context, const QString& boardId, const QString& cardId, QWidget* origin,
                     QWidget* parent)
      : QWidget(parent), _context(context), _boardId(boardId), _cardId(cardId), _origin(origin) {
    setObjectName(QStringLiteral("checklist"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCardSheet.rowGap);
    _progress = new CardSheetProgress(this);
    _progress->setObjectName(QStringLiteral("checklist-loading"));
    column->addWidget(_progress);
    _failure = new PlainLabel(QString(), TextStyle::body, Tone::muted, this);
    _failure->setObjectName(QStringLiteral("checklist-error"));
    _failure->setWordWrap(true);
    column->addWidget(_failure);
    _rows.setLayout(column, 2);

    _newRow = new QWidget(this);
    auto* row = new QHBoxLayout(_newRow);
    row->setContentsMargins(0, 0, 0, 0);
    newItem = new TextField(QString(), TextField::Mode::text, _newRow);
    newItem->setObjectName(QStringLiteral("checklist-new"));
    newItem->setHint(QStringLiteral("Nieuw item..."));
    row->addWidget(newItem, 1);
    _add = new Button(Icon::plus, QStringLiteral("Toevoegen"), _newRow);
    _add->setObjectName(QStringLiteral("checklist-add"));
    _add->setTone(Tone::accent);
    row->addWidget(_add);
    column->addWidget(_newRow);

    connect(newItem, &TextField::submitted, this, [this] { addItem(); });
    connect(_add, &QAbstractButton::clicked, this, [this] { addItem(); });
  }

  void render(const AsyncValue<QList<ChecklistItem>>& value, bool canEdit) {
    ++renders;
    _canEdit = canEdit;
    const std::optional<QList<ChecklistItem>>& items = value.currentValueOrNone();
    _items = items;
    _progress->setVisible(!items && !value.isError());
    _failure->setVisible(!items && value.isError());
    if (!items && value.isError())
      _failure->setText(loadFailureText(QStringLiteral("Kon de checklist niet laden."), value.failure()));
    QList<CardSheetChecklistEntry> entries;
    for (const ChecklistItem& item : items.value_or(QList<ChecklistItem>())) {
      // Rows this far down lie below the sheet's first frame: they follow in the next one.
      if (!_allRows && entries.size() == kCardSheet.firstFrameRows) break;
      entries.append({item, canEdit});
    }
    keepFocusIn(entries);
    _rows.sync(entries);
    _newRow->setVisible(canEdit);
  }

  // The texts of the items as they stand, in order; none before the checklist has loaded.
  QStringList texts() const {
    QStringList texts;
    for (const ChecklistItem& item : _items.value_or(QList<ChecklistItem>())) texts.append(item.text());
    return texts;
  }
  bool hasItems() const { return _items && !_items->isEmpty(); }
  void showAllRows() { _allRows = true; }

  QList<QWidget*> tabStops() const {
    QList<QWidget*> stops;
    for (CardSheetChecklistRow* row : _rows.children()) stops << row;
    stops << newItem->lineEdit() << _add;
    return stops;
  }

  TextField* newItem;
  int renders = 0;

private:
  // A row that goes while it has the focus hands it to the next row that stays, else the one
  // before, else the new item field: the focus stays in the checklist, where the user works.
  void keepFocusIn(const QList<CardSheetChecklistEntry>& entries) {
    const QList<CardSheetChecklistRow*>& rows = _rows.children();
    const auto stays = [&entries](const CardSheetChecklistRow* row) {
      return std::any_of(entries.begin(), entries.end(), [row](const CardSheetChecklistEntry& e) {
        return row->objectName() == QStringLiteral("checklist-item-") + e.item.id();
      });
    };
    const auto focused = std::find_if(rows.begin(), rows.end(), [](const QWidget* row) { return row->hasFocus(); });
    if (focused == rows.end() || stays(*focused)) return;
    const CardSheetChecklistRow::Part part = (*focused)->focusPart();
    for (auto it = std::next(focused); it != rows.end(); ++it) {
      if (stays(*it)) return (*it)->takeFocus(part);
    }
    for (auto it = focused; it != rows.begin();) {
      if (stays(*--it)) return (*it)->takeFocus(part);
    }
    if (_canEdit) newItem->lineEdit()->setFocus(Qt::OtherFocusReason);
  }

  CardSheetChecklistRow* makeRow(const CardSheetChecklistEntry& entry) {
    auto* row = new CardSheetChecklistRow(entry.item, this);
    row->present(entry.item, entry.canEdit);
    const QString id = entry.item.id();
    QPointer<CardSheetChecklist> self(this);
    row->toggled = [self, id] {
      if (self && self->_canEdit)
        self->edit(self->notifier().toggleDone(self->_boardId, id), "ticking a checklist item");
    };
    row->removed = [self, id] {
      if (self && self->_canEdit)
        self->edit(self->notifier().deleteItem(self->_boardId, id), "deleting a checklist item");
    };
    return row;
  }

  void addItem() {
    if (!_canEdit) return;
    const QString typed = newItem->text();
    const QString text = typed.trimmed();
    if (text.isEmpty()) return;
    newItem->setText(QString());
    QPointer<CardSheetChecklist> self(this);
    edit(withOutcome(busyWhileWaiting(_context.timers, _add, notifier().addItem(_boardId, text)),
                     [self, typed] {
                       if (self) putBackTyped(self->newItem, typed);
                     }),
         "adding a checklist item");
  }

  ChecklistNotifier& notifier() { return *_context.state.notifier(checklistItemsProvider(_cardId)); }
  void edit(QCoro::Task<void> task, const char* what) {
    runChecklistEdit(_context, _origin ? _origin.data() : this, _boardId, _cardId, std::move(task), what);
  }

  ScreenContext& _context;
  QString _boardId;
  QString _cardId;
  QPointer<QWidget> _origin;
  bool _canEdit = false;
  bool _allRows = false;
  std::optional<QList<ChecklistItem>> _items;
  CardSheetProgress* _progress;
  PlainLabel* _failure;
  QWidget* _newRow;
  Button* _add;
  KeyedChildren<CardSheetChecklistEntry, CardSheetChecklistRow> _rows{
      {.key = [](const CardSheetChecklistEntry& e) { return e.item.id(); },
       .make = [this](const CardSheetChecklistEntry& e) { return makeRow(e); },
       .update = [](CardSheetChecklistRow* row, const CardSheetChecklistEntry& e) { row->present(e.item, e.canEdit); },
       .same =
           [](const CardSheetChecklistEntry& a, const CardSheetChecklistEntry& b) {
             return a.canEdit == b.canEdit && a.item.text() == b.item.text() && a.item.done() == b.item.done();
           }}};
};

// "Start focus" or "Verder met focus", and the time spent so far.
class CardSheetFocusRow final : public QWidget {
public:
  explicit CardSheetFocusRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("focus-row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    button = new Button(ButtonKind::filled, QStringLiteral("Start focus"), this);
    button->setObjectName(QStringLiteral("start-focus"));
    button->setGlyph(Icon::timer);
    row->addWidget(button);
    _spent = new PlainLabel(QString(), TextStyle::small, Tone::muted, this);
    _spent->setObjectName(QStringLiteral("spent-text"));
    row->addWidget(_spent);
    row->addStretch(1);
  }

  struct Shown {
    bool hasTimer = false;
    int seconds = 0;
    std::optional<int> minutes;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  void render(const Shown& shown) {
    if (_shown == shown) return;
    _shown = shown;
    ++renders;
    button->setText(shown.hasTimer ? QStringLiteral("Verder met focus") : QStringLiteral("Start focus"));
    _spent->setVisible(shown.seconds > 0);
    QString text = QStringLiteral("Besteed: ") + formatSpent(shown.seconds);
    if (shown.minutes) text += QStringLiteral(" van ") + QString::number(*shown.minutes) + QStringLiteral(" min");
    _spent->setText(text);
  }

  Button* button;
  int renders = 0;

private:
  std::optional<Shown> _shown;
  PlainLabel* _spent;
};

}  // namespace

// Everything inside the panel: the states around the card, and the card's parts.
class CardDetailSheet::Body final : public QWidget {
public:
  Body(CardDetailSheet& sheet) : QWidget(nullptr), _sheet(sheet), _context(sheet._context) {
    setObjectName(QStringLiteral("card-sheet-body"));
    QWidget* origin = sheet._origin ? sheet._origin.data() : &sheet;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    states = new PageStates(
        QStringLiteral("card-sheet"),
        {.spinner = double(kCardSheet.spinner), .minimumHeight = kCardSheet.stateHeight, .fitShownPage = true}, this);
    states->loadingPage()->setFixedHeight(kCardSheet.stateHeight);
    column->addWidget(states);
    // What shows while a card that is gone closes its sheet.
    _gone = new QWidget(states);
    states->addWidget(_gone);

    content = new QWidget(states);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kCardSheet.sectionGap);
    title = new QLineEdit(content);
    title->setObjectName(QStringLiteral("card-title"));
    title->setPlaceholderText(QStringLiteral("Titel"));
    title->setAccessibleName(QStringLiteral("Titel"));
    keepOneLine(title);
    // A title holds whatever the server holds, beyond the line editor's default of 32,767.
    title->setMaxLength(std::numeric_limits<int>::max());
    title->setFrame(false);
    title->setFont(textFont(TextStyle::headlineLarge));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::Base, Qt::transparent);
    title->setPalette(titlePalette);
    rows->addWidget(title);
    cover = new CardSheetCover(_context, sheet._boardId, origin, content);
    rows->addWidget(cover);
    labels = new CardSheetLabels(_context, sheet._boardId, origin, content);
    rows->addWidget(labels);
    due = new CardSheetDue(_context, sheet._boardId, origin, content);
    rows->addWidget(due);
    planning = new PlanningSection(_context, sheet._boardId, origin, content);
    rows->addWidget(planning);

    auto* describe = new QVBoxLayout;
    describe->setSpacing(kCardSheet.headingGap);
    describe->addWidget(
        cardSheetHeading(QStringLiteral("Beschrijving"), QStringLiteral("description-heading"), content));
    description = new TextArea(content, {.style = TextStyle::body, .minLines = 1, .maxLines = 4});
    description->setObjectName(QStringLiteral("card-description"));
    describe->addWidget(description);
    rows->addLayout(describe);

    auto* list = new QVBoxLayout;
    list->setSpacing(kCardSheet.headingGap);
    checklistHeading = cardSheetHeading(QStringLiteral("Checklist"), QStringLiteral("checklist-heading"), content);
    list->addWidget(checklistHeading);
    checklist = new CardSheetChecklist(_context, sheet._boardId, sheet._cardId, origin, content);
    list->addWidget(checklist);
    rows->addLayout(list);

    focus = new CardSheetFocusRow(content);
    rows->addWidget(focus);
    auto* actions = new QVBoxLayout;
    actions->setSpacing(0);
    // Every other place that shows the card completes it; here as the sheet's own actions do.
    complete = new Button(ButtonKind::text, QStringLiteral("Afvinken"), content);
    complete->setObjectName(QStringLiteral("complete-card"));
    complete->setGlyph(Icon::checkCircle);
    complete->setTone(Tone::ink);
    actions->addWidget(complete, 0, Qt::AlignLeft);
    saveTemplate = new Button(ButtonKind::text, QStringLiteral("Bewaren als sjabloon"), content);
    saveTemplate->setObjectName(QStringLiteral("save-template"));
    saveTemplate->setGlyph(Icon::copy);
    saveTemplate->setTone(Tone::ink);
    actions->addWidget(saveTemplate, 0, Qt::AlignLeft);
    archive = new Button(ButtonKind::text, QStringLiteral("Kaart archiveren"), content);
    archive->setObjectName(QStringLiteral("archive-card"));
    archive->setGlyph(Icon::archive);
    archive->setTone(Tone::danger);
    actions->addWidget(archive, 0, Qt::AlignLeft);
    rows->addLayout(actions);
    states->addWidget(content);
    column->addStretch(1);

    connect(title, &QLineEdit::returnPressed, this, [this] { sendTitle(); });
    connect(description, &TextArea::submitted, this, [this](const QString&) { sendDescription(); });
    connect(saveTemplate, &QAbstractButton::clicked, this, [this] {
      if (_card) detach(saveCardAsTemplate(_context, *_card, checklist->texts()), "saving a template");
    });
    connect(archive, &QAbstractButton::clicked, this, [this] { archiveCard(); });
    connect(complete, &QAbstractButton::clicked, this, [this] { toggleCompleted(); });
    connect(focus->button, &QAbstractButton::clicked, this, [this] { startFocus(); });
  }

  void renderWorkspace(const AsyncValue<BoardWorkspace>& value) {
    const std::optional<BoardWorkspace>& workspace = value.currentValueOrNone();
    if (!workspace) {
      if (value.isError()) {
        states->showFailure(loadFailureText(QStringLiteral("Kon bord niet laden."), value.failure()));
      } else {
        states->showLoading();
      }
      return;
    }
    const QuorvelCard* found = nullptr;
    for (const QuorvelCard& card : workspace->cards()) {
      if (card.id() == _sheet._cardId) {
        found = &card;
        break;
      }
    }
    if (!found) {
      states->setCurrentWidget(_gone);
      _sheet.closeSoon();
      return;
    }
    const QuorvelCard& card = *found;
    const bool canEdit = workspace->board().role() != BoardRole::viewer;
    const bool editChanged = canEdit != _canEdit || !_card;
    _card = card;
    _canEdit = canEdit;
    if (!_filled) {
      _filled = true;
      title->setText(card.title());
      description->setText(card.description().value_or(QString()));
    }
    if (editChanged) {
      title->setReadOnly(!canEdit);
      description->setReadOnly(!canEdit);
      description->setHint(canEdit ? QStringLiteral("Voeg details toe...") : QStringLiteral("Geen beschrijving"));
      cover->setVisible(canEdit);
      archive->setVisible(canEdit);
      complete->setVisible(canEdit);
    }
    complete->setText(card.completed() ? QStringLiteral("Heropenen") : QStringLiteral("Afvinken"));
    // A field the user is in keeps what is typed, and so does one whose send was refused; the
    // others follow the card.
    if (!_title.held() && !title->hasFocus()) {
      if (title->text() != card.title()) title->setText(card.title());
      _titleShown = title->text();
    }
    if (!_description.held()) {
      description->showText(card.description().value_or(QString()));
      if (!description->isFocused()) _descriptionShown = description->text();
    }
    if (canEdit) cover->render(card);
    labels->render(workspace->labels(), card, canEdit);
    due->render(card, canEdit);
    planning->setCard(card, canEdit);
    if (editChanged) renderChecklist();
    renderFocus();
    states->setCurrentWidget(content);
    orderTabs();
  }

  // Tab goes down the sheet as it reads; rows made later would otherwise come last.
  void orderTabs() {
    QList<QWidget*> stops{title};
    stops << cover->tabStops() << labels->tabStops() << due->tabStops() << planning->tabStops();
    stops << description->editor() << checklist->tabStops();
    stops << focus->button << complete << saveTemplate << archive;
    for (int i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
  }

  void renderChecklist() {
    const auto value = _context.state.read(checklistItemsProvider(_sheet._cardId));
    checklist->render(value, _canEdit);
    checklistHeading->setVisible(_canEdit || checklist->hasItems());
    orderTabs();
  }

  void renderFocus() {
    const bool shown = _card && _canEdit && !_card->completed();
    focus->setVisible(shown);
    if (!shown) return;
    const std::optional<FocusSession> session = _context.state.read(focusSessionProvider);
    const AsyncValue<int> spent = _context.state.read(spentSecondsProvider(_sheet._cardId));
    focus->render({.hasTimer = session && session->cardId() == _sheet._cardId,
                   .seconds = spent.isData() ? spent.currentValueOrNone().value_or(0) : 0,
                   .minutes = _card->durationMinutes()});
  }

  // A press anywhere but in a field that has the focus sends that field.
  void pressedAt(QWidget* target) {
    if (title->hasFocus() && !inside(target, title)) sendTitle();
    if (description->isFocused() && !inside(target, description)) sendDescription();
  }

  void leftByPress(QObject* field) {
    if (field == title) sendTitle();
    if (field == description->editor()) sendDescription();
  }

  bool hasCard() const { return _card.has_value(); }

  // The sheet is closing: what the fields hold and the card does not goes out first.
  void sendChanged() {
    if (content->isHidden()) return;
    sendTitle();
    sendDescription();
  }

  void afterFirstFrame() {
    checklist->showAllRows();
    if (_card) renderChecklist();
  }

  PageStates* states;
  QWidget* content;
  QLineEdit* title;
  CardSheetCover* cover;
  CardSheetLabels* labels;
  CardSheetDue* due;
  PlanningSection* planning;
  TextArea* description;
  PlainLabel* checklistHeading;
  CardSheetChecklist* checklist;
  CardSheetFocusRow* focus;
  Button* complete;
  Button* saveTemplate;
  Button* archive;
  Renders renders;

private:
  static bool inside(QWidget* target, QWidget* field) {
    return target && (target == field || field->isAncestorOf(target));
  }

  // Which sends of one field were refused and which went through: a field whose last answered
  // send was refused keeps its text until a later one goes through.
  struct Sends {
    int sent = 0;
    int refusedAt = 0;
    int doneAt = 0;
    bool held() const { return refusedAt > doneAt; }
  };

  // Only an editor's text, only when the user changed what the field showed, and only when it
  // differs from the card's: a field may show a title with a line break on one line.
  void sendTitle() {
    if (!_card || !_canEdit || title->text() == _titleShown) return;
    const QString text = oneLine(title->text());
    if (text == _card->title()) return;
    // A card keeps a title: an emptied one is not sent, the field shows the card's again.
    if (text.trimmed().isEmpty()) {
      title->setText(_card->title());
      return;
    }
    CardDetails details;
    details.title = text;
    update(std::move(details), &Body::_title, "changing the title");
  }
  void sendDescription() {
    const QString text = description->text();
    if (!_card || !_canEdit || text == _descriptionShown || text == _card->description().value_or(QString())) return;
    CardDetails details;
    details.description = text;
    update(std::move(details), &Body::_description, "changing the description");
  }
  void update(CardDetails details, Sends Body::*sends, const char* what) {
    const int send = ++(this->*sends).sent;
    QPointer<Body> self(this);
    runBoardEdit(_context, origin(), _sheet._boardId,
                 withOutcome(
                     _context.state.notifier(boardWorkspaceProvider(_sheet._boardId))
                         ->updateCardDetails(_sheet._cardId, std::move(details)),
                     [self, sends, send] {
                       if (self) (self->*sends).refusedAt = std::max((self->*sends).refusedAt, send);
                     },
                     [self, sends, send] {
                       if (self) (self->*sends).doneAt = std::max((self->*sends).doneAt, send);
                     }),
                 what);
  }
  QWidget* origin() { return _sheet._origin ? _sheet._origin.data() : &_sheet; }

  void archiveCard() {
    if (!_card || !_canEdit) return;
    runBoardEdit(_context, origin(), _sheet._boardId,
                 _context.state.notifier(boardWorkspaceProvider(_sheet._boardId))->archiveCard(_sheet._cardId),
                 "archiving a card");
    if (Route* route = Route::of(this)) route->close();
  }

  void toggleCompleted() {
    if (!_card || !_canEdit) return;
    runBoardEdit(_context, origin(), _sheet._boardId,
                 _context.state.notifier(boardWorkspaceProvider(_sheet._boardId))->toggleCompleted(_sheet._cardId),
                 "completing a card");
  }

  void startFocus() {
    if (!_card || !_canEdit) return;
    // The sheet may be gone once its route closed.
    const ScreenContext context = _context;
    const QString boardId = _sheet._boardId;
    const QString cardId = _sheet._cardId;
    if (Route* route = Route::of(this)) route->close();
    detach(
        [](ScreenContext ctx, QString board, QString card) -> QCoro::Task<void> {
          co_await openFocus(ctx, std::move(board), std::move(card));
        }(context, boardId, cardId),
        "opening the focus screen");
  }

  CardDetailSheet& _sheet;
  ScreenContext& _context;
  std::optional<QuorvelCard> _card;
  bool _canEdit = false;
  bool _filled = false;
  QWidget* _gone;
  Sends _title;
  // What the fields showed of the card when last filled from it: only a change of that is sent.
  QString _titleShown;
  QString _descriptionShown;
  Sends _description;
};

CardDetailSheet::CardDetailSheet(ScreenContext& context, QString boardId, QString cardId, QWidget* origin,
                                 QWidget* parent)
    : QWidget(parent), _context(context), _boardId(std::move(boardId)), _cardId(std::move(cardId)), _origin(origin) {
  setObjectName(QStringLiteral("card-sheet"));
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The handle is the first row of what scrolls: it goes up with the content.
  auto* scrolled = new QWidget;
  auto* scrolledRows = new QVBoxLayout(scrolled);
  scrolledRows->setContentsMargins(0, 0, 0, 0);
  scrolledRows->setSpacing(0);
  auto* handle = new SheetHandle(scrolled);
  handle->setObjectName(QStringLiteral("card-sheet-handle"));
  scrolledRows->addWidget(handle);
  _body = new Body(*this);
  scrolledRows->addWidget(_body, 1);
  auto* scroll = new ContentScrollArea(scrolled, inner);
  scroll->setObjectName(QStringLiteral("card-sheet-scroll"));
  // A press on free room leaves the focus where it is.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll, 1);
  QMargins padding = kCardSheet.padding;
  // The panel reaches past the page's bottom by its radius, so only its top corners are round.
  padding.setBottom(padding.bottom() + int(kCardSheet.radius));
  auto* panel = new GlassSurface(
      inner, {.borderRadius = kCardSheet.radius, .blurSigma = 0, .opacity = kCardSheet.tint, .padding = padding}, this);
  panel->setObjectName(QStringLiteral("card-sheet-panel"));
  _panel = panel;
  _drag = new SheetDrag(
      this, panel, handle,
      {.initial = 0.75, .min = 0.4, .max = 0.95, .maxWidth = kCardSheet.maxWidth, .overhang = int(kCardSheet.radius)});

  ProviderContainer& state = context.state;
  auto* refresh =
      new AutoRefresh(this,
                      {.interval = state.read(boardRefreshIntervalProvider),
                       .onRefresh = [this]() -> QCoro::Task<void> {
                         return _context.state.notifier(checklistItemsProvider(_cardId))->silentRefresh(_boardId);
                       },
                       .canRefresh = [] { return !isTypingInTextField(); },
                       .onlyWhenRouteCurrent = false},
                      context.lifecycle, context.timers);
  _checklist = state.listen(checklistItemsProvider(_cardId), [this](const AsyncValue<QList<ChecklistItem>>&) {
    if (_body->hasCard()) _body->renderChecklist();
  });
  _focus = state.listen(focusSessionProvider, [this](const std::optional<FocusSession>&) { _body->renderFocus(); });
  _spent = state.listen(spentSecondsProvider(_cardId), [this](const AsyncValue<int>&) { _body->renderFocus(); });
  _workspace = state.listen(
      boardWorkspaceProvider(_boardId),
      [this](const AsyncValue<BoardWorkspace>& value) { _body->renderWorkspace(value); }, Fire::immediately);
  _interval = state.listen(boardRefreshIntervalProvider,
                           [refresh](std::chrono::milliseconds interval) { refresh->setInterval(interval); });
  // Closed by Escape, a press outside or a button: the route is off the stack before the focus
  // leaves the field, so what was typed is sent here.
  connect(&context.navigator, &Navigator::topChanged, this, [this] {
    const Route* route = Route::of(this);
    if (_left || !route || route->navigator()) return;
    _left = true;
    _body->sendChanged();
  });
  qApp->installEventFilter(this);
}

CardDetailSheet::~CardDetailSheet() {
  qApp->removeEventFilter(this);
  _workspace = Subscription();
  _checklist = Subscription();
  _focus = Subscription();
  _spent = Subscription();
  _interval = Subscription();
}

const CardDetailSheet::Renders& CardDetailSheet::renders() const {
  Renders& r = _body->renders;
  r.cover = _body->cover->renders;
  r.labels = _body->labels->renders;
  r.due = _body->due->renders;
  r.planning = _body->planning->renders();
  r.checklist = _body->checklist->renders;
  r.focus = _body->focus->renders;
  return r;
}

double CardDetailSheet::extent() const { return _drag->extent(); }

bool CardDetailSheet::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Paint && watched == _panel && !_painted) {
    _painted = true;
    QTimer::singleShot(0, this, [this] { _body->afterFirstFrame(); });
  }
  // A press elsewhere sends a field that has the focus: the press that moved the focus on shows as
  // the field losing it to the mouse, a press on free room as a press while it still has it.
  if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() == window()) _body->pressedAt(target);
  }
  if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
    _body->leftByPress(watched);
  return QWidget::eventFilter(watched, event);
}

void CardDetailSheet::closeSoon() {
  if (_closing) return;
  _closing = true;
  // After the frame in which the card went, never while its change is being told.
  QTimer::singleShot(0, this, [this] {
    Route* route = Route::of(this);
    if (route && _context.navigator.canPop()) route->close();
  });
}

QCoro::Task<void> showCardDetailSheet(ScreenContext context, QWidget* origin, QString boardId, QString cardId) {
  QPointer<QWidget> page(origin);
  co_await showGlassSheetResult(origin, [context, boardId, cardId, page]() mutable -> QWidget* {
    return new CardDetailSheet(context, boardId, cardId, page);
  });
}

void openCardDetailSheet(ScreenContext& context, QWidget* origin, const QString& boardId, const QString& cardId) {
  runFromUi(origin, context.messages, {}, showCardDetailSheet(context, origin, boardId, cardId), "the card sheet");
}

}  // namespace quorvel
