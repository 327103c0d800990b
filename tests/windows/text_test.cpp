// The host's text conversion, argument splitting and title-bar decision, run under Wine.
#include "check.h"
#include "command_line.h"
#include "title_bar_theme.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

using namespace quorvel;

namespace {

// Wrapping each part in angle brackets keeps argument boundaries and empty arguments visible: {"",
// "b"} becomes "<><b>", while an empty list becomes "".
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) out += "<" + part + ">";
  return out;
}

// A missing value becomes "none", so it stays distinct from a stored 0, which becomes "0".
std::string shown(std::optional<DWORD> value) { return value ? std::to_string(*value) : "none"; }
std::string shown(std::optional<BOOL> value) { return value ? (*value ? "dark" : "light") : "none"; }

void convertsToUtf8() {
  const wchar_t unpairedHigh[] = {L'a', 0xD83D, L'b', 0};
  const wchar_t unpairedLow[] = {0xDE00, 0};
  const wchar_t pair[] = {0xD83D, 0xDE00, 0};
  struct Case {
    const char* name;
    const wchar_t* input;
    std::string expected;
  } cases[] = {
      {"no text", nullptr, ""},
      {"empty", L"", ""},
      {"ascii", L"--verbose", "--verbose"},
      {"non-ASCII", L"\u00e9\u00e9n d\u00e9j\u00e0", "\xc3\xa9\xc3\xa9n d\xc3\xa9j\xc3\xa0"},
      {"surrogate pair", pair, "\xf0\x9f\x98\x80"},
      {"unpaired high surrogate", unpairedHigh, ""},
      {"unpaired low surrogate", unpairedLow, ""},
  };
  // One unpaired surrogate empties the whole result: the valid a and b around 0xD83D are lost too.
  for (const auto& c : cases) check::equal(toUtf8(c.input), c.expected, std::string("toUtf8 ") + c.name);
}

void splitsTheCommandLine() {
  // The lone surrogate sits in the middle argument, so the case shows that its neighbours "ok" and
  // "last" survive and keep their positions.
  const std::wstring unpaired = std::wstring(L"sorvane.exe ok ") + wchar_t(0xD800) + L"x last";
  struct Case {
    const char* name;
    std::wstring commandLine;
    std::string expected;
  } cases[] = {
      {"program only", L"sorvane.exe", ""},
      {"empty command line", L"", ""},
      {"quoted program with spaces", L"\"C:\\Program Files\\sorvane.exe\" een", "<een>"},
      {"two arguments, one non-ASCII", L"sorvane.exe \"\u00e9\u00e9n twee\" --x", "<\xc3\xa9\xc3\xa9n twee><--x>"},
      {"empty quoted argument", L"sorvane.exe \"\" b", "<><b>"},
      {"an unpaired surrogate gives the empty text in its place", unpaired, "<ok><><last>"},
  };
  for (const auto& c : cases)
    check::equal(joined(commandLineArgumentsUtf8(c.commandLine.c_str())), c.expected,
                 std::string("arguments ") + c.name);
}

// Only 0 selects dark. The 2 case pins down that other nonzero values count as light, and no value
// gives no decision.
void choosesTheTitleBar() {
  struct Case {
    std::optional<DWORD> appsUseLightTheme;
    std::optional<BOOL> expected;
  } cases[] = {{0, TRUE}, {1, FALSE}, {2, FALSE}, {std::nullopt, std::nullopt}};
  for (const auto& c : cases)
    check::equal(shown(immersiveDarkModeFor(c.appsUseLightTheme)), shown(c.expected),
                 "title bar for AppsUseLightTheme " + shown(c.appsUseLightTheme));
}

// Works on the current user's real registry value and ends with it deleted, so an earlier setting
// does not survive a run.
void readsTheAppThemeFromTheRegistry() {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  for (DWORD value : {0u, 1u}) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &value, sizeof value);
    check::equal(shown(readAppsUseLightTheme()), shown(std::optional<DWORD>(value)), "registry value");
  }
  const wchar_t text[] = L"0";
  // This replaces the DWORD under the same name. L"0" with its terminator takes 4 bytes, as a
  // DWORD does, so only the type tells them apart.
  RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_SZ, text, sizeof text);
  check::equal(shown(readAppsUseLightTheme()), std::string("none"), "a text value is not read");
  // Without this delete the text value would remain, and the last check would repeat the
  // wrong-type case.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
  check::equal(shown(readAppsUseLightTheme()), std::string("none"), "a missing value");
}

}  // namespace

int main() {
  convertsToUtf8();
  splitsTheCommandLine();
  choosesTheTitleBar();
  readsTheAppThemeFromTheRegistry();
  return check::summary();
}
