#pragma once

#include "app_host.h"
#include "export.h"

#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Where the engine finds what it runs. Relative paths are taken from the program's folder,
// never from the working directory.
struct EngineProject {
  std::wstring assetsPath;
  std::wstring icuDataPath;  // kept for engines that ship one; this one reads none
  std::wstring appLibraryPath;
  std::string entryPoint;  // empty: the default entry point
  std::vector<std::string> entryArguments;
  std::array<int, 5> options{};  // 0: the engine's defaults
};

class EngineRegistrar;

// Loads the compiled application code and runs its entry point once the view exists.
class SORVANE_ENGINE_API Engine : public AppHost {
public:
  // Null, with the reason on the standard error stream, when the code cannot be loaded.
  static std::unique_ptr<Engine> create(const EngineProject& project);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The registrar for a plug-in's name; the engine keeps it.
  PluginRegistrar* registrarFor(const std::string& name);
  void reloadSystemFonts();

  // AppHost
  HWND viewWindow() const override { return _view; }
  void setPainter(Painter painter) override { _painter = std::move(painter); }
  NativeService* service(const std::string& name) const override;
  std::wstring assetsPath() const override { return _assetsPath; }
  std::vector<std::string> entryArguments() const override { return _arguments; }

private:
  friend class ViewController;
  Engine(std::wstring assetsPath, std::vector<std::string> arguments, HMODULE code, AppEntryPoint entry,
         AppExitPoint exit);

  std::wstring _assetsPath;
  std::vector<std::string> _arguments;
  HMODULE _code;
  AppEntryPoint _entry;
  AppExitPoint _exit;
  bool _entered = false;
  HWND _view = nullptr;
  Painter _painter;
  std::map<std::string, std::unique_ptr<EngineRegistrar>> _registrars;
};

// The engine's view: a child window of a pixel size that shows the interface. It owns the engine.
class SORVANE_ENGINE_API ViewController {
public:
  // Null when there is no engine, no size to draw in, or no window for the view.
  static std::unique_ptr<ViewController> create(int width, int height, std::unique_ptr<Engine> engine);
  // Shuts the view down, then the engine and the application code.
  ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  Engine* engine() const { return _engine.get(); }
  HWND viewWindow() const { return _view; }

  // Sees every message of the top-level window first; a result means it was handled.
  std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Called once, when the next frame has been drawn. Frames come only after the entry point ran,
  // so a window shown from here never shows an empty view.
  void setNextFrameCallback(std::function<void()> callback);
  void forceRedraw();

private:
  explicit ViewController(std::unique_ptr<Engine> engine);
  static LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handleViewMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void requestFrame();
  void paint(HDC dc, const RECT& area);
  void frameDrawn();

  std::unique_ptr<Engine> _engine;
  HWND _view = nullptr;
  std::function<void()> _nextFrame;
  bool _entryRan = false;
  bool _frameWanted = false;
  bool _framePending = false;
  UINT _dpi = 96;
};

// Dots per inch of a monitor: 96 at 100 %.
SORVANE_ENGINE_API UINT dpiOfMonitor(HMONITOR monitor);
// After the host pointed the standard streams elsewhere, the engine's own output follows them.
SORVANE_ENGINE_API void resyncOutputStreams();

}  // namespace quorvel
