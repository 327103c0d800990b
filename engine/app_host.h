#pragma once

#include "engine/native_service.h"

#include <QStringList>

class QWidget;

namespace quorvel {

// What the engine offers the application code it runs.
class AppHost {
public:
  virtual ~AppHost() = default;
  // The view takes the root over; the application keeps no other top-level window.
  virtual void setRootView(QWidget* root) = 0;
  // A service the host registered, or null.
  virtual NativeService* service(const QString& name) const = 0;
  virtual QString assetsPath() const = 0;
  virtual QStringList entryArguments() const = 0;
};

// The compiled application code exports its entry point under this C name.
using AppEntryPoint = void (*)(AppHost* host);
inline constexpr char kAppEntrySymbol[] = "quorvel_app_main";

// The update check fetches its manifest in a short-lived child of the program, so the network
// and TLS stack never load into the running program. Started with this argument and the
// manifest's address, the host runs only the code's fetch entry (no window, no profile) and exits
// with its status; the entry writes the manifest, or nothing, to standard output.
inline constexpr char kUpdateFetchArgument[] = "--update-manifest";
using UpdateFetchEntryPoint = int (*)(const char* manifestUrl);
inline constexpr char kUpdateFetchSymbol[] = "quorvel_update_fetch";

}  // namespace quorvel
