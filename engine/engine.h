#pragma once

#include "engine/app_host.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <future>
#include <map>
#include <memory>

class QScreen;

namespace quorvel {

// Where the engine finds what it runs.
struct EngineProject {
  QString assetsPath;
  QString icuDataPath;  // kept for hosts that ship one; Qt uses the system's ICU
  QString appLibraryPath;
  QStringList entryArguments;
};

// Loads the compiled application code and runs its entry point once, at the first
// turn of the event loop, so every native service is registered before it asks.
class Engine : public QObject, public AppHost {
  Q_OBJECT
public:
  // Null, with the reason in *error, when the code cannot be loaded.
  static std::unique_ptr<Engine> create(const EngineProject& project, QString* error = nullptr);
  ~Engine() override;

  void registerService(const QString& name, std::unique_ptr<NativeService> service);

  // Runs the entry point at the next event-loop turn; later calls do nothing.
  void start();
  bool hasStarted() const { return _started; }

  void reloadSystemFonts();
  static double dpiOf(const QScreen* screen);

  // AppHost
  void setRootView(QWidget* root) override;
  NativeService* service(const QString& name) const override;
  QString assetsPath() const override { return _project.assetsPath; }
  QStringList entryArguments() const override { return _project.entryArguments; }

signals:
  void entryFinished();
  void rootViewChanged(QWidget* root);

private:
  Engine(EngineProject project, AppEntryPoint entry, std::future<void> systemFonts);

  EngineProject _project;
  AppEntryPoint _entry;
  std::future<void> _systemFonts;
  bool _scheduled = false;
  bool _started = false;
  std::map<QString, std::unique_ptr<NativeService>> _services;
};

}  // namespace quorvel
