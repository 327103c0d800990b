/*
 * Shows a dialog that lists the keyboard shortcuts, one row each with the keys on a painted cap
 * and a description beside it. The rows come from a fixed table, and the dialog's constructor
 * turns each entry into a KeyCap and a label. showShortcutsHelp creates the dialog, connects its
 * close button and hands it to showDialog, whose task it returns.
 */
#include "app/widgets/dialogs/shortcuts_help.h"

#include "app/theme/app_palette.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/text/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// rowPadding applies above and below each row, so two neighbouring rows stand 12 apart. capGap is
// the space between a cap and its description.
struct ShortcutsHelpMetrics {
  int contentWidth = 360;
  int padding = 24;
  int titleGap = 16;
  int rowPadding = 6;
  int capGap = 14;
  int capRadius = 8;
  int capPaddingX = 10;
  int capPaddingY = 4;
  TextStyle capText = TextStyle::labelLarge;
};
constexpr ShortcutsHelpMetrics kShortcutsHelp;

// Plain UTF-8 literals, so the table can be constexpr; the dialog converts them with fromUtf8.
struct ShortcutRow {
  const char* keys;
  const char* description;
};

// Shown from top to bottom in this order. The table is text for display and binds no keys, so a
// changed shortcut has to be changed here as well.
constexpr ShortcutRow kRows[] = {
    {"/  of  Ctrl+K", "Zoeken in al je borden"},
    {"N", "Nieuwe kaart (in een bord)"},
    {"I", "Snel iets in je inbox zetten"},
    {"Ctrl+F", "Filteren binnen het bord"},
    {"Ctrl+Z", "Laatste actie ongedaan maken"},
    {"Esc", "Sluiten"},
    {"?  of  F1", "Dit overzicht"},
};

// The keys of one command on a sunken cap.
class KeyCap final : public QWidget {
public:
  KeyCap(const QString& keys, QWidget* parent) : QWidget(parent), _keys(keys) {
    setObjectName(QStringLiteral("key-cap"));
    // Set on the widget because sizeHint measures with font() and paintEvent draws with it; a
    // different font in either would make the keys miss their cap.
    setFont(textFont(kShortcutsHelp.capText));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The keys are painted and not held by a label, so a screen reader gets them from here.
    setAccessibleName(keys);
  }
  QString keys() const { return _keys; }
  // The text plus padding on both sides: keys 30 wide and 18 high give a cap of 50 by 26. The
  // fixed size policy holds the cap to this size.
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(_keys) + 2 * kShortcutsHelp.capPaddingX, fm.height() + 2 * kShortcutsHelp.capPaddingY};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.sunken);
    p.drawRoundedRect(QRectF(rect()), kShortcutsHelp.capRadius, kShortcutsHelp.capRadius);
    p.setPen(pal.ink);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, _keys);
  }

private:
  QString _keys;
};

class ShortcutsHelpDialog final : public DialogSurface {
public:
  explicit ShortcutsHelpDialog(QWidget* parent = nullptr) : DialogSurface(parent) {
    setObjectName(QStringLiteral("shortcuts-help"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Sneltoetsen"), QStringLiteral("shortcuts-title"),
                                       kShortcutsHelp.padding, kShortcutsHelp.titleGap);

    // One container for the rows, so that fitWidth limits them together. With the default shadow
    // the dialog then asks for 360 + 2 * (24 + 18) = 444.
    auto* rows = new QWidget(this);
    fitWidth(rows, kShortcutsHelp.contentWidth);
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (const ShortcutRow& row : kRows) {
      auto* line = new QHBoxLayout;
      line->setContentsMargins(0, kShortcutsHelp.rowPadding, 0, kShortcutsHelp.rowPadding);
      line->setSpacing(kShortcutsHelp.capGap);
      // No stretch for the cap and 1 for the text: the description gets the remaining width and
      // wraps in it, while both stay centred on the row's height. Descriptions start right after
      // their own cap, not in a shared column.
      line->addWidget(new KeyCap(QString::fromUtf8(row.keys), rows), 0, Qt::AlignVCenter);
      auto* text = new PlainLabel(QString::fromUtf8(row.description), TextStyle::body, Tone::ink, rows);
      text->setWordWrap(true);
      line->addWidget(text, 1, Qt::AlignVCenter);
      list->addLayout(line);
    }
    column->addWidget(rows);
    column->addSpacing(kShortcutsHelp.titleGap);

    auto* actions = new QHBoxLayout;
    // The text button's own padding lines its label up with the content's right edge.
    actions->setContentsMargins(0, 0, -static_cast<int>(buttonMetrics(ButtonKind::text).paddingX) + 4, 0);
    actions->addStretch(1);
    close = new Button(ButtonKind::text, QStringLiteral("Sluiten"), this);
    close->setObjectName(QStringLiteral("shortcuts-close"));
    actions->addWidget(close);
    column->addLayout(actions);
  }

  // Hides QWidget::close() on this type: here the name means the button, and the dialog is closed
  // through closeDialog.
  Button* close;
};

}  // namespace

// Not a coroutine itself: it runs straight through and passes on showDialog's task, so the caller
// awaits that one. The button is connected before the dialog is shown.
QCoro::Task<void> showShortcutsHelp(Navigator& navigator) {
  auto* dialog = new ShortcutsHelpDialog;
  QObject::connect(dialog->close, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  return showDialog(navigator, dialog);
}

}  // namespace quorvel
