/*
 * Creates a top-level window, binds it to its C++ object and keeps a content child filling its
 * client area. The object's pointer travels through CreateWindowExW into the window's user data,
 * from where the window procedure finds the virtual handler. Objects share one window class,
 * registered on first opening, and a count of living objects decides when to give it up.
 */
#include "win32_window.h"

#include "engine/engine.h"
#include "resources/resource.h"
#include "title_bar_theme.h"

namespace quorvel {

namespace {

constexpr wchar_t kWindowClass[] = L"SORVANE_HOST_WINDOW";

// Looked up at run time, so the program still starts on a system whose User32.dll lacks the
// function.
void enableNonClientDpiScaling(HWND window) {
  HMODULE user32 = LoadLibraryA("User32.dll");
  if (!user32) return;
  using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
  if (auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
          reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")))) {
    enable(window);
  }
  FreeLibrary(user32);
}

}  // namespace

int Win32Window::_alive = 0;
bool Win32Window::_classRegistered = false;

// Dividing by 96.0 keeps the fraction; in whole numbers 120 / 96 would be 1 and nothing would
// grow.
int scaledByDpi(unsigned int logical, UINT dpi) { return static_cast<int>(logical * (dpi / 96.0)); }

Win32Window::Win32Window() { ++_alive; }

Win32Window::~Win32Window() {
  // Counted down before Close, which gives up the window class when it sees zero.
  --_alive;
  Close();
}

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size) {
  // Opening again replaces the earlier window.
  Close();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!_classRegistered) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &Win32Window::WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    _classRegistered = true;
  }
  const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  // The monitor is chosen by the unscaled origin. At 144 DPI the factor is 1.5, so a 1280 by 720
  // window becomes 1920 by 1080.
  const UINT dpi = dpiOfMonitor(MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST));
  HWND window = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, scaledByDpi(origin.x, dpi),
                                scaledByDpi(origin.y, dpi), scaledByDpi(size.width, dpi), scaledByDpi(size.height, dpi),
                                nullptr, nullptr, instance, this);
  if (!window) return false;
  applySystemTitleBarTheme(window);
  return OnOpened();
}

bool Win32Window::ShowOnScreen() {
  // ShowWindow tells whether the window was visible before, not whether it worked.
  ShowWindow(_window, SW_SHOWNORMAL);
  // Paints at once instead of waiting for the message loop.
  return UpdateWindow(_window);
}

void Win32Window::Close() {
  // Runs before the window is destroyed, so content can shut down while its parent exists.
  // DestroyWindow leads back here through WM_DESTROY, so an override must bear being called twice.
  OnClosing();
  if (_window) {
    HWND window = _window;
    // Cleared first, so the nested Close does not destroy the window again.
    _window = nullptr;
    DestroyWindow(window);
  }
  if (_alive == 0 && _classRegistered) {
    UnregisterClassW(kWindowClass, nullptr);
    _classRegistered = false;
  }
}

void Win32Window::SetContentWindow(HWND content) {
  // Remembered so that later size and activation messages reach the content.
  _content = content;
  SetParent(content, _window);
  const RECT frame = ClientArea();
  MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
  SetFocus(content);
}

RECT Win32Window::ClientArea() const {
  RECT frame{};
  GetClientRect(_window, &frame);
  return frame;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  // Messages that arrive before this one find no user data and get default handling.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    enableNonClientDpiScaling(window);
    // Set here because CreateWindowExW has not returned yet, while handlers and OnOpened already
    // rely on the handle.
    self->_window = window;
  } else if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    return self->HandleMessage(window, message, wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      _window = nullptr;
      _content = nullptr;
      // The object may outlive its window: no message may reach it any more.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      // The handle is already null, so this just runs OnClosing and the class cleanup.
      Close();
      if (_quitOnClosing) PostQuitMessage(0);
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      // The system suggests a rectangle for the new DPI; the resize brings a WM_SIZE, which fits
      // the content.
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (_content) {
        const RECT frame = ClientArea();
        MoveWindow(_content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
      }
      return 0;
    case WM_ACTIVATE:
      // Keyboard input goes to the content, not to the frame around it.
      if (_content) SetFocus(_content);
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      applySystemTitleBarTheme(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace quorvel
