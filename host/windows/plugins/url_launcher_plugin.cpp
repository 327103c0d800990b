/*
 * Opens web links from the application code with the system's registered handler. A link must pass
 * a check of scheme, host start and characters, then convert to UTF-16, before the shell sees it.
 */
#include "url_launcher_plugin.h"

#include "wide_text.h"

#include <shellapi.h>

namespace quorvel {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Only web links leave the program: anything else would start a local handler or program.
bool isWebLink(std::string_view url) {
  // Index of the first character after the scheme, where the host must begin.
  size_t rest = 0;
  if (startsWithIgnoringCase(url, "https://")) {
    rest = 8;
  } else if (startsWithIgnoringCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() == rest || url[rest] == '/') return false;
  for (char c : url) {
    // As a signed char, a UTF-8 byte such as 0xC3 would be negative and count as a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return true;
}

class UrlLauncher : public NativeService {
public:
  void call(const std::string& method, const NativeArguments& arguments, Reply reply) override {
    if (method != "launch") return reply(NativeReply::failure("unknown method"));
    auto url = arguments.find("url");
    if (url == arguments.end()) return reply(NativeReply::failure("no url"));
    // A refused link answers false rather than a failure; failures are kept for malformed calls.
    if (!isWebLink(url->second)) return reply(NativeReply::success(false));
    const std::optional<std::wstring> wide = fromUtf8(url->second);
    if (!wide) return reply(NativeReply::success(false));
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW returns a number above 32 on success and an error code otherwise: 31, no
    // associated program, gives false.
    reply(NativeReply::success(result > 32));
  }
};

}  // namespace

}  // namespace quorvel

void registerUrlLauncherPlugin(quorvel::PluginRegistrar* registrar) {
  if (registrar) registrar->setService(std::make_unique<quorvel::UrlLauncher>());
}
