/*
 * Builds a dialog for one calendar event and hands it to the navigator's dialog display. The
 * constructor fills a column from top to bottom: the title, a line with an icon for each fact,
 * then the close button. After that nothing in the dialog changes, so it keeps no copy of the
 * event. The function at the end connects the button and returns the task of the dialog display as
 * its own.
 */
#include "app/screens/common/event_details.h"

#include "app/screens/common/event_when_text.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/text/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct EventDetailsMetrics {
  int contentWidth = 340;
  int padding = 24;
  int titleGap = 16;
  int lineGap = 10;
  int icon = 18;
  int iconGap = 12;
  int actionsGap = 20;
};
constexpr EventDetailsMetrics kEventDetails;

// A glyph in the muted colour, in front of one line.
class LineIcon final : public QWidget {
public:
  LineIcon(Icon icon, QWidget* parent) : QWidget(parent), _icon(icon) {
    setFixedSize(kEventDetails.icon, kEventDetails.icon);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintIcon(p, QRectF(rect()), _icon, IconFace::regular, AppPalette::of(this).muted);
  }

private:
  Icon _icon;
};

class EventDialog final : public DialogSurface {
public:
  // Reads everything it needs from the event here; the labels are given the finished texts.
  explicit EventDialog(const CalEvent& event) {
    setObjectName(QStringLiteral("event-dialog"));
    QVBoxLayout* column = titledColumn({.text = event.title(),
                                        .key = QStringLiteral("event-title"),
                                        .style = TextStyle::headlineSmall,
                                        .wrapWidth = kEventDetails.contentWidth},
                                       kEventDetails.padding, kEventDetails.titleGap);

    addLine(column, Icon::clock, eventWhenText(event), QStringLiteral("event-when"));
    // A location is shown as it came; a link in it is text like any other.
    if (event.location()) addLine(column, Icon::mapPin, *event.location(), QStringLiteral("event-where"));
    addLine(column, Icon::calendarBlank, event.calendarName(), QStringLiteral("event-calendar"));
    // The last line already left lineGap below itself, so only the rest is added: 20 - 10 = 10,
    // which makes 20 in all.
    column->addSpacing(kEventDetails.actionsGap - kEventDetails.lineGap);

    auto* actions = new QHBoxLayout;
    // The negative right margin lets the text button's inner padding run past the column's edge,
    // all but 4 pixels of it, so its caption sits near the edge rather than a full padding away
    // from it.
    actions->setContentsMargins(0, 0, -static_cast<int>(buttonMetrics(ButtonKind::text).paddingX) + 4, 0);
    actions->addStretch(1);
    close = new Button(ButtonKind::text, QStringLiteral("Sluiten"), this);
    close->setObjectName(QStringLiteral("event-close"));
    actions->addWidget(close);
    column->addLayout(actions);
  }

  // Public so that showEventDetails can connect it and give it the first focus.
  Button* close;

private:
  void addLine(QVBoxLayout* column, Icon icon, const QString& text, const QString& key) {
    auto* line = new QHBoxLayout;
    line->setSpacing(kEventDetails.iconGap);
    line->addWidget(new LineIcon(icon, this), 0, Qt::AlignTop);
    auto* label = new PlainLabel(text, TextStyle::body, Tone::ink, this);
    label->setObjectName(key);
    label->setWordWrap(true);
    // What is left beside the icon and its gap: 340 - 18 - 12 = 310. A change to the icon or gap
    // carries through to the wrapping.
    fitWidth(label, kEventDetails.contentWidth - kEventDetails.icon - kEventDetails.iconGap);
    line->addWidget(label, 1, Qt::AlignTop);
    column->addLayout(line);
    column->addSpacing(kEventDetails.lineGap);
  }
};

}  // namespace

QCoro::Task<void> showEventDetails(ScreenContext context, CalEvent event) {
  Navigator& navigator = context.navigator;
  auto* dialog = new EventDialog(event);
  // The dialog is also the connection's context object, so the connection ends with it and the
  // captured pointer is not used afterwards.
  QObject::connect(dialog->close, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  return showDialog(navigator, dialog, {.autofocus = dialog->close});
}

}  // namespace quorvel
