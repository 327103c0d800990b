/*
 * Loads the application's library, runs its entry point and draws its interface in a child window.
 * ViewController owns that window and the Engine; the Engine owns the library handle, the plug-in
 * registrars and the painter. Work is driven by messages: creating the view posts kRunEntry, which
 * calls the entry point and then asks for the first frame. A frame goes from requestFrame to
 * paint, either on screen or into a bitmap, and ends in frameDrawn, which hands control to the
 * host's callback.
 */
#include "engine.h"

#include <shellscalingapi.h>

#include <cstdio>
#include <iostream>

namespace quorvel {

namespace {

constexpr wchar_t kViewClass[] = L"SorvaneEngineView";
// Posted to the view: the entry point runs once the host had its turn to register plug-ins.
constexpr UINT kRunEntry = WM_APP + 1;
constexpr UINT kDrawHiddenFrame = WM_APP + 2;
constexpr UINT kFrameDrawn = WM_APP + 3;

std::wstring programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that was cut fills the whole buffer, so only a smaller length means a complete one.
    // Otherwise the buffer doubles, from 260 to 520 and so on, and the call is repeated.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // The trailing separator is kept, so a relative path can be appended directly: "C:\app\host.exe"
  // gives "C:\app\".
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// An empty path counts as relative and so resolves to the program folder itself.
bool isRelative(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':') return false;
  return path.empty() || (path[0] != L'\\' && path[0] != L'/');
}

std::wstring resolved(const std::wstring& path) { return isRelative(path) ? programFolder() + path : path; }

void complain(const char* what, const std::wstring& path) {
  std::fprintf(stderr, "%s: %ls\n", what, path.c_str());
  std::fflush(stderr);
}

}  // namespace

// One plug-in's slot for a single service. Setting another destroys the earlier one, so a pointer
// from service() lasts no longer than that.
class EngineRegistrar : public PluginRegistrar {
public:
  explicit EngineRegistrar(std::string name) : _name(std::move(name)) {}
  const std::string& name() const override { return _name; }
  void setService(std::unique_ptr<NativeService> service) override { _service = std::move(service); }
  NativeService* service() const { return _service.get(); }

private:
  std::string _name;
  std::unique_ptr<NativeService> _service;
};

std::unique_ptr<Engine> Engine::create(const EngineProject& project) {
  const std::wstring codePath = resolved(project.appLibraryPath);
  // A full path, and the code's own folder for what it needs: nothing comes from the working directory.
  HMODULE code = LoadLibraryExW(codePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!code) {
    complain("application code cannot be loaded", codePath);
    return nullptr;
  }
  const char* entryName = project.entryPoint.empty() ? kAppEntrySymbol : project.entryPoint.c_str();
  auto entry = reinterpret_cast<AppEntryPoint>(reinterpret_cast<void*>(GetProcAddress(code, entryName)));
  if (!entry) {
    complain("application code has no entry point", codePath);
    // On failure the library is released here; on success the Engine takes the handle and frees it
    // in its destructor.
    FreeLibrary(code);
    return nullptr;
  }
  // The exit point is optional: a null one is accepted here and skipped at shutdown.
  auto exit = reinterpret_cast<AppExitPoint>(reinterpret_cast<void*>(GetProcAddress(code, kAppExitSymbol)));
  return std::unique_ptr<Engine>(new Engine(resolved(project.assetsPath), project.entryArguments, code, entry, exit));
}

Engine::Engine(std::wstring assetsPath, std::vector<std::string> arguments, HMODULE code, AppEntryPoint entry,
               AppExitPoint exit)
    : _assetsPath(std::move(assetsPath)), _arguments(std::move(arguments)), _code(code), _entry(entry), _exit(exit) {}

// The painter is a function object supplied by the application, so it has to be destroyed while
// the library is still mapped; FreeLibrary therefore comes last.
Engine::~Engine() {
  if (_entered && _exit) _exit();
  // Services go before the code that may still hold their replies.
  _painter = nullptr;
  _registrars.clear();
  FreeLibrary(_code);
}

// The first request for a name creates its registrar and later ones return the same object, which
// stays at its address until the engine goes.
PluginRegistrar* Engine::registrarFor(const std::string& name) {
  auto& registrar = _registrars[name];
  if (!registrar) registrar = std::make_unique<EngineRegistrar>(name);
  return registrar.get();
}

// Null covers two cases: no registrar of that name, or one whose plug-in has set no service.
NativeService* Engine::service(const std::string& name) const {
  auto it = _registrars.find(name);
  return it == _registrars.end() ? nullptr : it->second->service();
}

void Engine::reloadSystemFonts() {
  // Every frame picks its fonts from the system anew; a redraw shows the change.
  if (_view) InvalidateRect(_view, nullptr, FALSE);
}

std::unique_ptr<ViewController> ViewController::create(int width, int height, std::unique_ptr<Engine> engine) {
  if (!engine || width <= 0 || height <= 0) return nullptr;
  // Registered once per process. The result is kept, so a failed registration makes later calls
  // return null too.
  static const bool classRegistered = [] {
    WNDCLASSW viewClass{};
    viewClass.style = CS_HREDRAW | CS_VREDRAW;
    viewClass.lpfnWndProc = &ViewController::viewProcedure;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    viewClass.lpszClassName = kViewClass;
    return RegisterClassW(&viewClass) != 0;
  }();
  if (!classRegistered) return nullptr;
  std::unique_ptr<ViewController> controller(new ViewController(std::move(engine)));
  // A child of no window yet: the host gives it its parent.
  controller->_view = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width, height,
                                      HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), controller.get());
  if (!controller->_view) return nullptr;
  controller->_engine->_view = controller->_view;
  PostMessageW(controller->_view, kRunEntry, 0, 0);
  return controller;
}

ViewController::ViewController(std::unique_ptr<Engine> engine) : _engine(std::move(engine)) {}

ViewController::~ViewController() {
  if (_view) {
    // Detaching the controller first sends the messages of DestroyWindow to the default procedure
    // instead of an object being torn down. With the window gone, no paint can reach the engine
    // while it is destroyed.
    SetWindowLongPtrW(_view, GWLP_USERDATA, 0);
    DestroyWindow(_view);
  }
  _engine.reset();
}

std::optional<LRESULT> ViewController::handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                                   LPARAM lparam) {
  // The window follows the new DPI itself; the interface only needs to draw at it.
  if (message == WM_DPICHANGED) {
    // The low word holds the new horizontal DPI, for example 144 at 150 percent scaling.
    _dpi = LOWORD(wparam);
    forceRedraw();
  }
  return std::nullopt;
}

// Holds one callback: setting another replaces one that has not run. This asks for no frame by
// itself.
void ViewController::setNextFrameCallback(std::function<void()> callback) { _nextFrame = std::move(callback); }

void ViewController::forceRedraw() {
  _frameWanted = true;
  requestFrame();
}

// A request made before the entry point ran leaves only _frameWanted set, and kRunEntry picks it
// up afterwards. While _framePending is set further requests merge, so three quick forceRedraw
// calls give one frame.
void ViewController::requestFrame() {
  if (!_entryRan || !_frameWanted || _framePending) return;
  _framePending = true;
  if (IsWindowVisible(_view)) {
    InvalidateRect(_view, nullptr, FALSE);
  } else {
    // A hidden view gets no paint message: its frame is drawn off screen.
    PostMessageW(_view, kDrawHiddenFrame, 0, 0);
  }
}

// Erasing is switched off for the view, so this fill is what removes the previous picture; without
// a painter it is all that shows.
void ViewController::paint(HDC dc, const RECT& area) {
  HBRUSH background = CreateSolidBrush(RGB(0xF7, 0xF3, 0xEE));
  FillRect(dc, &area, background);
  DeleteObject(background);
  if (_engine->_painter) _engine->_painter(dc, area);
}

void ViewController::frameDrawn() {
  _framePending = false;
  _frameWanted = false;
  // The flags are cleared and the callback is moved out before it runs, so it may set a new
  // callback or request another frame without either being lost.
  auto callback = std::move(_nextFrame);
  _nextFrame = nullptr;
  if (callback) callback();
}

LRESULT CALLBACK ViewController::viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (auto* self = reinterpret_cast<ViewController*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    return self->handleViewMessage(message, wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT ViewController::handleViewMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kRunEntry:
      if (!_entryRan) {
        // Set before the call, so a second kRunEntry handled while the entry point is still
        // running does nothing.
        _entryRan = true;
        _engine->_entered = true;
        _engine->_entry(_engine.get());
        requestFrame();
      }
      return 0;
    case kDrawHiddenFrame: {
      RECT area{};
      GetClientRect(_view, &area);
      HDC screen = GetDC(_view);
      HDC memory = CreateCompatibleDC(screen);
      // Made from the screen's DC, since a fresh memory DC holds a monochrome bitmap and would
      // yield another. A view 0 wide and 40 high still gets a bitmap of 1 by 40.
      HBITMAP bitmap =
          CreateCompatibleBitmap(screen, area.right > 0 ? area.right : 1, area.bottom > 0 ? area.bottom : 1);
      HGDIOBJ previous = SelectObject(memory, bitmap);
      paint(memory, area);
      // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes back
      // first.
      SelectObject(memory, previous);
      DeleteObject(bitmap);
      DeleteDC(memory);
      ReleaseDC(_view, screen);
      frameDrawn();
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(_view, &ps);
      RECT area{};
      GetClientRect(_view, &area);
      paint(dc, area);
      EndPaint(_view, &ps);
      // Called outside the paint message, so the callback may show or resize windows.
      if (_framePending) PostMessageW(_view, kFrameDrawn, 0, 0);
      return 0;
    }
    case kFrameDrawn:
      // Two paints may each post this message before the first is handled; the second then finds
      // nothing pending.
      if (_framePending) frameDrawn();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every frame paints all of the view
    default:
      return DefWindowProcW(_view, message, wparam, lparam);
  }
}

// Tries the monitor's effective DPI, then the screen's, and at last 96, which stands for 100
// percent, so the result is never zero.
UINT dpiOfMonitor(HMONITOR monitor) {
  UINT x = 0;
  UINT y = 0;
  if (monitor && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x > 0) return x;
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void resyncOutputStreams() {
  // This library carries its own C++ streams; they write through the C streams the host reopened.
  std::ios_base::sync_with_stdio(true);
  // Output tried before the console existed may have left error bits set, and a stream in that
  // state drops whatever is written to it.
  std::cout.clear();
  std::cerr.clear();
}

}  // namespace quorvel
