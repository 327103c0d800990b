#include "app/widgets/frame/navigator.h"
#include "app/theme/motion.h"
#include "app/widgets/dialogs/confirm_dialog.h"
#include "app/widgets/dialogs/dialog_surface.h"
#include "app/widgets/dialogs/show_dialog.h"
#include "app/widgets/layout/content_scroll_area.h"
#include "app/widgets/text/text_field.h"
#include "platform/detach.h"
#include "tests/support/wait_until.h"
#include "tests/support/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPoint>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {
namespace {

using test::byKey;
using test::flushDeletes;
using test::showActive;

// A page or dialog body: two buttons, keyed "<name>-a" and "<name>-b".
QWidget* twoButtons(const QString& name) {
  auto* body = new QWidget;
  body->setObjectName(name);
  auto* column = new QVBoxLayout(body);
  for (const char* suffix : {"-a", "-b"}) {
    auto* button = new QPushButton(name + QString::fromLatin1(suffix), body);
    button->setObjectName(name + QString::fromLatin1(suffix));
    column->addWidget(button);
  }
  return body;
}

// Where an awaited push ends up.
struct Outcome {
  bool done = false;
  QVariant result;
};

QCoro::Task<void> awaitInto(QCoro::Task<QVariant> push, Outcome* outcome) {
  outcome->result = co_await std::move(push);
  outcome->done = true;
}

class NavigatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    motion::setDurationScale(0);
    window = std::make_unique<QWidget>();
    window->resize(640, 480);
    navigator = new Navigator(window.get());
    navigator->setGeometry(window->rect());
    home = twoButtons(QStringLiteral("home"));
    detach(navigator->pushPage(home));
    showActive(window.get());
  }
  void TearDown() override { motion::setDurationScale(0); }

  std::unique_ptr<QWidget> window;
  Navigator* navigator = nullptr;
  QWidget* home = nullptr;
};

TEST_F(NavigatorTest, APushCompletesWithThePoppedResultAndTheBarrierDismisses) {
  Outcome chosen;
  detach(awaitInto(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))), &chosen));
  EXPECT_FALSE(chosen.done);
  navigator->pop(QStringLiteral("ja"));
  ASSERT_TRUE(chosen.done);
  EXPECT_EQ(chosen.result.toString(), QStringLiteral("ja"));

  Outcome dismissed;
  detach(awaitInto(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))), &dismissed));
  auto* barrier = byKey(navigator->top(), QStringLiteral("route-barrier"));
  EXPECT_EQ(barrier->accessibleName(), QStringLiteral("Sluiten"));
  // A press on the content itself keeps the route.
  QTest::mouseClick(byKey(window.get(), QStringLiteral("dialog")), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(dismissed.done);
  QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(dismissed.done);
  EXPECT_FALSE(dismissed.result.isValid());
  EXPECT_EQ(navigator->routes().size(), 1);

  Outcome kept;
  detach(awaitInto(navigator->pushPopup(twoButtons(QStringLiteral("dialog")), {.barrierDismissible = false}), &kept));
  QTest::mouseClick(byKey(navigator->top(), QStringLiteral("route-barrier")), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(kept.done);
  navigator->pop(7);
  EXPECT_EQ(kept.result.toInt(), 7);
}

TEST_F(NavigatorTest, EscapeDismissesADismissiblePopup) {
  Outcome outcome;
  detach(awaitInto(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))), &outcome));
  QTest::keyClick(byKey(window.get(), QStringLiteral("dialog-a")), Qt::Key_Escape);
  ASSERT_TRUE(outcome.done);
  EXPECT_FALSE(outcome.result.isValid());
}

TEST_F(NavigatorTest, TheFirstRouteStaysAndPopUntilFirstDismissesTheRest) {
  navigator->pop(1);
  EXPECT_EQ(navigator->routes().size(), 1);
  Outcome page, dialog;
  detach(awaitInto(navigator->pushPage(twoButtons(QStringLiteral("second"))), &page));
  detach(awaitInto(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))), &dialog));
  navigator->popUntilFirst();
  EXPECT_TRUE(page.done && dialog.done);
  EXPECT_FALSE(page.result.isValid());
  EXPECT_EQ(navigator->routes().size(), 1);
  EXPECT_TRUE(home->isVisible());
}

TEST_F(NavigatorTest, APageHidesThePageBelowWithoutDestroyingItAndADialogLeavesItVisible) {
  QPointer<QWidget> below = home;
  auto* second = twoButtons(QStringLiteral("second"));
  detach(navigator->pushPage(second));
  EXPECT_FALSE(home->isVisible());
  EXPECT_TRUE(second->isVisible());
  detach(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))));
  EXPECT_TRUE(second->isVisible());
  navigator->pop();
  navigator->pop();
  flushDeletes();
  ASSERT_TRUE(below);
  EXPECT_TRUE(home->isVisible());
  EXPECT_FALSE(test::hasKey(window.get(), QStringLiteral("second")));
}

TEST_F(NavigatorTest, IsTopCountsADialogOverThePage) {
  Route* page = Route::of(byKey(window.get(), QStringLiteral("home-a")));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(navigator->isTop(page));
  EXPECT_EQ(navigator->routeOf(home), page);
  detach(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))));
  Route* dialog = navigator->routeOf(byKey(window.get(), QStringLiteral("dialog-b")));
  EXPECT_FALSE(navigator->isTop(page));
  EXPECT_TRUE(navigator->isTop(dialog));
  EXPECT_EQ(dialog->kind(), Route::Kind::popup);
  navigator->pop();
  EXPECT_TRUE(navigator->isTop(page));
  EXPECT_EQ(navigator->routeOf(window.get()), nullptr);
}

TEST_F(NavigatorTest, CloseEndsItsOwnRouteWhereverItStandsAndNoOther) {
  Outcome page, dialog;
  detach(awaitInto(navigator->pushPage(twoButtons(QStringLiteral("second"))), &page));
  detach(awaitInto(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))), &dialog));
  Route* second = Route::of(byKey(window.get(), QStringLiteral("second-a")));
  Route* over = navigator->top();
  EXPECT_TRUE(over->isCurrent());
  EXPECT_FALSE(second->isCurrent());
  byKey(window.get(), QStringLiteral("dialog-b"))->setFocus();

  // The page under the dialog goes; the dialog stays on top, over the first page, and keeps the focus.
  second->close(QStringLiteral("weg"));
  ASSERT_TRUE(page.done);
  EXPECT_EQ(page.result.toString(), QStringLiteral("weg"));
  EXPECT_FALSE(dialog.done);
  EXPECT_EQ(navigator->routes(), (QList<Route*>{Route::of(home), over}));
  EXPECT_TRUE(over->isCurrent());
  EXPECT_TRUE(home->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), byKey(window.get(), QStringLiteral("dialog-b")));
  second->close(1);  // off the stack: nothing

  over->close(3);
  ASSERT_TRUE(dialog.done);
  EXPECT_EQ(dialog.result.toInt(), 3);
  EXPECT_TRUE(Route::of(home)->isCurrent());
  // The first route stays, as with pop.
  Route::of(home)->close();
  EXPECT_EQ(navigator->routes().size(), 1);
  EXPECT_TRUE(home->isVisible());
}

QCoro::Task<void> awaitText(QCoro::Task<std::optional<QString>> dialog, std::optional<std::optional<QString>>* into) {
  *into = co_await std::move(dialog);
}

TEST_F(NavigatorTest, ShowDialogAnswersWithTheValueClosedWithOrNone) {
  struct Case {
    const char* name;
    std::function<void(QWidget* content)> end;
    std::optional<QString> answer;
  };
  const Case cases[] = {
      {"closed with a text", [](QWidget* c) { closeDialog(c, QStringLiteral("ja")); }, QStringLiteral("ja")},
      {"closed with nothing", [](QWidget* c) { closeDialog(c); }, std::nullopt},
      {"closed with another type", [](QWidget* c) { closeDialog(c, QPoint(1, 2)); }, std::nullopt},
      {"dismissed by Escape", [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* content = twoButtons(QStringLiteral("dialog"));
    auto* second = byKey(content, QStringLiteral("dialog-b"));
    std::optional<std::optional<QString>> answer;
    detach(awaitText(showDialog<QString>(*navigator, content, {.autofocus = second}), &answer));
    ASSERT_EQ(navigator->routes().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_FALSE(answer.has_value());
    c.end(second);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.answer);
    EXPECT_EQ(navigator->routes().size(), 1);
    flushDeletes();
  }

  // Not dismissible: the barrier and Escape keep it.
  QWidget* content = twoButtons(QStringLiteral("dialog"));
  bool ended = false;
  detach([](Navigator& nav, QWidget* c, bool* done) -> QCoro::Task<void> {
    co_await showDialog(nav, c, {.barrierDismissible = false});
    *done = true;
  }(*navigator, content, &ended));
  QTest::mouseClick(byKey(navigator->top(), QStringLiteral("route-barrier")), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(ended);
  closeDialog(byKey(content, QStringLiteral("dialog-a")));
  EXPECT_TRUE(ended);
}

// A dialog keeps its texts inside its panel: at its own width where the window has room, narrower
// and taller where it has not, its body wrapping again.
TEST_F(NavigatorTest, ADialogNarrowerThanItAsksWrapsItsTextsInsideItsPanel) {
  const ConfirmText text{QStringLiteral("Tijd niet bewaard"),
                         QStringLiteral("De server neemt de tijd van de andere taak niet aan. Die timer stoppen zonder "
                                        "de tijd te bewaren, en hier beginnen?"),
                         QStringLiteral("Stoppen en beginnen")};
  struct Case {
    int window;
    int dialog;
  };
  // 340 of text, 24 of padding and 18 of shadow each side; a narrow window leaves 24 each side.
  for (const Case& c : {Case{640, 424}, Case{420, 372}}) {
    SCOPED_TRACE(c.window);
    window->resize(c.window, 480);
    navigator->setGeometry(window->rect());
    detach(showConfirmDialog(*navigator, text));
    auto* dialog = static_cast<DialogSurface*>(byKey(navigator->top(), QStringLiteral("confirm-dialog")));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->width(), c.dialog);
    const int shadow = dialog->shadowMargin();
    const QRect panel = dialog->rect().adjusted(shadow, shadow, -shadow, -shadow);
    for (const char* part : {"confirm-title", "confirm-body", "confirm-cancel", "confirm-ok"}) {
      QWidget* widget = byKey(dialog, QString::fromLatin1(part));
      EXPECT_TRUE(panel.contains(QRect(widget->mapTo(dialog, QPoint()), widget->size()))) << part;
    }
    auto* body = byKey<QLabel>(dialog, QStringLiteral("confirm-body"));
    EXPECT_GE(body->height(), body->heightForWidth(body->width()));
    navigator->pop();
    flushDeletes();
  }
}

// A field of 360 and a block of wrapped text that scrolls when the window is short.
class FittedDialog final : public DialogSurface {
public:
  FittedDialog() {
    setObjectName(QStringLiteral("fitted-dialog"));
    QVBoxLayout* column = titledColumn(QStringLiteral("Nieuwe kaart"), QStringLiteral("fitted-title"), 24, 16);
    auto* field = new TextField(QString(), TextField::Mode::text, this);
    field->setObjectName(QStringLiteral("fitted-field"));
    column->addWidget(fitWidth(field, 360));
    auto* text =
        new QLabel(QStringLiteral("Wie die link heeft, kan je agenda lezen: deel hem met niemand. ").repeated(4));
    text->setObjectName(QStringLiteral("fitted-text"));
    text->setWordWrap(true);
    auto* scroll = new ContentScrollArea(text, this);
    scroll->setObjectName(QStringLiteral("fitted-scroll"));
    fitWidth(text, 360);
    column->addWidget(fitWidth(scroll, 360));
    addActions(column, QStringLiteral("Annuleren"), QStringLiteral("Toevoegen"));
  }
};

// Its parts take their asked width where the window has room and shrink with the panel where it
// has not; the wrapped text grows taller instead of hiding under a scroll bar.
TEST_F(NavigatorTest, ADialogsPartsTakeTheirAskedWidthOrTheWidthTheirPanelHas) {
  struct Case {
    int window;
    int field;
  };
  // 24 of padding and 18 of shadow each side; a narrow window leaves 24 each side.
  for (const Case& c : {Case{1200, 360}, Case{420, 420 - 48 - 2 * (24 + 18)}}) {
    SCOPED_TRACE(c.window);
    auto* dialog = new FittedDialog;
    detach(showDialog<QString>(*navigator, dialog));
    // First too short for the text, which then scrolls, and tall again.
    for (const int height : {240, 800}) {
      window->resize(c.window, height);
      navigator->setGeometry(window->rect());
      QCoreApplication::sendPostedEvents();
    }
    const int shadow = dialog->shadowMargin();
    const QRect panel = dialog->rect().adjusted(shadow, shadow, -shadow, -shadow);
    for (const char* part : {"fitted-field", "fitted-scroll"}) {
      QWidget* widget = byKey(dialog, QString::fromLatin1(part));
      EXPECT_EQ(widget->width(), c.field) << part;
      EXPECT_TRUE(panel.contains(QRect(widget->mapTo(dialog, QPoint()), widget->size()))) << part;
    }
    auto* scroll = byKey<ContentScrollArea>(dialog, QStringLiteral("fitted-scroll"));
    auto* text = byKey<QLabel>(dialog, QStringLiteral("fitted-text"));
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisibleTo(scroll));
    EXPECT_EQ(text->width(), c.field);
    EXPECT_LE(text->heightForWidth(text->width()), scroll->viewport()->height());
    navigator->pop();
    flushDeletes();
  }
}

TEST_F(NavigatorTest, FocusStaysInsideTheTopRouteAndComesBackOnPop) {
  auto* opener = byKey(window.get(), QStringLiteral("home-b"));
  opener->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), opener);

  detach(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))));
  Route* dialog = navigator->top();
  // Without an autofocus the route's first control takes the focus, never the route itself.
  EXPECT_EQ(QApplication::focusWidget(), byKey(dialog, QStringLiteral("dialog-a")));
  // Tab cycles through the dialog's buttons only.
  QList<QWidget*> visited;
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.append(QApplication::focusWidget());
  }
  for (QWidget* w : visited) EXPECT_TRUE(dialog->isAncestorOf(w)) << w->objectName().toStdString();
  EXPECT_EQ(visited[0], visited[2]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), visited[3]);

  // What lies below cannot be clicked: the barrier takes the press (and dismisses the dialog).
  auto* below = byKey(window.get(), QStringLiteral("home-a"));
  const QPoint point = below->mapTo(window.get(), below->rect().center());
  QWidget* hit = window->childAt(point);
  ASSERT_EQ(hit, byKey(dialog, QStringLiteral("route-barrier")));
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), point));
  EXPECT_EQ(navigator->routes().size(), 1);  // the barrier dismissed the dialog
  EXPECT_EQ(QApplication::focusWidget(), opener);

  // Focus asked for from below is taken back into the dialog.
  detach(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))));
  byKey(window.get(), QStringLiteral("home-a"))->setFocus();
  EXPECT_TRUE(navigator->top()->isAncestorOf(QApplication::focusWidget()) ||
              QApplication::focusWidget() == navigator->top());
  navigator->pop();
  EXPECT_EQ(QApplication::focusWidget(), opener);
}

TEST_F(NavigatorTest, AutofocusChoosesTheFocusedWidgetOfANewRoute) {
  auto* body = new QWidget;
  auto* field = new QLineEdit(body);
  auto* route = new PopupRoute(body);
  route->setAutofocus(field);
  detach(navigator->push(route));
  EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(NavigatorTest, TabBringsAControlInsideScrolledContentIntoView) {
  auto* page = new QWidget;
  auto* scroll = new QScrollArea(page);
  scroll->setGeometry(0, 0, 300, 200);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  for (int i = 0; i < 30; ++i) {
    auto* button = new QPushButton(QStringLiteral("Knop %1").arg(i), content);
    button->setObjectName(QStringLiteral("row-%1").arg(i));
    column->addWidget(button);
  }
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  detach(navigator->pushPage(page));
  flushDeletes();
  EXPECT_EQ(QApplication::focusWidget(), byKey(page, QStringLiteral("row-0")));
  for (int i = 0; i < 20; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_EQ(focused, byKey(page, QStringLiteral("row-20")));
  const QRect shown(focused->mapTo(scroll->viewport(), QPoint()), focused->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << shown.y();
}

// The opener awaits its push and touches itself afterwards, behind its guard.
class Opener : public QWidget {
public:
  QCoro::Task<void> open(Navigator& navigator, int* resumed) {
    QPointer<Opener> self(this);
    auto result = co_await navigator.pushPopup(twoButtons(QStringLiteral("dialog")));
    ++*resumed;
    if (!self) co_return;
    self->setWindowTitle(result.toString());
  }
};

TEST_F(NavigatorTest, ARouteWhoseOpenerIsGoneStillPopsCleanly) {
  auto* opener = new Opener;
  opener->setParent(home);
  int resumed = 0;
  detach(opener->open(*navigator, &resumed));
  QPointer<Route> dialog = navigator->top();
  delete opener;
  navigator->pop(QStringLiteral("klaar"));
  flushDeletes();
  EXPECT_EQ(resumed, 1);
  EXPECT_FALSE(dialog);
}

// A page taken off the stack (popped, or popped with another pushed in its place) outlives the
// call until the window has painted the frame without it; work asked for after the call finds
// it gone.
TEST_F(NavigatorTest, APageTakenOffIsDestroyedAfterTheFrameWithoutIt) {
  for (const bool replaced : {false, true}) {
    for (const bool animate : {false, true}) {
      SCOPED_TRACE(testing::Message() << "replaced " << replaced << ", animate " << animate);
      motion::setDurationScale(animate ? 1 : 0);
      detach(navigator->pushPage(twoButtons(QStringLiteral("second"))));
      navigator->finishTransition();
      flushDeletes();
      QPointer<QWidget> page = byKey(window.get(), QStringLiteral("second"));
      ASSERT_TRUE(page);
      test::PaintCount count;
      qApp->installEventFilter(&count);
      int paintsBefore = -1;
      QObject::connect(page, &QObject::destroyed, [&] { paintsBefore = count.paints; });

      navigator->pop();
      if (replaced) detach(navigator->pushPage(twoButtons(QStringLiteral("third"))));
      EXPECT_TRUE(page);
      bool reached = false;
      QMetaObject::invokeMethod(
          qApp, [&reached, page] { reached = !page.isNull(); }, Qt::QueuedConnection);
      flushDeletes();
      qApp->removeEventFilter(&count);
      EXPECT_FALSE(page);
      EXPECT_GT(paintsBefore, 0);
      EXPECT_FALSE(reached);
      navigator->finishTransition();
      navigator->popUntilFirst();
      flushDeletes();
    }
  }
}

TEST_F(NavigatorTest, RoutesThatAreDestroyedEndTheirPushesEmpty) {
  Outcome deleted;
  detach(awaitInto(navigator->pushPage(twoButtons(QStringLiteral("second"))), &deleted));
  delete navigator->top();
  ASSERT_TRUE(deleted.done);
  EXPECT_FALSE(deleted.result.isValid());
  EXPECT_TRUE(home->isVisible());

  Outcome ended;
  detach(awaitInto(navigator->pushPopup(twoButtons(QStringLiteral("dialog"))), &ended));
  window.reset();
  EXPECT_TRUE(ended.done);
}

TEST_F(NavigatorTest, APageTransitionDrawsSnapshotsAndHidesThePageBelowWhenItEnds) {
  motion::setDurationScale(1);
  auto* second = twoButtons(QStringLiteral("second"));
  detach(navigator->pushPage(second));
  ASSERT_TRUE(navigator->isTransitioning());
  auto* overlay = byKey(window.get(), QStringLiteral("route-transition"));
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_TRUE(home->isVisible());  // still under the snapshots
  EXPECT_TRUE(navigator->isTop(navigator->routeOf(second)));
  overlay->findChild<QVariantAnimation*>()->setCurrentTime(10'000);
  EXPECT_FALSE(navigator->isTransitioning());
  EXPECT_FALSE(home->isVisible());

  navigator->pop();
  EXPECT_TRUE(navigator->isTransitioning());
  EXPECT_TRUE(home->isVisible());
  navigator->finishTransition();
  EXPECT_FALSE(navigator->isTransitioning());
}

// Counts the paints a widget receives.
class NavigatorTestPaints final : public QObject {
public:
  int count = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return QObject::eventFilter(watched, event);
  }
};

// The page transition starts from the page below as the window showed it, without what stands
// over the navigator: read from the window's last frame when nothing does, painted anew when
// something does (here a label).
TEST_F(NavigatorTest, APageTransitionStartsFromThePageAsTheWindowShowedIt) {
  for (const bool covered : {false, true}) {
    SCOPED_TRACE(covered ? "covered" : "alone");
    auto* over = new QLabel(QStringLiteral("over"), window.get());
    over->setAutoFillBackground(true);
    over->setGeometry(40, 40, 120, 30);
    over->hide();
    // The home with a colour of its own, as the window paints it.
    home->setAutoFillBackground(true);
    QPalette palette = home->palette();
    palette.setColor(QPalette::Window, covered ? QColor(0x30, 0x90, 0x60) : QColor(0xd0, 0x60, 0x40));
    home->setPalette(palette);
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    over->setVisible(covered);
    window->repaint();

    motion::setDurationScale(1);
    NavigatorTestPaints paints;
    detach(navigator->pushPage(twoButtons(QStringLiteral("second"))));
    auto* overlay = byKey(window.get(), QStringLiteral("route-transition"));
    overlay->installEventFilter(&paints);
    test::waitUntil([&] { return paints.count > 0; });
    auto* animation = overlay->findChild<QVariantAnimation*>();
    animation->pause();
    // At the start the entering page is not seen yet: the picture is the page below alone.
    animation->setCurrentTime(0);
    const QImage first = overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(first, shown.copy(QRect(overlay->mapTo(window.get(), QPoint()), overlay->size())));

    animation->setCurrentTime(10'000);
    navigator->pop();
    navigator->finishTransition();
    motion::setDurationScale(0);
    delete over;
    flushDeletes();
  }
}

// The transitions paint their pictures over those of the one before: each one shows the page it
// moves over the page below as the window last showed it (read from that frame, the page below not
// painted again, also under a layer that is empty now, as the reminders' without a banner), a route
// that does not fill its background included (the page below shows through it).
TEST_F(NavigatorTest, EveryPageTransitionShowsThePageItMovesOverThePageBelow) {
  struct Case {
    const char* name;
    QColor fill;
    QColor home;
  };
  auto* emptyLayer = new QWidget(window.get());
  emptyLayer->setGeometry(0, 40, window->width(), 0);
  emptyLayer->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  NavigatorTestPaints homePaints;
  home->installEventFilter(&homePaints);
  for (const Case& c : {Case{"red", QColor(0xd0, 0x60, 0x40), QColor(0xf0, 0xe0, 0xc0)},
                        Case{"green", QColor(0x30, 0x90, 0x60), QColor(0x20, 0x20, 0x40)},
                        Case{"see-through", QColor(0x40, 0x60, 0xd0, 0x60), QColor(0xe0, 0xa0, 0x20)}}) {
    SCOPED_TRACE(c.name);
    home->setAutoFillBackground(true);
    QPalette homePalette = home->palette();
    homePalette.setColor(QPalette::Window, c.home);
    home->setPalette(homePalette);
    // A frame of the window, as the event loop paints it.
    homePaints.count = 0;
    window->update();
    test::waitUntil([&] { return homePaints.count > 0; });
    // Kept until the end, so that no picture of the transition is made in its memory.
    const QPixmap shownBefore = window->grab();
    const QImage below = shownBefore.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto* route = new PageRoute(twoButtons(QString::fromLatin1(c.name)));
    QPalette palette = route->palette();
    palette.setColor(QPalette::Window, c.fill);
    route->setPalette(palette);
    motion::setDurationScale(1);
    homePaints.count = 0;
    detach(navigator->push(route));
    auto* overlay = byKey(window.get(), QStringLiteral("route-transition"));
    // Its first paint in the window, which reads what lies beneath.
    NavigatorTestPaints overlayPaints;
    overlay->installEventFilter(&overlayPaints);
    test::waitUntil([&] { return overlayPaints.count > 0; });
    auto* animation = overlay->findChild<QVariantAnimation*>();
    animation->pause();
    // Just short of the end the entering page is drawn whole (at an opacity that rounds to full).
    animation->setCurrentTime(animation->duration() - 1);
    QImage expected = below.copy(QRect(overlay->mapTo(window.get(), QPoint()), overlay->size()));
    {
      QPainter p(&expected);
      p.drawPixmap(0, 0, route->grab());
    }
    const QImage shown = overlay->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(homePaints.count, 0);
    ASSERT_EQ(shown.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
        worst = std::max(
            {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      }
    }
    EXPECT_LE(worst, 3);
    animation->setCurrentTime(animation->duration());
    navigator->pop();
    navigator->finishTransition();
    motion::setDurationScale(0);
    flushDeletes();
  }
  home->removeEventFilter(&homePaints);
}

}  // namespace
}  // namespace quorvel
