#include "engine/engine.h"
#include "engine/view_controller.h"
#include "tests/support/wait_until.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLocale>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

EngineProject realProject() {
  EngineProject project;
  project.assetsPath = REAL_BUNDLE_DIR "/data/assets";
  project.icuDataPath = REAL_BUNDLE_DIR "/data/icudtl.dat";
  project.appLibraryPath = REAL_BUNDLE_DIR "/data/app.so";
  project.entryArguments = {"a"};
  return project;
}

TEST(Engine, RefusesCodeItCannotLoad) {
  struct Case {
    const char* path;
    const char* why;
  } cases[] = {
      {"/nonexistent/app.so", "not found"},
      {"data/app.so", "not absolute"},
      {FAKE_BUNDLE_DIR "/sorvane", ""},  // not a library
  };
  for (const auto& c : cases) {
    EngineProject project;
    project.appLibraryPath = c.path;
    QString why;
    EXPECT_EQ(Engine::create(project, &why), nullptr) << c.path;
    EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
  }
  EXPECT_EQ(ViewController::create(nullptr, 10, 10), nullptr);
}

// The real application code, in this process: entry point at the first loop turn, a
// frame only after it, Dutch locale and the bundled fonts; Qt's own Dutch texts once painted.
TEST(Engine, RunsTheApplicationAtTheFirstLoopTurnAndDrawsAFrameAfterIt) {
  QString why;
  auto controller = ViewController::create(Engine::create(realProject(), &why), 1280, 720);
  ASSERT_NE(controller, nullptr) << why.toStdString();
  EXPECT_FALSE(controller->engine().hasStarted());

  bool framed = false;
  bool rootWhenFramed = false;
  controller->onNextFrame([&] {
    framed = true;
    rootWhenFramed = controller->view()->findChild<QWidget*>("quorvel-app") != nullptr;
  });
  for (int i = 0; i < 100 && !framed; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);

  ASSERT_TRUE(framed);
  EXPECT_TRUE(controller->engine().hasStarted());
  EXPECT_TRUE(rootWhenFramed);
  EXPECT_EQ(QLocale().language(), QLocale::Dutch);
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"Figtree", "Inria Serif", "Phosphor"}) EXPECT_TRUE(families.contains(family)) << family;
  // The login screen draws no filled icon: that face comes with the rest, once the window has painted.
  EXPECT_FALSE(families.contains("Phosphor-Fill"));

  // Qt's own Dutch texts arrive once the window has painted.
  const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
  controller->view()->show();
  test::waitUntil([&] { return cancel() == QStringLiteral("Annuleren"); });
  EXPECT_TRUE(QFontDatabase::families().contains("Phosphor-Fill"));
}

}  // namespace
}  // namespace quorvel
