#include "engine/engine.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibrary>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace quorvel {

std::unique_ptr<Engine> Engine::create(const EngineProject& project, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return std::unique_ptr<Engine>();
  };
  const QFileInfo code(project.appLibraryPath);
  if (!code.isAbsolute()) return fail(QStringLiteral("application code path is not absolute"));
  if (!code.isFile()) return fail(QStringLiteral("application code not found: ") + code.filePath());
  // Reading the system's fonts (fontconfig's set-up) takes about as long as loading the code and
  // neither needs the other: a thread does it meanwhile. The font database locks itself.
  auto systemFonts = std::async(std::launch::async, [] { QFontDatabase::families(); });
  // Never unloaded: widgets, meta-objects and translators of the code outlive the engine. Calls
  // bind at their first use: most of what the code and its libraries import is never called
  // before the first frame, and binding it all at load is a look-up per import.
  QLibrary library(code.filePath());
  if (!library.load()) return fail(library.errorString());
  auto entry = reinterpret_cast<AppEntryPoint>(library.resolve(kAppEntrySymbol));
  if (!entry) return fail(QStringLiteral("application code has no entry point"));
  return std::unique_ptr<Engine>(new Engine(project, entry, std::move(systemFonts)));
}

Engine::Engine(EngineProject project, AppEntryPoint entry, std::future<void> systemFonts)
    : _project(std::move(project)), _entry(entry), _systemFonts(std::move(systemFonts)) {}

Engine::~Engine() = default;

void Engine::registerService(const QString& name, std::unique_ptr<NativeService> service) {
  _services[name] = std::move(service);
}

NativeService* Engine::service(const QString& name) const {
  auto it = _services.find(name);
  return it == _services.end() ? nullptr : it->second.get();
}

void Engine::start() {
  if (_scheduled) return;
  _scheduled = true;
  QTimer::singleShot(0, this, [this] {
    _systemFonts.wait();
    _entry(this);
    _started = true;
    emit entryFinished();
  });
}

void Engine::setRootView(QWidget* root) { emit rootViewChanged(root); }

void Engine::reloadSystemFonts() {
  // Re-setting the application font makes every widget lay its text out anew.
  QApplication::setFont(QApplication::font());
}

double Engine::dpiOf(const QScreen* screen) { return screen ? screen->logicalDotsPerInch() : 96.0; }

}  // namespace quorvel
