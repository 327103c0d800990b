/*
 * Offers read, write and delete of text values to the application code, backed by the Windows
 * Credential Manager. A call checks its arguments, turns the key into a prefixed target name and
 * hands it to one of three static helpers. The class keeps no state, so the credential store
 * itself is the single place where values live.
 */
#include "secure_store_plugin.h"

#include "wide_text.h"

#include <wincred.h>

namespace quorvel {

namespace {

// Credentials of this program are named after its product name.
constexpr wchar_t kTargetPrefix[] = L"Sorvane/";

// Call it straight after the failed function, before another system call can replace the last
// error. The text holds just the function's name and a number, as in "CredReadW failed, error 5",
// so no value leaks into it.
std::string systemError(const char* what) {
  return std::string(what) + " failed, error " + std::to_string(GetLastError());
}

class CredentialStore : public NativeService {
public:
  void call(const std::string& method, const NativeArguments& arguments, Reply reply) override {
    auto key = arguments.find("key");
    if (key == arguments.end() || key->second.empty()) return reply(NativeReply::failure("no key"));
    const std::optional<std::wstring> name = fromUtf8(key->second);
    if (!name) return reply(NativeReply::failure("the key is not UTF-8"));
    // The key "token" becomes the target "Sorvane/token".
    const std::wstring target = kTargetPrefix + *name;
    if (method == "read") return reply(read(target));
    if (method == "write") {
      auto value = arguments.find("value");
      if (value == arguments.end()) return reply(NativeReply::failure("no value"));
      return reply(write(target, value->second));
    }
    if (method == "delete") return reply(remove(target));
    reply(NativeReply::failure("unknown method"));
  }

private:
  static NativeReply read(const std::wstring& target) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
      // A missing credential is a success without a value, which lets the caller tell "not stored"
      // from a real failure.
      if (GetLastError() == ERROR_NOT_FOUND) return NativeReply::success();
      return NativeReply::failure(systemError("CredReadW"));
    }
    // The blob has no terminating null, so its size sets the length; the copy must be made before
    // CredFree releases the memory.
    std::string value(reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
    CredFree(credential);
    return NativeReply::success(std::move(value));
  }

  static NativeReply write(const std::wstring& target, const std::string& value) {
    // The limit counts bytes, not characters, and checking it first keeps the cast to DWORD below
    // from truncating.
    if (value.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) return NativeReply::failure("the value is too long");
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    // The structure's pointers are not const, but CredWriteW just reads through them; target and
    // value outlive the call.
    credential.TargetName = const_cast<wchar_t*>(target.c_str());
    credential.CredentialBlobSize = static_cast<DWORD>(value.size());
    credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(value.data()));
    // The credential survives logoff and restart for this user on this computer and does not roam.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.UserName = const_cast<wchar_t*>(L"Sorvane");
    // With flags 0 an existing credential of the same target and type is replaced.
    if (!CredWriteW(&credential, 0)) return NativeReply::failure(systemError("CredWriteW"));
    return NativeReply::success(true);
  }

  static NativeReply remove(const std::wstring& target) {
    // Deleting what is not there leaves the store as asked.
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) && GetLastError() != ERROR_NOT_FOUND)
      return NativeReply::failure(systemError("CredDeleteW"));
    return NativeReply::success(true);
  }
};

}  // namespace

}  // namespace quorvel

void registerSecureStorePlugin(quorvel::PluginRegistrar* registrar) {
  if (registrar) registrar->setService(std::make_unique<quorvel::CredentialStore>());
}
