/*
 * Adds an engine view to the plain window through its three virtual hooks.
 */
#pragma once

#include "engine/engine.h"
#include "win32_window.h"

#include <memory>

namespace quorvel {

// The top-level window that hosts the engine's view.
class EngineWindow : public Win32Window {
public:
  explicit EngineWindow(const EngineProject& project);
  ~EngineWindow() override;

protected:
  bool OnOpened() override;
  void OnClosing() override;
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
  // A copy, because the engine is created from it later, in OnOpened, and again if the window is
  // reopened.
  EngineProject _project;
  std::unique_ptr<ViewController> _viewController;
};

}  // namespace quorvel
