#pragma once

// A state scope on a real preference file in a temporary folder, with a clock the test sets.

#include "platform/clock.h"
#include "platform/preference_store_provider.h"
#include "platform/provider_container.h"
#include "platform/settings_preference_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace quorvel::test {

class PreferenceScope {
public:
  PreferenceScope() { restart(); }

  // A new scope on the same file, as after a restart of the program.
  void restart() {
    container = std::make_unique<ProviderContainer>();
    container->overrideWith(preferenceFilePathProvider, [path = path()](Ref&) { return path; });
    container->overrideWith(clockProvider, [this](Ref&) -> Clock { return [this] { return now; }; });
  }

  QString path() const { return _dir.filePath(QStringLiteral("Sorvane/Sorvane.ini")); }
  // The store on the same file, to seed and inspect it.
  SettingsPreferenceStore store() const { return SettingsPreferenceStore(path()); }
  QByteArray fileText() const {
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QDateTime now{QDate(2025, 3, 7), QTime(10, 0)};
  std::unique_ptr<ProviderContainer> container;

private:
  QTemporaryDir _dir;
};

}  // namespace quorvel::test
