// Stands in for the application code: writes what it saw, line by line, to the file named in
// SORVANE_TEST_REPORT, then closes the window once the host has shown it.
#include "engine/app_host.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set first thing in quorvel_app_main, as call reaches the services through it.
quorvel::AppHost* host = nullptr;
bool painted = false;
constexpr UINT_PTR kWatchShown = 1;

// Opens and closes the file for each line, so what was reported is out of this process's buffers
// whatever happens next. Binary mode keeps the line end a bare LF; a CR would end up in the value
// that readReport stores. Without the variable nothing is written.
void report(const std::string& key, const std::string& value) {
  const wchar_t* path = _wgetenv(L"SORVANE_TEST_REPORT");
  if (!path) return;
  if (FILE* out = _wfopen(path, L"ab")) {
    std::fprintf(out, "%s=%s\n", key.c_str(), value.c_str());
    std::fclose(out);
  }
}

// The first conversion only measures and the second fills the string: "één" is three wide
// characters and five bytes. Empty text measures 0 and stays empty.
std::string utf8(const std::wstring& text) {
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), needed, nullptr, nullptr);
  return out;
}

// Screen position and outer size, frame included: edges 100, 50, 900, 650 give "100,50,800x600".
std::string rectangle(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

// The "text:" prefix keeps a stored string "true" apart from the flag true. A successful reply
// that holds neither gives "none", as reading a deleted key should.
std::string shown(const quorvel::NativeReply& reply) {
  if (!reply.ok) return "failure";
  if (auto* text = std::get_if<std::string>(&reply.value)) return "text:" + *text;
  if (auto* flag = std::get_if<bool>(&reply.value)) return *flag ? "true" : "false";
  return "none";
}

std::string call(const char* service, const std::string& method, const quorvel::NativeArguments& arguments) {
  quorvel::NativeService* target = host->service(service);
  if (!target) return "no service";
  std::string answer = "no answer";
  // The callback writes to a local, so the service has to reply before call returns. Without a
  // reply the answer stays "no answer".
  target->call(method, arguments, [&](quorvel::NativeReply reply) { answer = shown(reply); });
  return answer;
}

// The product version, company and product names of the program that hosts this code.
void reportVersionInformation() {
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program, &ignored);
  std::vector<char> block(size);
  if (!size || !GetFileVersionInfoW(program, 0, size, block.data())) return report("version", "unreadable");
  for (const wchar_t* name : {L"ProductVersion", L"CompanyName", L"ProductName"}) {
    wchar_t* value = nullptr;
    UINT length = 0;
    // Looks in one language block of the version resource. A name not found there gets no line,
    // and the test then sees "(missing)".
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) && value)
      report(utf8(name), utf8(value));
  }
}

// The order matters: each step checks the state the one before it left, ending with a delete of a
// key already gone. The links that follow are all ones the launcher should refuse, and bundle_test
// counts them.
void useTheServices() {
  const quorvel::NativeArguments key{{"key", "auth_refresh_token"}};
  const std::string secret = "geheim \xc3\xa9\xc3\xa9n";
  report("store.write",
         call(quorvel::kSecureStoreService, "write", {{"key", "auth_refresh_token"}, {"value", secret}}));
  report("store.read", call(quorvel::kSecureStoreService, "read", key));
  report("store.delete", call(quorvel::kSecureStoreService, "delete", key));
  report("store.readAfterDelete", call(quorvel::kSecureStoreService, "read", key));
  report("store.deleteAgain", call(quorvel::kSecureStoreService, "delete", key));
  report("store.noKey", call(quorvel::kSecureStoreService, "read", {}));
  for (const char* link : {"file:///C:/windows/system32/notepad.exe", "mailto:iemand@example.org",
                           "javascript:alert(1)", "ftp://example.org/x", "http:/example.org", "https://",
                           "https://example.org/a b", "C:\\windows\\system32\\cmd.exe"}) {
    report(std::string("launch ") + link, call(quorvel::kUrlLauncherService, "launch", {{"url", link}}));
  }
}

// Runs every 10 ms until the host shows the window, then does the rest of the report once.
void CALLBACK watchShown(HWND view, UINT, UINT_PTR, DWORD) {
  HWND window = GetAncestor(view, GA_ROOT);
  if (!IsWindowVisible(window)) return;
  // Stopped before anything else, so a message loop run by a call below cannot start the report a
  // second time.
  KillTimer(view, kWatchShown);
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  report("shown.title", utf8(title));
  report("shown.rect", rectangle(window));
  report("shown.dpi", std::to_string(GetDpiForWindow(window)));
  reportVersionInformation();
  useTheServices();
  // A move to a monitor of another DPI: the window takes the rectangle the system suggests.
  RECT suggested{100, 50, 900, 650};
  // SendMessageW returns after the window has handled the message, so the local rectangle stays
  // valid and the new position can be read right after.
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  report("dpichanged.rect", rectangle(window));
  // Posted, not sent, so this callback finishes before the close is handled.
  PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace

extern "C" __declspec(dllexport) void quorvel_app_main(quorvel::AppHost* appHost) {
  host = appHost;
  HWND view = host->viewWindow();
  report("entry.visible", IsWindowVisible(GetAncestor(view, GA_ROOT)) ? "1" : "0");
  const auto arguments = host->entryArguments();
  report("entry.arguments", std::to_string(arguments.size()));
  for (size_t i = 0; i < arguments.size(); ++i) report("entry.argument" + std::to_string(i), arguments[i]);
  host->setPainter([view](HDC dc, const RECT& area) {
    // Only the first frame is reported; the painter draws nothing.
    if (painted) return;
    painted = true;
    report("frame.visible", IsWindowVisible(GetAncestor(view, GA_ROOT)) ? "1" : "0");
  });
  // The timer fires through the message loop, so the watch begins only after this function has
  // returned.
  SetTimer(view, kWatchShown, 10, &watchShown);
}

// Should write the last line of the report, by which bundle_test knows that the application code
// was ended in order.
extern "C" __declspec(dllexport) void quorvel_app_exit() { report("exit", "1"); }
