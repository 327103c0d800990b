#pragma once

#include <windows.h>

#include <string>

namespace quorvel {

// One top-level window whose messages go to a virtual handler. Sizes and positions are logical
// pixels, scaled by the DPI of the monitor the window opens on.
class Win32Window {
public:
  struct Point {
    unsigned int x;
    unsigned int y;
  };
  struct Size {
    unsigned int width;
    unsigned int height;
  };

  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window hidden; false when it or its content cannot be made.
  bool Open(const std::wstring& title, const Point& origin, const Size& size);
  bool ShowOnScreen();
  void Close();
  void SetQuitOnClosing(bool quitOnClosing) { _quitOnClosing = quitOnClosing; }
  void SetContentWindow(HWND content);
  RECT ClientArea() const;
  HWND GetHandle() const { return _window; }

protected:
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  virtual bool OnOpened() { return true; }
  virtual void OnClosing() {}

private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

  HWND _window = nullptr;
  HWND _content = nullptr;
  bool _quitOnClosing = false;

  static int _alive;
  static bool _classRegistered;
};

// The pixel of a logical one at a DPI, truncated: 10 at 120 DPI is 12.
int scaledByDpi(unsigned int logical, UINT dpi);

}  // namespace quorvel
