#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// UTF-16 of UTF-8 text; none when the text is not valid UTF-8.
inline std::optional<std::wstring> fromUtf8(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed) != needed)
    return std::nullopt;
  return wide;
}

}  // namespace quorvel
