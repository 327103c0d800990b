// Starts the cross-built bundle under Wine as a user would and checks what the stand-in
// application saw, the exit code and the error stream.
//   bundle_test run DPI     the window at that DPI, the arguments, the services, a clean close
//   bundle_test no-app      without data\app.dll: the message, exit code 1, no window
#include "check.h"

#include <windows.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

// Generous: a busy two-core machine starts Wine processes slowly.
constexpr ULONGLONG kRunLimitMs = 120000;

// The folder keeps its trailing backslash, so names can be appended directly:
// "C:\t\bundle_test.exe" gives "C:\t\".
std::wstring folderOfThisProgram() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Relative to this program and not to the working directory, so the test can be started from
// anywhere.
const std::wstring kBundle = folderOfThisProgram() + L"..\\bundle\\";

// The defaults are also the result of a program that could not be started. Its exit code then
// reads 0, so a caller has to check finished as well. It also stays false when the time limit
// ended the program.
struct Run {
  bool finished = false;
  DWORD exitCode = 0;
  std::string output;  // standard output and error together
  bool windowShown = false;
};

// The parameter points to a pair: the process id to look for goes in, and whether a visible
// top-level window of it was found comes out. Returning FALSE stops the enumeration at the first
// match.
BOOL CALLBACK findShownWindow(HWND window, LPARAM parameter) {
  auto* wanted = reinterpret_cast<std::pair<DWORD, bool>*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == wanted->first && IsWindowVisible(window)) {
    wanted->second = true;
    return FALSE;
  }
  return TRUE;
}

// What the pipe holds now.
void drain(HANDLE pipe, std::string& into) {
  char buffer[4096];
  for (;;) {
    DWORD available = 0;
    // Asking first matters because ReadFile waits on an empty pipe for as long as a write end is
    // open. That would stall the loop in launch, with its window watch and time limit.
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0) return;
    DWORD read = 0;
    if (!ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) || read == 0) return;
    into.append(buffer, read);
  }
}

// Once the program has ended: the rest of what it wrote, until the pipe closes. A Wine helper that
// inherited the write end can keep it open long after; reading until closed would then hang.
void drainAfterEnd(HANDLE pipe, std::string& into) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  for (;;) {
    DWORD available = 0;
    // The peek fails once the pipe is empty and the last write end is closed, which is the normal
    // way out. The deadline covers a write end that stays open.
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return;
    if (available > 0) {
      drain(pipe, into);
    } else if (GetTickCount64() > deadline) {
      return;
    } else {
      Sleep(20);
    }
  }
}

// Runs the program until it ends, watching for a shown window of it meanwhile.
Run launch(const std::wstring& program, const std::wstring& arguments) {
  Run run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &inherit, 0);
  // Both ends were created inheritable; the child should get only the write end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  // The program path is quoted here because it may hold spaces. The arguments go in as they are,
  // so the caller quotes its own.
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return run;
  }
  // The child has its own copy now. If this one stayed open, the pipe would never close and
  // drainAfterEnd would wait out its full ten seconds.
  CloseHandle(writeEnd);
  const ULONGLONG deadline = GetTickCount64() + kRunLimitMs;
  for (;;) {
    // The 20 ms wait also sets the pace of the loop. Draining on each round keeps a talkative
    // program from blocking on a full pipe.
    const DWORD waited = WaitForSingleObject(process.hProcess, 20);
    drain(readEnd, run.output);
    std::pair<DWORD, bool> wanted{process.dwProcessId, false};
    EnumWindows(&findShownWindow, reinterpret_cast<LPARAM>(&wanted));
    run.windowShown = run.windowShown || wanted.second;
    if (waited == WAIT_OBJECT_0) {
      run.finished = true;
      break;
    }
    if (GetTickCount64() > deadline) {
      // Leaves finished false, which is what the callers check.
      TerminateProcess(process.hProcess, 99);
      break;
    }
  }
  drainAfterEnd(readEnd, run.output);
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(readEnd);
  return run;
}

// Sets the DPI for the current user in the registry; it has to be there before the program starts.
void setDpi(DWORD dpi) {
  RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
}

// The map sorts by key and loses the order of the file, so the last line is kept apart to show
// what was written last.
struct Report {
  std::map<std::string, std::string> values;
  std::string lastLine;
};

// A line is split at its first equals sign, so a value may contain more of them. When a key comes
// twice the later value wins. A file that can't be opened gives an empty report, and each lookup
// then answers "(missing)".
Report readReport(const std::wstring& path) {
  Report report;
  std::ifstream in(path.c_str(), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) report.values[line.substr(0, equals)] = line.substr(equals + 1);
    report.lastLine = line;
  }
  return report;
}

std::string value(const Report& report, const std::string& key) {
  auto it = report.values.find(key);
  return it == report.values.end() ? "(missing)" : it->second;
}

// The expected rectangles are 10,10 and 1280x720 scaled by DPI / 96, with fractions dropped. At
// 120 the factor is 1.25: 12.5 becomes 12, and the size becomes 1600x900.
int runAtDpi(DWORD dpi) {
  struct Expected {
    DWORD dpi;
    const char* rect;
  } const table[] = {{96, "10,10,1280x720"}, {120, "12,12,1600x900"}, {144, "15,15,1920x1080"}};
  const Expected* expected = nullptr;
  for (const auto& row : table)
    if (row.dpi == dpi) expected = &row;
  check::that(expected != nullptr, "a DPI of the table");
  // The failed check above makes the summary return 1.
  if (!expected) return check::summary();

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring reportPath = std::wstring(temp) + L"sorvane-report-" + std::to_wstring(dpi) + L".txt";
  DeleteFileW(reportPath.c_str());
  SetEnvironmentVariableW(L"SORVANE_TEST_REPORT", reportPath.c_str());
  setDpi(dpi);

  const Run run = launch(kBundle + L"sorvane.exe", L"\"\u00e9\u00e9n twee\" --plain");
  check::that(run.finished, "the program ended by itself");
  check::equal(run.exitCode, 0ul, "exit code after the close");
  if (!run.output.empty()) std::printf("program output:\n%s\n", run.output.c_str());

  const Report report = readReport(reportPath);
  check::equal(value(report, "entry.arguments"), std::string("2"), "two arguments, no program name");
  check::equal(value(report, "entry.argument0"), std::string("\xc3\xa9\xc3\xa9n twee"), "the non-ASCII argument");
  check::equal(value(report, "entry.argument1"), std::string("--plain"), "the second argument");
  check::equal(value(report, "entry.visible"), std::string("0"), "hidden while the entry point runs");
  check::equal(value(report, "frame.visible"), std::string("0"), "hidden during the first frame");
  // Seen from inside: from outside, a window that shows and closes between two looks is missed.
  check::equal(value(report, "shown.title"), std::string("Sorvane"), "the window was shown, with its title");
  check::equal(value(report, "shown.rect"), std::string(expected->rect), "origin and outer size");
  check::equal(value(report, "shown.dpi"), std::to_string(dpi), "the window's DPI");
  check::equal(value(report, "dpichanged.rect"), std::string("100,50,800x600"), "the suggested rectangle");

  check::equal(value(report, "ProductVersion"), std::string("1.0.0+1"), "product version");
  check::equal(value(report, "CompanyName"), std::string("Sorvane"), "company name");
  check::equal(value(report, "ProductName"), std::string("Sorvane"), "product name");

  check::equal(value(report, "store.write"), std::string("true"), "credential written");
  check::equal(value(report, "store.read"), std::string("text:geheim \xc3\xa9\xc3\xa9n"), "credential read back");
  check::equal(value(report, "store.delete"), std::string("true"), "credential deleted");
  check::equal(value(report, "store.readAfterDelete"), std::string("none"), "nothing after the delete");
  check::equal(value(report, "store.deleteAgain"), std::string("true"), "deleting nothing succeeds");
  check::equal(value(report, "store.noKey"), std::string("failure"), "no key fails");
  // The count makes sure that the links were offered at all; without it a report with no launch
  // lines would pass.
  int refused = 0;
  for (const auto& [key, answer] : report.values) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    if (key.rfind("launch ", 0) != 0) continue;
    ++refused;
    check::equal(answer, std::string("false"), key);
  }
  check::equal(refused, 8, "links offered to the launcher");

  // The application code ended before the program did.
  check::equal(report.lastLine, std::string("exit=1"), "the engine shut down last");
  DeleteFileW(reportPath.c_str());
  return check::summary();
}

int runWithoutApplicationCode() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps runs at the same time out of each other's folder.
  const std::wstring folder = std::wstring(temp) + L"sorvane-no-app-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::vector<std::wstring> files{L"sorvane.exe", L"sorvane_engine.dll", L"secure_store_plugin.dll",
                                        L"url_launcher_plugin.dll"};
  for (const auto& file : files)
    check::that(CopyFileW((kBundle + file).c_str(), (folder + file).c_str(), FALSE), "copy");

  // Only the program and its libraries were copied, so there is no data folder beside it.
  const Run run = launch(folder + L"sorvane.exe", L"");
  check::that(run.finished, "the program ended by itself");
  check::equal(run.exitCode, 1ul, "exit code");
  // A line end in text mode: CR LF.
  check::that(run.output.find("Failed to create view controller.\r\n") != std::string::npos,
              "the message on the error stream: " + run.output);
  check::that(!run.windowShown, "no window shown");

  // The files go first, because RemoveDirectoryW only removes an empty folder.
  for (const auto& file : files) DeleteFileW((folder + file).c_str());
  RemoveDirectoryW(folder.c_str());
  return check::summary();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  // Text that is not a number parses as 0, which is not in the table and so fails the first check.
  if (mode == L"run" && argc > 2) return runAtDpi(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  if (mode == L"no-app") return runWithoutApplicationCode();
  std::printf("usage: bundle_test run DPI | no-app\n");
  // Differs from the 0 and 1 of the summary, so wrong usage can be told from a failed check.
  return 2;
}
