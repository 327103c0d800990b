/*
 * Splits a UTF-16 command line by the system's own quoting rules and hands its arguments on as
 * UTF-8.
 */
#include "command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

namespace quorvel {

namespace {
// Longer texts cannot come from a command line.
constexpr size_t kMaxInputLength = 32767;
}  // namespace

std::string toUtf8(const wchar_t* text) {
  if (!text) return {};
  const int length = static_cast<int>(std::min(std::wcslen(text), kMaxInputLength));
  // The first pass only measures, the second fills the buffer. The length is given explicitly, so
  // no terminator is counted: "é" is one unit in and two bytes out.
  const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string utf8(static_cast<size_t>(needed), '\0');
  const int written =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, utf8.data(), needed, nullptr, nullptr);
  if (written != needed) return {};
  return utf8;
}

std::vector<std::string> commandLineArgumentsUtf8(const wchar_t* commandLine) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
  if (!arguments) return {};
  std::vector<std::string> utf8;
  // An argument that cannot be converted stays in the list as an empty string, so the later ones
  // keep their positions.
  for (int i = 1; i < count; ++i) utf8.push_back(toUtf8(arguments[i]));
  LocalFree(arguments);
  return utf8;
}

std::vector<std::string> commandLineArgumentsUtf8() { return commandLineArgumentsUtf8(GetCommandLineW()); }

}  // namespace quorvel
