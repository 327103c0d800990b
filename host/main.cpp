// The Linux host: opens the one window, starts the engine on data/app.so and registers
// the native services. It has no logic of the app's own.
#include "engine/app_host.h"
#include "engine/engine.h"
#include "engine/view_controller.h"
#include "host/services/register_native_services.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWindowX = 10;
constexpr int kWindowY = 10;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

int failToCreateView() {
  std::fputs("Failed to create view controller.\n", stderr);
  return 1;
}

// The update check's child: no window, no fonts, no session bus; only the code's fetch entry.
int fetchUpdateManifest(int argc, char** argv) {
  QCoreApplication core(argc, argv);
  QLibrary code(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so")));
  const auto fetch = reinterpret_cast<quorvel::UpdateFetchEntryPoint>(code.resolve(quorvel::kUpdateFetchSymbol));
  return fetch ? fetch(argv[2]) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], quorvel::kUpdateFetchArgument) == 0) return fetchUpdateManifest(argc, argv);

  // Taken before QApplication strips the arguments it knows.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromUtf8(argv[i]);

  QApplication::setOrganizationName(QStringLiteral("Sorvane"));
  QApplication::setApplicationName(QStringLiteral("Sorvane"));
  QApplication::setApplicationVersion(QStringLiteral(QUORVEL_PRODUCT_VERSION));
  QApplication application(argc, argv);

  // The data folder sits beside the executable, never in the working directory.
  const QDir data(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")));

  quorvel::EngineProject project;
  project.assetsPath = data.filePath(QStringLiteral("assets"));
  project.icuDataPath = data.filePath(QStringLiteral("icudtl.dat"));
  project.appLibraryPath = data.filePath(QStringLiteral("app.so"));
  project.entryArguments = arguments;

  QWidget window;
  window.setWindowTitle(QStringLiteral("Sorvane"));
  window.setGeometry(kWindowX, kWindowY, kWindowWidth, kWindowHeight);

  QString why;
  auto controller =
      quorvel::ViewController::create(quorvel::Engine::create(project, &why), kWindowWidth, kWindowHeight);
  if (!controller) {
    if (!why.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(why));
    return failToCreateView();
  }
  quorvel::registerNativeServices(controller->engine());

  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(controller->view());
  controller->onNextFrame([&window] { window.show(); });

  const int code = application.exec();
  controller.reset();  // the application's views go while the window still exists
  return code;
}
