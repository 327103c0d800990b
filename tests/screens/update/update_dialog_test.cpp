/*
 * Checks the dialog that offers a new version: its texts, its size with long notes, what closes it
 * and what its download button does. Each test opens the fixture's frame, puts the dialog on its
 * navigator and finds widgets by their key. The outcome is read from the navigator, the frame's
 * messages and the links the host was given. Deletions are flushed after a click, before the test
 * looks at what is left.
 */
#include "app/screens/update/update_dialog.h"
#include "tests/screens/update/update_fixture.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

namespace quorvel {
namespace {

using UpdateDialogTest = test::UpdateScreensTest;

// Only the notes differ between tests; the version and the link are spelled out again in the
// expected texts, so they change together.
UpdateInfo offer(std::optional<QString> notes) {
  return {.build = 2,
          .version = QStringLiteral("1.1.0"),
          .notes = std::move(notes),
          .downloadUrl = QUrl(QStringLiteral("https://quorvel.example/downloads/quorvel-1.1.0.zip"))};
}

TEST_F(UpdateDialogTest, ShowsTheVersionTheNotesAndHowToInstall) {
  open();
  detach(showUpdateDialog(frame->navigator(), &frame->messages(), offer(QStringLiteral("Zoeken is sneller."))));
  EXPECT_EQ(key<QLabel>(QStringLiteral("update-title"))->text(), QStringLiteral("Nieuwe versie beschikbaar"));
  EXPECT_EQ(key<QLabel>(QStringLiteral("update-version"))->text(), QStringLiteral("Quorvel 1.1.0 staat klaar."));
  EXPECT_EQ(key<QLabel>(QStringLiteral("update-notes"))->text(), QStringLiteral("Zoeken is sneller."));
  EXPECT_EQ(key<QLabel>(QStringLiteral("update-hint"))->text(),
            QStringLiteral("Pak het zip-bestand uit over je oude map, na het afsluiten van de app. Je gegevens "
                           "blijven bewaard."));
  click(QStringLiteral("update-later"));
  test::flushDeletes();
  // Nothing left to pop means only the page from open() remains, so the dialog is gone.
  EXPECT_FALSE(frame->navigator().canPop());
  EXPECT_TRUE(frame->messages().currentText().isEmpty());

  // Without notes the label must be missing altogether, not just empty.
  detach(showUpdateDialog(frame->navigator(), &frame->messages(), offer(std::nullopt)));
  EXPECT_FALSE(test::hasKey(frame.get(), QStringLiteral("update-notes")));
}

TEST_F(UpdateDialogTest, LongNotesScrollAndTheButtonsStayInTheWindow) {
  open(ThemeMode::light, {640, 640});
  QStringList lines;
  for (int i = 0; i < 120; ++i) lines << QStringLiteral("Regel %1 van de notities.").arg(i);
  UpdateInfo info = offer(lines.join(QLatin1Char('\n')));
  // U+202E turns the text after it right to left. The expected line puts the version between
  // U+2068 and U+2069, so the words behind it keep their own direction.
  info.version = QString::fromUtf8("\u202E1.1");
  detach(showUpdateDialog(frame->navigator(), &frame->messages(), info));
  // The version's direction stays inside it.
  EXPECT_EQ(key<QLabel>(QStringLiteral("update-version"))->text(),
            QString::fromUtf8("Quorvel \u2068\u202E1.1\u2069 staat klaar."));
  auto* scroll = key<QScrollArea>(QStringLiteral("update-notes-scroll"));
  // The label keeps its full height and the scroll area shows a part of it; 120 lines cannot fit
  // in a window 640 high.
  EXPECT_LT(scroll->height(), key<QLabel>(QStringLiteral("update-notes"))->height());
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  auto* later = key<QWidget>(QStringLiteral("update-later"));
  // The button's place is relative to its parent, so it is mapped to the frame before asking
  // whether it lies wholly inside.
  const QRect shown(later->mapTo(frame.get(), QPoint(0, 0)), later->size());
  EXPECT_TRUE(frame->rect().contains(shown)) << shown.y() << " " << frame->height();
}

TEST_F(UpdateDialogTest, ATapOutsideDoesNotCloseIt) {
  open();
  detach(showUpdateDialog(frame->navigator(), &frame->messages(), offer(std::nullopt)));
  // The point near the corner is meant to miss the dialog. Escape is tried as well, and deletions
  // are flushed so that a dialog that did close would no longer be found.
  QTest::mouseClick(frame->navigator().top(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(frame->navigator().top(), Qt::Key_Escape);
  test::flushDeletes();
  EXPECT_TRUE(test::hasKey(frame.get(), QStringLiteral("update-dialog")));
}

TEST_F(UpdateDialogTest, DownloadHandsTheLinkToTheBrowser) {
  test::LauncherHost host;
  setAppHost(&host);
  open();
  detach(showUpdateDialog(frame->navigator(), &frame->messages(), offer(std::nullopt)));
  click(QStringLiteral("update-download"));
  test::flushDeletes();
  // Compares the whole list, so the link must be handed over once and unchanged.
  EXPECT_EQ(host.launched, QStringList{QStringLiteral("https://quorvel.example/downloads/quorvel-1.1.0.zip")});
  EXPECT_FALSE(frame->navigator().canPop());
  EXPECT_FALSE(frame->messages().hasMessage());
}

TEST_F(UpdateDialogTest, ALinkTheBrowserDidNotTakeIsSaidWithoutClearingOthers) {
  test::LauncherHost refusing;
  refusing.opens = false;
  // Two ways to fail: a host that answers no, and no host at all. The cast gives both entries one
  // type, which the braced list needs.
  for (test::LauncherHost* host : {&refusing, static_cast<test::LauncherHost*>(nullptr)}) {
    SCOPED_TRACE(host ? "refused" : "no launcher");
    setAppHost(host);
    // The second round reuses the first one's frame, where that round's failure message is still
    // up; hence the clearing below.
    if (!frame) open();
    frame->messages().clearMessages();
    frame->messages().showMessage({.text = QStringLiteral("Eerder")});
    detach(showUpdateDialog(frame->navigator(), &frame->messages(), offer(std::nullopt)));
    click(QStringLiteral("update-download"));
    test::flushDeletes();
    EXPECT_FALSE(frame->navigator().canPop());
    // The earlier message stays in view and the failure waits behind it, to appear once the first
    // is dismissed.
    EXPECT_EQ(frame->messages().currentText(), QStringLiteral("Eerder"));
    frame->messages().dismissCurrent();
    EXPECT_EQ(frame->messages().currentText(),
              QStringLiteral("Kon de download niet openen: https://quorvel.example/downloads/quorvel-1.1.0.zip"));
  }
}

}  // namespace
}  // namespace quorvel
