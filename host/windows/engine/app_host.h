#pragma once

#include "native_service.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// What the engine offers the application code it runs.
class AppHost {
public:
  using Painter = std::function<void(HDC dc, const RECT& area)>;
  virtual ~AppHost() = default;
  // The child window the interface is drawn in.
  virtual HWND viewWindow() const = 0;
  // Draws the application's part of every frame, on screen or off it.
  virtual void setPainter(Painter painter) = 0;
  // A service a plug-in registered, or null.
  virtual NativeService* service(const std::string& name) const = 0;
  virtual std::wstring assetsPath() const = 0;
  virtual std::vector<std::string> entryArguments() const = 0;
};

// The compiled application code exports its entry point under this C name, and may export an
// exit point that runs when the engine shuts down.
using AppEntryPoint = void (*)(AppHost* host);
using AppExitPoint = void (*)();
inline constexpr char kAppEntrySymbol[] = "quorvel_app_main";
inline constexpr char kAppExitSymbol[] = "quorvel_app_exit";

}  // namespace quorvel
