// The Windows host: opens the one window, starts the engine on data\app.dll and registers the
// native plug-ins. It has no logic of the app's own.
#include "command_line.h"
#include "debug_console.h"
#include "engine/engine.h"
#include "engine_window.h"

#include <windows.h>

#include <objbase.h>

#include <cstdlib>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  // Started from a console, the program writes to it; under a debugger it opens its own.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) quorvel::attachDebugConsole();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  quorvel::EngineProject project;
  project.assetsPath = L"data\\assets";
  project.icuDataPath = L"data\\icudtl.dat";
  project.appLibraryPath = L"data\\app.dll";
  project.entryArguments = quorvel::commandLineArgumentsUtf8();

  quorvel::EngineWindow window(project);
  if (!window.Open(L"Sorvane", {10, 10}, {1280, 720})) return EXIT_FAILURE;
  window.SetQuitOnClosing(true);

  MSG message;
  // -1 is a failure, never a message: it ends the loop like the quit message.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CoUninitialize();
  return EXIT_SUCCESS;
}
