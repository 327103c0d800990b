/*
 * Tells the user that a new version is ready and hands its download link to the desktop's browser.
 * showUpdateDialog builds the dialog, connects its two buttons and returns the task of showing it.
 * "Later" only closes the dialog; "Downloaden" closes it and starts a detached task that launches
 * the browser. If that launch fails, the message bar behind the dialog shows the link instead.
 */
#include "app/screens/update/update_dialog.h"

#include "app/services/outside_text.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/frame/message_bar.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "app/widgets/text/plain_label.h"
#include "engine/native_service.h"
#include "platform/detach.h"
#include "platform/native_host.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorvel {

namespace {

struct UpdateDialogMetrics {
  int contentWidth = 380;
  int padding = 24;
  int titleGap = 16;
  int gap = 10;
  int actionsGap = 20;
  int actionSpacing = 8;
  // Longer notes scroll.
  int notesMaxHeight = 240;
};
constexpr UpdateDialogMetrics kUpdateDialog;

// True when the desktop's browser took the link; a missing launcher or a refusal is false.
QCoro::Task<bool> openInBrowser(QUrl url) {
  try {
    // The link travels as plain text, so it is sent fully encoded, with spaces and non-ASCII
    // characters escaped.
    const NativeReply reply = co_await callNative(QString::fromLatin1(kUrlLauncherService), QStringLiteral("launch"),
                                                  {{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
    // Both must hold: the call itself succeeded and the launcher answered true.
    co_return reply.ok&& reply.value.toBool();
  } catch (...) {
    // An exception becomes the same false as a refusal, so the caller has one failure path.
    co_return false;
  }
}

class UpdateDialog final : public DialogSurface {
public:
  explicit UpdateDialog(const UpdateInfo& info) {
    setObjectName(QStringLiteral("update-dialog"));
    QVBoxLayout* column = titledColumn({.text = QStringLiteral("Nieuwe versie beschikbaar"),
                                        .key = QStringLiteral("update-title"),
                                        .style = TextStyle::headlineSmall},
                                       kUpdateDialog.padding, kUpdateDialog.titleGap);

    auto makeText = [&](const QString& text, Tone tone, const char* key) {
      auto* label = new PlainLabel(text, TextStyle::body, tone, this);
      label->setObjectName(QLatin1String(key));
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      fitWidth(label, kUpdateDialog.contentWidth);
      // Lets the user select and copy the text with the mouse.
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      return label;
    };
    auto addText = [&](const QString& text, Tone tone, const char* key) {
      column->addWidget(makeText(text, tone, key));
    };
    // The version comes from the server: its direction must not turn the sentence around it.
    addText(QStringLiteral("Quorvel %1 staat klaar.").arg(isolatedName(info.version)), Tone::ink, "update-version");
    if (info.notes) {
      column->addSpacing(kUpdateDialog.gap);
      PlainLabel* notes = makeText(*info.notes, Tone::ink, "update-notes");
      auto* scroll = new ContentScrollArea(notes, this);
      scroll->setObjectName(QStringLiteral("update-notes-scroll"));
      // Replaces the full width set by makeText, leaving room for the scroll bar beside the text:
      // a bar of 12 pixels leaves 380 - 12 = 368.
      fitWidth(notes, kUpdateDialog.contentWidth - scroll->verticalScrollBar()->sizeHint().width());
      fitWidth(scroll, kUpdateDialog.contentWidth);
      // An upper limit, not a fixed height.
      scroll->setMaximumHeight(kUpdateDialog.notesMaxHeight);
      column->addWidget(scroll);
    }
    column->addSpacing(kUpdateDialog.gap);
    addText(QStringLiteral("Pak het zip-bestand uit over je oude map, na het afsluiten van de app. Je gegevens "
                           "blijven bewaard."),
            Tone::muted, "update-hint");
    column->addSpacing(kUpdateDialog.actionsGap);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(kUpdateDialog.actionSpacing);
    // The stretch takes the spare width and pushes both buttons to the right.
    actions->addStretch(1);
    later = new Button(ButtonKind::text, QStringLiteral("Later"), this);
    later->setObjectName(QStringLiteral("update-later"));
    later->setTone(Tone::muted);
    download = new Button(ButtonKind::filled, QStringLiteral("Downloaden"), this);
    download->setObjectName(QStringLiteral("update-download"));
    actions->addWidget(later);
    actions->addWidget(download);
    column->addLayout(actions);
  }

  // Public so that showUpdateDialog can connect both buttons and give one the focus; the dialog
  // owns them as their parent.
  Button* later;
  Button* download;
};

// Takes its arguments by value because it runs on after the click handler has returned. The
// message bar can be destroyed while the browser call is pending; QPointer then turns null and the
// failure goes unreported.
QCoro::Task<void> download(QUrl url, QPointer<MessageBar> messages) {
  const bool opened = co_await openInBrowser(url);
  if (opened || !messages) co_return;
  messages->showMessage({.text = QStringLiteral("Kon de download niet openen: ") + url.toString()});
}

}  // namespace

// Not a coroutine itself: the dialog is built and connected during the call, before the task is
// returned.
QCoro::Task<void> showUpdateDialog(Navigator& navigator, MessageBar* shownOn, UpdateInfo info) {
  auto* dialog = new UpdateDialog(info);
  QObject::connect(dialog->later, &QAbstractButton::clicked, dialog, [dialog] { closeDialog(dialog); });
  QObject::connect(dialog->download, &QAbstractButton::clicked, dialog, [dialog, shownOn, url = info.downloadUrl] {
    QPointer<MessageBar> messages = shownOn;
    closeDialog(dialog);
    // A click handler cannot wait for the task, so it runs on by itself, no longer tied to the
    // dialog.
    detach(download(url, messages), "opening the download");
  });
  // A click beside the dialog does not dismiss it, and the download button has the focus at the
  // start.
  return showDialog(navigator, dialog, {.barrierDismissible = false, .autofocus = dialog->download});
}

}  // namespace quorvel
