#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace quorvel {

// A value crossing between the application code and a native service: none, a flag or UTF-8 text.
using NativeValue = std::variant<std::monostate, bool, std::string>;
using NativeArguments = std::map<std::string, std::string>;

// The outcome of one call of a native service.
struct NativeReply {
  bool ok = true;
  NativeValue value;
  std::string error;  // never holds a secret

  static NativeReply success(NativeValue v = {}) { return {true, std::move(v), {}}; }
  static NativeReply failure(std::string why) { return {false, {}, std::move(why)}; }
};

// A service of the host program, reached by the application code by name.
class NativeService {
public:
  using Reply = std::function<void(NativeReply)>;
  virtual ~NativeService() = default;
  // Answers exactly once, at once or later, on the window's thread.
  virtual void call(const std::string& method, const NativeArguments& arguments, Reply reply) = 0;
};

// What a plug-in gets from the engine: the place for the one service it offers under the
// registrar's name.
class PluginRegistrar {
public:
  virtual ~PluginRegistrar() = default;
  virtual const std::string& name() const = 0;
  virtual void setService(std::unique_ptr<NativeService> service) = 0;
};

// Registrar names of the host's plug-ins.
inline constexpr char kSecureStoreService[] = "secure_store";
inline constexpr char kUrlLauncherService[] = "url_launcher";

}  // namespace quorvel
