/*
 * Ties the engine's lifetime to a top-level window: opening it creates the view and engine,
 * closing it drops both. The window starts hidden, and the callback for the first drawn frame
 * shows it. Window messages pass through the view controller before the base class sees them.
 */
#include "engine_window.h"

#include "register_native_plugins.h"

#include <cstdio>

namespace quorvel {

EngineWindow::EngineWindow(const EngineProject& project) : _project(project) {}

// Once the base destructor calls Close, OnClosing resolves to the base's empty version, so the
// engine is dropped here, while its members still exist.
EngineWindow::~EngineWindow() { _viewController.reset(); }

bool EngineWindow::OnOpened() {
  if (!Win32Window::OnOpened()) return false;
  const RECT frame = ClientArea();
  // A null engine from Engine::create makes this null too, so the one check below covers both
  // failures.
  _viewController =
      ViewController::create(frame.right - frame.left, frame.bottom - frame.top, Engine::create(_project));
  if (!_viewController || !_viewController->engine() || !_viewController->viewWindow()) {
    std::fputs("Failed to create view controller.\n", stderr);
    std::fflush(stderr);
    _viewController.reset();
    return false;
  }
  registerNativePlugins(*_viewController->engine());
  SetContentWindow(_viewController->viewWindow());
  // Created hidden: shown once the interface has drawn its first frame.
  _viewController->setNextFrameCallback([this] { ShowOnScreen(); });
  // Asked for after the callback is set, so the frame that shows the window finds it in place.
  _viewController->forceRedraw();
  return true;
}

void EngineWindow::OnClosing() { _viewController.reset(); }

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  // Null while CreateWindowExW sends its first messages and again after closing; the base class
  // then handles them alone.
  if (_viewController) {
    if (auto result = _viewController->handleTopLevelWindowMessage(window, message, wparam, lparam)) return *result;
    if (message == WM_FONTCHANGE) _viewController->engine()->reloadSystemFonts();
  }
  return Win32Window::HandleMessage(window, message, wparam, lparam);
}

}  // namespace quorvel
